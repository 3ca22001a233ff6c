#pragma once

#include "engine/ui/UiCall.h"
#include "engine/ui/UiControl.h"
#include "engine/ui/UiListeners.h"

#include <functional>
#include <vector>

namespace Engine {

/// A button: a tap (down and up on it) while interactable calls its click listeners.
class Button : public UiControl {
    ENGINE_COMPONENT(Button, UiControl)
public:
    /// Calls bound in the scene file, made before the run-time listeners.
    std::vector<UiCall> onClick;

    /// Adds a listener called on each click, after the earlier ones, and only while `subscriber` (if given) lives
    /// (see UiListeners); returns its id.
    UiListenerId AddClickListener(std::function<void()> listener, const Object* subscriber = nullptr);
    /// False when there is no such listener.
    bool RemoveClickListener(UiListenerId id);
    /// Removes every run-time listener; the bound calls stay.
    void ClearClickListeners();
    /// Run-time listeners only.
    int ClickListenerCount() const { return _clicks.Count(); }

    /// Clicks as a tap would: runs the bound calls, then the listeners (see UiListeners::Invoke). Does nothing and
    /// returns false while not interactable or not active and enabled.
    bool Click();

    bool Handles(UiEventKind kind) const override;
    void Receive(UiEventKind kind, const UiPointerData& data) override;
    void DumpState(Json& out) const override;

private:
    UiListeners<> _clicks;
};

} // namespace Engine
