#pragma once

#include "engine/ui/PointerEvent.h"

namespace Engine {

/// Turns pointer events into one kind of gesture. Added to the GestureService, which hands it every pointer event
/// after the UI has seen it. Main thread only.
class GestureRecognizer {
public:
    enum class State {
        Possible,  ///< waiting for a touch, or for a touch to move far enough
        Began,     ///< the gesture was just recognised
        Executing, ///< it goes on
        Ended,     ///< it ended normally
        Cancelled, ///< the system took its pointer away after it began
        Failed,    ///< a touch that never became the gesture
    };

    virtual ~GestureRecognizer() = default;
    State GetState() const { return _state; }

    /// One pointer event; `onInteractableUi` tells, for a Down, that an interactable UI element took the press.
    virtual void HandlePointer(const PointerEvent& event, bool onInteractableUi) = 0;
    /// Forgets any touch in progress and goes back to Possible, without calling anyone (the recogniser was
    /// removed from the service).
    virtual void Reset() { _state = State::Possible; }

protected:
    GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = default;
    GestureRecognizer& operator=(const GestureRecognizer&) = default;
    void SetState(State state) { _state = state; }

private:
    State _state = State::Possible;
};

} // namespace Engine
