#pragma once

#include "engine/core/Math.h"
#include "engine/input/GestureRecognizer.h"

#include <functional>

namespace Engine {

/// A one-finger drag. It follows the first pointer that goes down while it is waiting, unless an interactable UI
/// element took that press (a button, slider, toggle or event trigger: one press never acts twice). It begins once
/// the pointer has moved `threshold` pixels from where it went down (at the touch itself with 0), then executes
/// with each movement and ends when the pointer is lifted; a pointer lifted before the pan began fails it, and a
/// pointer the system cancels cancels it (or fails it, before it began). The next touch starts it over from
/// Possible without a call.
///
/// Values are screen pixels, x to the right and y upwards (a drag towards the top of the screen is positive):
/// the delta is the movement since the previous update (0 at Began), the distance the movement since the pan
/// began. The state handler is called with the recogniser on every change of state or values.
class PanRecognizer : public GestureRecognizer {
public:
    /// `thresholdPixels` below 0 counts as 0.
    explicit PanRecognizer(float thresholdPixels = 0) { SetThreshold(thresholdPixels); }

    float Threshold() const { return _threshold; }
    void SetThreshold(float pixels) { _threshold = pixels > 0 ? pixels : 0; }
    void SetStateHandler(std::function<void(PanRecognizer&)> handler) { _handler = std::move(handler); }

    float DeltaX() const { return _delta.x; }
    float DeltaY() const { return _delta.y; }
    float DistanceX() const { return _distance.x; }
    float DistanceY() const { return _distance.y; }
    /// The followed pointer's place in screen pixels, origin top left (as the input gives it).
    Vec2 Position() const { return _position; }
    /// The followed pointer, or −1 while none is followed.
    int PointerId() const { return _pointer; }

    void HandlePointer(const PointerEvent& event, bool onInteractableUi) override;
    void Reset() override;

private:
    void Change(State state);
    /// Screen pixels (y down) to the pan's axes (y up); a still axis reads 0, not −0.
    static Vec2 Axes(Vec2 screen) { return {screen.x, 0.0f - screen.y}; }

    float _threshold = 0;
    std::function<void(PanRecognizer&)> _handler;
    int _pointer = -1;
    bool _began = false;
    Vec2 _start, _beganAt, _position, _delta, _distance;
};

} // namespace Engine
