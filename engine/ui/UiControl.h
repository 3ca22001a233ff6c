#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEventReceiver.h"

namespace Engine {

class UiGraphic;

/// A control the player presses (button, slider, toggle): an interactable flag and the tint its graphic is drawn
/// with. A control that is not interactable still takes the pointer events that reach it, so a tap on it does not
/// fall through to what lies behind, but it does nothing with them; it is drawn with `disabledColor`.
class UiControl : public UiEventReceiver {
    ENGINE_COMPONENT(UiControl, UiEventReceiver)
public:
    bool interactable = true;
    /// The graphic the tint applies to; empty: the first graphic on this object.
    Handle<UiGraphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.8f, 0.8f, 0.8f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.75f}; ///< the greyed look

    /// `targetGraphic`, else the first graphic on this object, else nullptr.
    UiGraphic* TargetGraphic() const;
    /// The colour the target graphic's colour is multiplied by when drawn: disabled, pressed or normal.
    Color Tint() const;
    /// A pointer went down on it and has not been lifted.
    bool IsPressed() const { return _pressed; }
    bool AcceptsPress() const override { return interactable; }

protected:
    UiControl() = default;
    void OnDisable() override { _pressed = false; }
    /// Keeps the pressed look between a down and its up; call from Receive.
    void TrackPress(UiEventKind kind);

private:
    bool _pressed = false;
};

/// Component-wise product of two colours.
constexpr Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace Engine
