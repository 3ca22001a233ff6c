#pragma once

namespace Engine {

/// Holds a window's frames to at most one a period, so that a game that draws quickly does not spin the processor:
/// the display's refresh period when presenting waits for it, 1/60 s otherwise. Works on seconds of any steady
/// clock; it never sleeps itself.
class FramePacer {
public:
    /// The frame rate without vsync.
    static constexpr double DEFAULT_RATE = 60;
    /// With vsync the display sets the pace; the pacer only steps in for frames shorter than this part of a
    /// period (a hidden window whose presents return at once), so that it never makes a frame miss its refresh.
    static constexpr double VSYNC_SLACK = 0.1;

    /// The period for a display refreshing `refreshRate` times a second (0 or less when unknown) and whether
    /// presenting waits for it.
    static double Period(double refreshRate, bool vsync);

    /// `period` seconds a frame (at least 1 ms); `slack`: the part of a period a frame may be short without a wait.
    explicit FramePacer(double period, double slack = 0);
    /// Called as a frame ends, at `now`: the seconds to wait before the next one begins (0 when it may begin at
    /// once). A frame that overran starts the count again from `now`, so that slow frames never earn a burst of
    /// quick ones.
    double Delay(double now);
    double PeriodSeconds() const { return _period; }

private:
    double _period, _slack;
    double _start = 0; ///< when the frame now ending was due to begin
    bool _started = false;
};

} // namespace Engine
