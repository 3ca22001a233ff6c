/*
 * Turns a pointer click into calls: Receive passes it to Click, which code may also call directly,
 * and Click runs the scene's bound calls before the run-time listeners.
 */
#include "engine/ui/Button.h"

namespace Engine {

ENGINE_REGISTER(Button) {
    t.Field("onClick", &Button::onClick);
}

UiListenerId Button::AddClickListener(std::function<void()> listener, const Object* subscriber) {
    return _clicks.Add(subscriber, std::move(listener));
}

bool Button::RemoveClickListener(UiListenerId id) {
    return _clicks.Remove(id);
}

void Button::ClearClickListeners() {
    _clicks.Clear();
}

bool Button::Click() {
    if (!interactable || !IsActiveAndEnabled())
        return false;
    // A call may rebind the button or destroy it.
    const std::vector<UiCall> calls = onClick;
    for (const UiCall& call : calls) {
        // An earlier call destroyed the button; the click still counts as taken, hence true.
        if (!IsAlive())
            return true;
        call.Invoke();
    }
    // The listeners are a member of the button, so they must not be touched once it is gone.
    if (IsAlive())
        _clicks.Invoke(*this);
    return true;
}

bool Button::Handles(UiEventKind kind) const {
    return kind == UiEventKind::PointerDown || kind == UiEventKind::PointerUp || kind == UiEventKind::PointerClick;
}

void Button::Receive(UiEventKind kind, const UiPointerData&) {
    TrackPress(kind);
    if (kind == UiEventKind::PointerClick)
        Click();
}

void Button::DumpState(Json& out) const {
    // Leaves out the calls bound in onClick.
    out["clickListeners"] = _clicks.Count();
    out["pressed"] = IsPressed();
}

} // namespace Engine
