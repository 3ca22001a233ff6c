/*
 * Flips a boolean on a click and keeps a graphic enabled to match it. Both setters and the click
 * end in Set, which stores the state, updates the mark and tells the listeners last, and only of a
 * real change.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/UiGraphic.h"

namespace Engine {

ENGINE_REGISTER(Toggle) {
    t.Field("checkmark", &Toggle::checkmark).Property("isOn", &Toggle::IsOn, &Toggle::SetIsOn);
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

UiListenerId Toggle::AddValueListener(std::function<void(bool)> listener, const Object* subscriber) {
    return _changes.Add(subscriber, std::move(listener));
}

bool Toggle::RemoveValueListener(UiListenerId id) {
    return _changes.Remove(id);
}

void Toggle::ClearValueListeners() {
    _changes.Clear();
}

void Toggle::Set(bool on, bool notify) {
    const bool changed = on != _on;
    _on = on;
    UpdateVisuals();
    if (changed && notify)
        _changes.Invoke(*this, on);
}

void Toggle::UpdateVisuals() {
    if (UiGraphic* mark = checkmark.Get())
        mark->SetEnabled(_on);
}

// Down and up are taken for TrackPress; only the click flips the state.
bool Toggle::Handles(UiEventKind kind) const {
    return kind == UiEventKind::PointerDown || kind == UiEventKind::PointerUp || kind == UiEventKind::PointerClick;
}

void Toggle::Receive(UiEventKind kind, const UiPointerData&) {
    TrackPress(kind);
    if (kind == UiEventKind::PointerClick && interactable)
        SetIsOn(!_on);
}

// Applies the stored state to a check mark assigned since the last Set.
void Toggle::OnEnable() {
    UpdateVisuals();
}

} // namespace Engine
