/*
 * Turns raw pointer events into presses, drags and clicks on scene objects. Down raycasts once,
 * picks a target object for each group of event kinds and stores them in a table keyed by pointer
 * id; Move and Release then work from that stored press. Every delivery goes through Send, whose
 * receivers may call back into this class, so a press is stored before its down is sent and leaves
 * the table before its release is sent.
 */
#include "engine/ui/UiEventSystem.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiCast.h"
#include "engine/ui/UiSystem.h"

#include <initializer_list>
#include <vector>

namespace Engine {

namespace {

using Kinds = std::initializer_list<UiEventKind>;
// Searched for as one group, so a single object is the target of the whole drag.
constexpr Kinds DRAG_KINDS{UiEventKind::BeginDrag, UiEventKind::Drag, UiEventKind::EndDrag};

// One matching kind is enough. A receiver that handles only Drag can therefore make its object the
// drag target, and Send later leaves it out of BeginDrag and EndDrag.
bool Takes(const UiEventReceiver& r, Kinds kinds) {
    if (!r.IsActiveAndEnabled())
        return false;
    for (UiEventKind k : kinds)
        if (r.Handles(k))
            return true;
    return false;
}

/// The nearest object from `from` up to `top` with an enabled receiver for any of `kinds`.
SceneObject* FindTarget(SceneObject* from, const SceneObject* top, Kinds kinds) {
    for (SceneObject* o = from; o; o = o->Parent()) {
        for (const auto& c : o->Components())
            if (const auto* r = ComponentAs<UiEventReceiver>(c.get()); r && Takes(*r, kinds))
                return o;
        // Checked after the object's own receivers, so the canvas object can itself be a target
        // but nothing above it can.
        if (o == top)
            break;
    }
    return nullptr;
}

/// Whether a receiver on `object` for any of `kinds` takes presses as an interactable element.
bool Accepts(const SceneObject* object, Kinds kinds) {
    if (!object)
        return false;
    for (const auto& c : object->Components())
        if (const auto* r = ComponentAs<UiEventReceiver>(c.get()); r && Takes(*r, kinds) && r->AcceptsPress())
            return true;
    return false;
}

bool DragsAtOnce(const SceneObject& object) {
    for (const auto& c : object.Components())
        if (const auto* r = ComponentAs<UiEventReceiver>(c.get()); r && Takes(*r, DRAG_KINDS) && r->DragsAtOnce())
            return true;
    return false;
}

void Send(SceneObject* object, UiEventKind kind, const UiPointerData& data) {
    if (!object)
        return;
    // Taken first: a receiver may add or remove components of the object.
    std::vector<Handle<UiEventReceiver>> receivers;
    for (const auto& c : object->Components())
        if (auto* r = ComponentAs<UiEventReceiver>(c.get()); r && r->IsActiveAndEnabled() && r->Handles(kind))
            receivers.emplace_back(r);
    // The handle and the enabled state are tested again for each call, because an earlier receiver
    // in this list may have destroyed or disabled a later one.
    for (const auto& h : receivers)
        if (UiEventReceiver* r = h.Get(); r && r->IsActiveAndEnabled())
            r->Receive(kind, data);
}

} // namespace

UiEventSystem::UiEventSystem(Scene& scene) : _ui(scene.System<UiSystem>()) {}

PointerOutcome UiEventSystem::HandlePointer(const PointerEvent& event) {
    PointerOutcome outcome;
    switch (event.phase) {
    case PointerEvent::Phase::Down:
        // The old press is copied and erased before its release is sent, so its receivers get
        // PointerUp, and EndDrag if dragging, before the new press begins. It ends at its own last
        // position, not at the new down's.
        if (const auto it = _presses.find(event.pointerId); it != _presses.end()) {
            const Press old = it->second;
            _presses.erase(it);
            Release(old, {PointerEvent::Phase::Cancel, event.pointerId, old.lastPosition}, true);
        }
        Down(event, outcome);
        break;
    case PointerEvent::Phase::Move:
        if (const auto it = _presses.find(event.pointerId); it != _presses.end())
            Move(it->second, event);
        break;
    case PointerEvent::Phase::Up:
    case PointerEvent::Phase::Cancel:
        if (const auto it = _presses.find(event.pointerId); it != _presses.end()) {
            // Out of the table before any receiver runs: a receiver may send pointer events of its own.
            const Press press = it->second;
            _presses.erase(it);
            Release(press, event, event.phase == PointerEvent::Phase::Cancel);
        }
        break;
    }
    return outcome;
}

void UiEventSystem::Down(const PointerEvent& event, PointerOutcome& outcome) {
    Press press;
    press.pressPosition = press.lastPosition = event.position;
    // A down that hits nothing is still stored, with empty targets: IsPointerDown reports it,
    // while its moves and its release send no events.
    if (const auto hit = _ui.Raycast(event.position)) {
        const SceneObject* top = hit->canvas->Owner();
        outcome.hit = hit->object;
        press.down = FindTarget(hit->object, top, {UiEventKind::PointerDown});
        press.up = FindTarget(hit->object, top, {UiEventKind::PointerUp});
        press.click = FindTarget(hit->object, top, {UiEventKind::PointerClick});
        press.drag = FindTarget(hit->object, top, DRAG_KINDS);
        // Judged before the down is sent: its listeners may change what is interactable.
        outcome.onInteractable = Accepts(press.down.Get(), {UiEventKind::PointerDown}) ||
                                 Accepts(press.up.Get(), {UiEventKind::PointerUp}) ||
                                 Accepts(press.click.Get(), {UiEventKind::PointerClick}) ||
                                 Accepts(press.drag.Get(), DRAG_KINDS);
    }
    // The press goes into the table before the send, so a PointerDown receiver that asks for
    // PressedObject or calls CancelAll already finds it.
    SceneObject* down = press.down.Get();
    _presses[event.pointerId] = press;
    Send(down, UiEventKind::PointerDown, {event.pointerId, event.position, {}, event.position});
}

void UiEventSystem::Move(Press& press, const PointerEvent& event) {
    const Vec2 delta = event.position - press.lastPosition;
    if (delta == Vec2{})
        return;
    // Updated even without a drag target, since Release takes its delta, and the position of a
    // cancel, from here.
    press.lastPosition = event.position;
    SceneObject* drag = press.drag.Get();
    if (!drag)
        return;
    const UiPointerData data{event.pointerId, event.position, delta, press.pressPosition};
    if (!press.dragging) {
        // The straight distance from the press point counts, not the path travelled. With a
        // threshold of 5, an offset of (3, 4) has length 5 and starts the drag, while (3, 3),
        // about 4.24, still waits.
        if (!DragsAtOnce(*drag) && (event.position - press.pressPosition).Length() < _dragThreshold)
            return;
        // Set before BeginDrag is sent, so a release made from inside that call sees a running
        // drag and sends EndDrag.
        press.dragging = true;
        Send(drag, UiEventKind::BeginDrag, data);
        // A BeginDrag listener may have ended the press (or every press); `press` may be gone with it.
        const auto it = _presses.find(event.pointerId);
        if (it == _presses.end() || !it->second.dragging)
            return;
        // The first Drag repeats BeginDrag's data. Its delta covers the last move alone, so
        // movement spent below the threshold shows only as position minus pressPosition.
        Send(it->second.drag.Get(), UiEventKind::Drag, data);
        return;
    }
    // `press` must not be touched after this call, as a receiver may end the press and erase it.
    Send(drag, UiEventKind::Drag, data);
}

void UiEventSystem::Release(Press press, const PointerEvent& event, bool cancelled) {
    // A cancel ignores the event's position and so has a zero delta. An Up at (12, 10) after a
    // last position of (10, 10) carries a delta of (2, 0).
    const Vec2 at = cancelled ? press.lastPosition : event.position;
    const UiPointerData data{event.pointerId, at, at - press.lastPosition, press.pressPosition};
    Send(press.up.Get(), UiEventKind::PointerUp, data);
    // The raycast is made anew after PointerUp, so changes made by its receivers count. The
    // nearest click target must be the one chosen at the down, though the graphic hit may differ:
    // pressing a button's label and lifting over its background still clicks.
    if (!cancelled && press.click)
        if (const auto hit = _ui.Raycast(at)) {
            SceneObject* over = FindTarget(hit->object, hit->canvas->Owner(), {UiEventKind::PointerClick});
            if (over && over == press.click.Get())
                Send(over, UiEventKind::PointerClick, data);
        }
    if (press.dragging)
        Send(press.drag.Get(), UiEventKind::EndDrag, data);
}

SceneObject* UiEventSystem::PressedObject(int pointerId) const {
    const auto it = _presses.find(pointerId);
    if (it == _presses.end())
        return nullptr;
    return it->second.down ? it->second.down.Get() : it->second.click.Get();
}

bool UiEventSystem::IsOverUi(Vec2 screen) const {
    return _ui.Raycast(screen).has_value();
}

void UiEventSystem::CancelAll() {
    // The table is emptied before anything is sent. Receivers may then start new presses without
    // disturbing this loop, and those presses survive it. The explicit clear is needed because a
    // moved-from map has unspecified contents.
    auto presses = std::move(_presses);
    _presses.clear();
    for (const auto& [id, press] : presses)
        Release(press, {PointerEvent::Phase::Cancel, id, press.lastPosition}, true);
}

} // namespace Engine
