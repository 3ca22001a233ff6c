#pragma once

#include "engine/core/Math.h"

namespace Engine {

class SceneObject;

/// One step of a pointer (a finger or the mouse) as the UI and the gestures receive it.
struct PointerEvent {
    enum class Phase {
        Down,   ///< the pointer touched (the mouse button went down)
        Move,   ///< it moved while down
        Up,     ///< it was lifted
        Cancel, ///< the system took it away (the application lost focus); no click follows
    };
    Phase phase = Phase::Down;
    /// The feeder's number for the pointer, the same from its down to its up.
    int pointerId = 0;
    /// Screen pixels, origin at the top left, y down.
    Vec2 position;
};

/// What the UI made of a pointer event, for the gestures that see the event after it.
struct PointerOutcome {
    /// For a Down: the object of the top-most raycast target under the pointer, or nullptr.
    SceneObject* hit = nullptr;
    /// For a Down: an interactable control (button, slider, toggle) or an event trigger took the press.
    bool onInteractable = false;
};

} // namespace Engine
