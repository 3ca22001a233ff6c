/*
 * Turns a pointer position into a value from 0 to 1 and shows that value by moving the anchors of
 * the fill and the handle. Presses and drags go from Receive through ValueAt to SetValue; both
 * setters end in Set, which limits the value, updates the visuals and then tells the listeners if
 * asked. Direction affects both ways, so ValueAt and UpdateVisuals must agree on axis and
 * reversal.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

ENGINE_REGISTER(Slider) {
    t.Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Property("value", &Slider::Value, &Slider::SetValue);
}

namespace {

float& Along(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

} // namespace

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

UiListenerId Slider::AddValueListener(std::function<void(float)> listener, const Object* subscriber) {
    return _changes.Add(subscriber, std::move(listener));
}

bool Slider::RemoveValueListener(UiListenerId id) {
    return _changes.Remove(id);
}

void Slider::ClearValueListeners() {
    _changes.Clear();
}

void Slider::Set(float value, bool notify) {
    // A value that is not a number fails the first comparison and becomes 0.
    value = value >= 0 ? (value <= 1 ? value : 1) : 0;
    const bool changed = value != _value;
    _value = value;
    // Runs even when the value is unchanged, and before the listeners, so they find the anchors
    // already in place.
    UpdateVisuals();
    if (changed && notify)
        _changes.Invoke(*this, value);
}

void Slider::UpdateVisuals() {
    const int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    if (UiRect* fill = fillRect.Get()) {
        Vec2 min = fill->AnchorMin(), max = fill->AnchorMax();
        // At value 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed; the anchors of the
        // other axis are kept.
        Along(min, axis) = reversed ? 1 - _value : 0;
        Along(max, axis) = reversed ? 1 : _value;
        fill->SetAnchorMin(min);
        fill->SetAnchorMax(max);
    }
    if (UiRect* handle = handleRect.Get()) {
        Vec2 min = handle->AnchorMin(), max = handle->AnchorMax();
        // Both anchors meet in one point on the axis, so the handle keeps its own size along it.
        Along(min, axis) = Along(max, axis) = reversed ? 1 - _value : _value;
        handle->SetAnchorMin(min);
        handle->SetAnchorMax(max);
    }
}

float Slider::ValueAt(Vec2 screen) const {
    const UiSystem* ui = Owner() ? GetScene().FindSystem<UiSystem>() : nullptr;
    if (!ui)
        return _value;
    // The handle travels inside its parent, which leaves room for the handle's width at each end.
    const SceneObject* track = Owner();
    if (const UiRect* handle = handleRect.Get(); handle && handle->Owner()->Parent())
        track = handle->Owner()->Parent();
    else if (const UiRect* fill = fillRect.Get(); fill && fill->Owner()->Parent())
        track = fill->Owner()->Parent();
    const auto placement = ui->Placement(*track);
    Vec2 local;
    // Without a placement or a local point the current value is returned, so a press then changes
    // nothing.
    if (!placement || !ui->ScreenToLocal(*track, screen, local))
        return _value;
    const int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    Vec2 min = placement->rectMin, max = placement->rectMax;
    const float length = Along(max, axis) - Along(min, axis);
    // Keeps a track of no length out of the division below.
    if (!(length > 0))
        return _value;
    const float t = Clamp01((Along(local, axis) - Along(min, axis)) / length);
    // A quarter of the way from the left is 0.25 for LeftToRight and 0.75 for RightToLeft.
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom ? 1 - t : t;
}

bool Slider::Handles(UiEventKind kind) const {
    return kind != UiEventKind::PointerClick;
}

void Slider::Receive(UiEventKind kind, const UiPointerData& data) {
    // Comes before the interactable test, so the press is tracked even while the slider ignores
    // input.
    TrackPress(kind);
    if (!interactable)
        return;
    if (kind == UiEventKind::PointerDown || kind == UiEventKind::BeginDrag || kind == UiEventKind::Drag)
        SetValue(ValueAt(data.position));
}

// Brings the anchors in line with the stored value, which may have been set before the rectangles
// were assigned.
void Slider::OnEnable() {
    UpdateVisuals();
}

} // namespace Engine
