/*
 * Forwards to the engine's rate pop-up, looked up anew at each call; without one nothing opens and
 * IsShow answers false. The configuration's switch governs the store identifiers and the opening
 * after a game, but not a direct call of Show.
 */
#include "framework/ads/RateManager.h"

#include "engine/core/Services.h"
#include "engine/platform/Platform.h"
#include "engine/sdk/RatePopupSdk.h"
#include "framework/core/ZOManager.h"

namespace Korvel::Tessel {

ENGINE_REGISTER(RateManager) {
    t.Method("Show", &RateManager::Show);
}

namespace {

Engine::RatePopupSdk* Popup() {
    return Engine::Services::Get<Engine::RatePopupSdk>();
}

bool RateBoxShow(const ZOManager* hub) {
    const ZOConfig* config = hub ? hub->zoConfig.get() : nullptr;
    return config && config->RateBoxShow;
}

} // namespace

void RateManager::OnFirstRun() {
    Engine::RatePopupSdk* popup = Popup();
    // RateBoxShow is true only with a hub and a configuration, so both can be used unchecked
    // below.
    if (!popup || !RateBoxShow(zoManager()))
        return;
    const Engine::AppIdentity* app = Engine::Services::Get<Engine::AppIdentity>();
    popup->SetStoreIds(zoManager()->zoConfig->appleId, app ? app->identifier : std::string());
}

bool RateManager::IsShow() const {
    const Engine::RatePopupSdk* popup = Popup();
    return popup && popup->IsShowing();
}

void RateManager::Show(bool force) {
    if (Engine::RatePopupSdk* popup = Popup())
        popup->Show(force);
}

void RateManager::OnGameFinished(bool levelComplete) {
    if (levelComplete && RateBoxShow(zoManager()))
        Show(false);
}

} // namespace Korvel::Tessel
