#include "engine/render/FramePacer.h"

#include <algorithm>

namespace Engine {

double FramePacer::Period(double refreshRate, bool vsync) {
    return 1.0 / (vsync && refreshRate > 0 ? refreshRate : DEFAULT_RATE);
}

FramePacer::FramePacer(double period, double slack)
    : _period(std::max(period, 0.001)), _slack(std::clamp(slack, 0.0, 1.0)) {}

double FramePacer::Delay(double now) {
    if (!_started) {
        _started = true;
        _start = now;
        return 0;
    }
    const double due = _start + _period;
    if (now >= due - _slack * _period) {
        // On time or late: the next frame begins now, and a late frame leaves no debt behind.
        _start = now;
        return 0;
    }
    _start = due;
    return due - now;
}

} // namespace Engine
