/*
 * Offers two ways out of a lost run, both ending in the Home state. Retry keeps the level and
 * works without an ad manager too, while Skip moves the level on only after a rewarded ad was
 * watched. OnFrame lets the skip button be pressed only while such an ad is ready.
 */
#include "game/menus/MenuLose.h"

#include "engine/ui/Button.h"
#include "framework/ads/AdsManager.h"
#include "framework/core/ZOManager.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/menus/MenuGame.h"

namespace Korvel {

ENGINE_REGISTER(MenuLose) {
    t.Field("bRetry", &MenuLose::bRetry).Field("bSkip", &MenuLose::bSkip);
}

namespace {

Tessel::AdsManager* LoseAds(Tessel::ZOManager* hub) {
    return hub ? hub->adsManager() : nullptr;
}

} // namespace

void MenuLose::OnFirstRun() {
    if (Engine::Button* retry = bRetry.Get())
        retry->AddClickListener([this] { Retry(); }, this);
    if (Engine::Button* skip = bSkip.Get())
        skip->AddClickListener([this] { Skip(); }, this);
}

void MenuLose::OnFrame() {
    if (Engine::Button* skip = bSkip.Get()) {
        const Tessel::AdsManager* ads = LoseAds(zoManager());
        skip->interactable = ads && ads->IsRewardBasedVideo();
    }
}

void MenuLose::Retry() {
    auto home = [] {
        Game* g = ZOBehaviour::GAME.Get();
        if (!g)
            return;
        g->SetState(Game::States::Home);
        // The in-game screen takes back the key picked up last, if it still has one marked as
        // taken.
        if (MenuGame* inGame = g->menuGame.Get())
            inGame->LoseKey();
    };
    if (Tessel::AdsManager* ads = LoseAds(zoManager()))
        ads->ShowInterstitial(home, -1, false);
    else
        home();
}

void MenuLose::Skip() {
    Tessel::AdsManager* ads = LoseAds(zoManager());
    if (!ads)
        return;
    ads->ShowRewarded([](bool watched) {
        if (!watched)
            return;
        // Comes before the state change, so that Home is entered with the new level.
        if (DataManager* data = ZOBehaviour::DATAMANAGER.Get())
            data->NextLevel();
        if (Game* g = ZOBehaviour::GAME.Get())
            g->SetState(Game::States::Home);
    });
}

} // namespace Korvel
