#pragma once

#include "engine/core/Object.h"
#include "engine/ui/UiControl.h"
#include "engine/ui/UiListeners.h"

#include <functional>

namespace Engine {

class UiRect;

/// A value from 0 to 1 that the player sets by pressing and dragging along the slider (the time gauge). The fill
/// rectangle stretches from the start to the value and the handle sits at the value: the slider sets their anchors
/// along its direction whenever the value changes. The pointer's place is read along the handle's parent
/// rectangle, else the fill's parent, else the slider's own.
class Slider : public UiControl {
    ENGINE_COMPONENT(Slider, UiControl)
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    Handle<UiRect> fillRect;
    Handle<UiRect> handleRect;

    /// 0..1 along the direction.
    float Value() const { return _value; }
    /// Kept within 0..1 (not a number counts as 0); the value listeners hear of a change.
    void SetValue(float value);
    /// As SetValue, without telling the listeners.
    void SetValueWithoutNotify(float value);
    /// Adds a listener told the new value on each change (by the player or SetValue); returns its id.
    UiListenerId AddValueListener(std::function<void(float)> listener, const Object* subscriber = nullptr);
    /// False when there is no such listener.
    bool RemoveValueListener(UiListenerId id);
    void ClearValueListeners();

    /// The value the slider takes for a pointer at `screen` (pixels, origin top left); the current value when the
    /// slider is not on a canvas.
    float ValueAt(Vec2 screen) const;

    bool Handles(UiEventKind kind) const override;
    void Receive(UiEventKind kind, const UiPointerData& data) override;
    bool DragsAtOnce() const override { return true; }

protected:
    void OnEnable() override;

private:
    void Set(float value, bool notify);
    void UpdateVisuals();

    float _value = 0;
    UiListeners<float> _changes;
};

} // namespace Engine

ENGINE_ENUM_NAMES(Engine::Slider::Direction, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");
