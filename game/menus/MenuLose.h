#pragma once

#include "engine/core/Object.h"
#include "game/flow/AMenu.h"

namespace Engine {
class Button;
} // namespace Engine

namespace Korvel {

/// The lose screen: retry the same level after an interstitial, or skip to the next one for a watched rewarded ad.
class MenuLose : public AMenu {
    ENGINE_COMPONENT(MenuLose, AMenu)
public:
    Engine::Handle<Engine::Button> bRetry;
    Engine::Handle<Engine::Button> bSkip; ///< pressable only while a rewarded ad is ready

protected:
    /// Binds the buttons; they stay bound until the application ends.
    void OnFirstRun() override;
    void OnFrame() override;

private:
    void Retry();
    void Skip();
};

} // namespace Korvel
