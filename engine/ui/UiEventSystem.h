#pragma once

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiEventReceiver.h"

#include <map>

namespace Engine {

class UiSystem;

/// Routes pointer events to the UI: finds the top-most raycast target under the pointer (UiSystem::Raycast) and
/// sends the receivers above it (UiEventReceiver) their events. The input system hands it every pointer event in
/// its input phase, before the gestures see the event; tests may call HandlePointer directly. Main thread only.
///
/// For each pointer: on Down, the nearest receivers from the hit object up for each kind are chosen and keep the
/// press: PointerDown goes to its receivers at once. Moves past the drag threshold (at once for a slider) send
/// BeginDrag, then Drag on every move, to the drag receivers chosen at the down. On Up the press's PointerUp
/// receivers get PointerUp wherever the pointer is, then PointerClick goes to the press's click receivers when the
/// pointer is still over them, then EndDrag ends a drag. Cancel sends PointerUp and EndDrag without a click.
/// Receivers that were destroyed or disabled meanwhile are skipped.
class UiEventSystem : public SceneSystem {
public:
    explicit UiEventSystem(Scene& scene);
    int SystemOrder() const override { return -100; }

    /// Handles one pointer event now; what the UI made of it (see PointerOutcome). A Down for a pointer that is
    /// already down first cancels its press; a Move or Up of a pointer that is not down changes nothing.
    PointerOutcome HandlePointer(const PointerEvent& event);
    /// Pixels a pointer must move from where it went down before a drag begins; 5 by default.
    void SetDragThreshold(float pixels) { _dragThreshold = pixels < 0 ? 0 : pixels; }
    float DragThreshold() const { return _dragThreshold; }
    /// The object whose receivers took the press of `pointerId` (its down receivers, else its click receivers),
    /// or nullptr.
    SceneObject* PressedObject(int pointerId) const;
    bool IsPointerDown(int pointerId) const { return _presses.contains(pointerId); }
    /// Whether a raycast target lies under the screen point.
    bool IsOverUi(Vec2 screen) const;
    /// Cancels every press (the application is going to the background).
    void CancelAll();

private:
    struct Press {
        Vec2 pressPosition, lastPosition;
        Handle<SceneObject> down, up, click, drag;
        bool dragging = false;
    };
    void Down(const PointerEvent& event, PointerOutcome& outcome);
    void Move(Press& press, const PointerEvent& event);
    void Release(Press press, const PointerEvent& event, bool cancelled);

    UiSystem& _ui;
    float _dragThreshold = 5;
    std::map<int, Press> _presses;
};

} // namespace Engine
