/*
 * Follows one pointer from its press to its end and calls the handler at each step. HandlePointer
 * brings the position, delta and distance up to date first and then calls Change, which sets the
 * state and runs the handler. Change comes last on each path because the handler may cause a
 * Reset.
 */
#include "engine/input/PanRecognizer.h"

#include "engine/core/ContentGuard.h"

namespace Engine {

void PanRecognizer::Reset() {
    GestureRecognizer::Reset();
    _pointer = -1;
    _began = false;
    _delta = _distance = {};
}

void PanRecognizer::Change(State state) {
    SetState(state);
    // A copy: the handler may replace itself (or this recogniser's owner may drop it).
    if (auto handler = _handler)
        GuardContent("pan gesture handler", nullptr, [&] { handler(*this); });
}

void PanRecognizer::HandlePointer(const PointerEvent& event, bool onInteractableUi) {
    if (event.phase == PointerEvent::Phase::Down) {
        // While one pointer is followed, presses of further pointers are ignored.
        if (_pointer >= 0 || onInteractableUi)
            return;
        Reset();
        _pointer = event.pointerId;
        _start = _position = event.position;
        if (_threshold <= 0) {
            _began = true;
            _beganAt = event.position;
            Change(State::Began);
        }
        return;
    }
    if (event.pointerId != _pointer)
        return;
    switch (event.phase) {
    case PointerEvent::Phase::Move: {
        // A move to the same place makes no call.
        if (event.position == _position)
            return;
        const Vec2 previous = _position;
        _position = event.position;
        if (!_began) {
            // Straight-line distance from the press: with a threshold of 10, going from (100, 100)
            // to (106, 108) is exactly 10 and begins the pan.
            if ((event.position - _start).Length() < _threshold)
                return;
            _began = true;
            // Distances count from here, not from the press, so the threshold's travel is not part
            // of them.
            _beganAt = event.position;
            Change(State::Began);
            return;
        }
        _delta = Axes(event.position - previous);
        _distance = Axes(event.position - _beganAt);
        Change(State::Executing);
        return;
    }
    case PointerEvent::Phase::Up:
    case PointerEvent::Phase::Cancel: {
        const bool began = _began;
        // A lift at a new place counts as a last movement; otherwise the delta is 0 and the
        // distance stays.
        if (event.phase == PointerEvent::Phase::Up && began && !(event.position == _position)) {
            _delta = Axes(event.position - _position);
            _position = event.position;
            _distance = Axes(event.position - _beganAt);
        } else {
            _delta = {};
        }
        // Let go before the call, so PointerId already reads −1 in the final handler call.
        _pointer = -1;
        _began = false;
        if (!began)
            Change(State::Failed);
        else
            Change(event.phase == PointerEvent::Phase::Up ? State::Ended : State::Cancelled);
        return;
    }
    case PointerEvent::Phase::Down:
        return;
    }
}

} // namespace Engine
