/*
 * Registers a pressable control's fields and decides which graphic it tints and with what colour.
 * TrackPress keeps the pressed flag, which Tint reads only while the control is interactable.
 */
#include "engine/ui/UiControl.h"

#include "engine/ui/UiCast.h"
#include "engine/ui/UiGraphic.h"

namespace Engine {

ENGINE_REGISTER(UiEventReceiver) {}

ENGINE_REGISTER(UiControl) {
    t.Field("interactable", &UiControl::interactable)
        .Field("targetGraphic", &UiControl::targetGraphic)
        .Field("normalColor", &UiControl::normalColor)
        .Field("pressedColor", &UiControl::pressedColor)
        .Field("disabledColor", &UiControl::disabledColor);
}

UiGraphic* UiControl::TargetGraphic() const {
    if (UiGraphic* g = targetGraphic.Get())
        return g;
    return Owner() ? FirstComponent<UiGraphic>(*Owner()) : nullptr;
}

Color UiControl::Tint() const {
    if (!interactable)
        return disabledColor;
    return _pressed ? pressedColor : normalColor;
}

void UiControl::TrackPress(UiEventKind kind) {
    // A down on a control that is not interactable clears the flag, so re-enabling it under a held
    // pointer does not show it pressed.
    if (kind == UiEventKind::PointerDown)
        _pressed = interactable;
    else if (kind == UiEventKind::PointerUp)
        _pressed = false;
}

} // namespace Engine
