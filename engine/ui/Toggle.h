#pragma once

#include "engine/core/Object.h"
#include "engine/ui/UiControl.h"
#include "engine/ui/UiListeners.h"

#include <functional>

namespace Engine {

/// An on/off switch: a tap while interactable flips it. Its check mark graphic is enabled exactly while it is on.
class Toggle : public UiControl {
    ENGINE_COMPONENT(Toggle, UiControl)
public:
    Handle<UiGraphic> checkmark;

    /// On until set otherwise.
    bool IsOn() const { return _on; }
    /// The value listeners hear of a change.
    void SetIsOn(bool on);
    /// As SetIsOn, without telling the listeners.
    void SetIsOnWithoutNotify(bool on);
    /// Adds a listener told the new state on each change (by the player or SetIsOn); returns its id.
    UiListenerId AddValueListener(std::function<void(bool)> listener, const Object* subscriber = nullptr);
    /// False when there is no such listener.
    bool RemoveValueListener(UiListenerId id);
    void ClearValueListeners();

    bool Handles(UiEventKind kind) const override;
    void Receive(UiEventKind kind, const UiPointerData& data) override;

protected:
    void OnEnable() override;

private:
    void Set(bool on, bool notify);
    void UpdateVisuals();

    bool _on = true;
    UiListeners<bool> _changes;
};

} // namespace Engine
