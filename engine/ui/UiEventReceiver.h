#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine {

/// The pointer events the UI sends to the controls of the object under a pointer.
enum class UiEventKind { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

/// What a receiver learns of the pointer with an event.
struct UiPointerData {
    int pointerId = 0;
    Vec2 position;      ///< screen pixels, origin top left
    Vec2 delta;         ///< pixels moved since the pointer's previous event
    Vec2 pressPosition; ///< where the pointer went down
};

/// A component that takes pointer events from UiEventSystem. An event goes to the nearest object, from the hit
/// object up to its canvas, that has an enabled receiver handling its kind; every such receiver on that object
/// gets it, in component order.
class UiEventReceiver : public Behaviour {
    ENGINE_COMPONENT(UiEventReceiver, Behaviour)
public:
    /// Whether this receiver takes events of `kind` (and so stops them from going further up).
    virtual bool Handles(UiEventKind kind) const = 0;
    /// Delivery from the event system, only while active and enabled.
    virtual void Receive(UiEventKind kind, const UiPointerData& data) = 0;
    /// Whether a press taken by this receiver counts as a press on an interactable element (gestures then leave
    /// it alone).
    virtual bool AcceptsPress() const { return true; }
    /// Whether dragging starts with the first movement instead of after the drag threshold.
    virtual bool DragsAtOnce() const { return false; }

protected:
    UiEventReceiver() = default;
};

} // namespace Engine

ENGINE_ENUM_NAMES(Engine::UiEventKind, "PointerDown", "PointerUp", "PointerClick", "BeginDrag", "Drag", "EndDrag");
