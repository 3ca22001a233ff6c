/*
 * Runs the home screen's buttons and decides in Init whether the bonus panel opens or the last
 * bonuses are applied again. Play and OpenSkins do their real work in a callback after an
 * interstitial request, and the callback looks the game up when it runs. In between, OnFrame keeps
 * the button for removing ads up to date and OnEndOfFrame the connectivity notice, which OnDisable
 * hides.
 */
#include "game/menus/MenuHome.h"

#include "engine/core/SceneObject.h"
#include "framework/ads/AdsManager.h"
#include "framework/ads/InAppManager.h"
#include "framework/ads/NoInternetManager.h"
#include "framework/core/SettingManager.h"
#include "framework/core/ZOConfig.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"
#include "game/bonus/Bonuses.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/menus/MenuSkins.h"

namespace Korvel {

ENGINE_REGISTER(MenuHome) {
    t.Field("bPlay", &MenuHome::bPlay)
        .Field("bSetting", &MenuHome::bSetting)
        .Field("bRemoveAds", &MenuHome::bRemoveAds)
        .Field("bSkins", &MenuHome::bSkins)
        .Field("bonuses", &MenuHome::bonuses)
        .ReadOnly("bonusAgainCounter", &MenuHome::BonusAgainCounter)
        .Method("Play", &MenuHome::Play)
        .Method("OpenSkins", &MenuHome::OpenSkins);
}

namespace {

/// Runs `then` after an interstitial request: when the ad closes, or at once when none is shown.
void AfterInterstitial(Tessel::ZOManager* hub, std::function<void()> then) {
    // The callback is moved away only on the path with an ad manager; without one it is still
    // whole and runs here.
    if (Tessel::AdsManager* ads = hub ? hub->adsManager() : nullptr)
        ads->ShowInterstitial(std::move(then), -1, false);
    else
        then();
}

} // namespace

void MenuHome::OnFirstRun() {
    if (Engine::Button* play = bPlay.Get())
        play->AddClickListener([this] { Play(); });
    if (Engine::Button* setting = bSetting.Get())
        setting->AddClickListener([this] {
            // Looked up at the click rather than when the button is bound, so a missing manager
            // only makes that click do nothing.
            if (Tessel::SettingManager* settings = zoManager() ? zoManager()->settingManager() : nullptr)
                settings->Show();
        });
    if (Engine::Button* skins = bSkins.Get())
        skins->AddClickListener([this] { OpenSkins(); });
    if (Engine::Button* removeAds = bRemoveAds.Get())
        removeAds->AddClickListener([this] {
            if (Tessel::InAppManager* purchases = zoManager() ? zoManager()->inAppManager() : nullptr)
                purchases->BuyProductIDAdsRemove();
        });
}

void MenuHome::OnEndOfFrame() {
    if (Tessel::NoInternetManager* notice = zoManager() ? zoManager()->noInternetManager() : nullptr)
        notice->CheckInternet();
}

void MenuHome::OnDisable() {
    AMenu::OnDisable();
    // While the application quits, the managers may already be torn down, so only the base class's
    // work is done.
    if (isQuitting)
        return;
    if (Tessel::NoInternetManager* notice = zoManager() ? zoManager()->noInternetManager() : nullptr)
        notice->Hide();
}

void MenuHome::OnFrame() {
    if (Engine::Button* removeAds = bRemoveAds.Get()) {
        const Tessel::ZOManager* hub = zoManager();
        const Tessel::ZOConfig* config = hub ? hub->zoConfig.get() : nullptr;
        const Tessel::ZODataManager* data = hub ? hub->dataManager() : nullptr;
        // Needs a product set in the config and GetAdsShow still true. Both are read each frame,
        // so a change shows without leaving the screen.
        removeAds->Owner()->SetActive(config && !config->InAppRemoveAds.empty() && data && data->GetAdsShow());
    }
}

void MenuHome::Init() {
    Bonuses* panel = bonuses.Get();
    if (panel)
        panel->Reset();
    BonusManager::Bonus prevBonus = BonusManager::Bonus::None;
    BonusManager::Bonus prevBonus2 = BonusManager::Bonus::None;
    // Without a data manager the visit is treated as one on the first level, so the panel stays
    // closed.
    const bool firstLevel = !DATAMANAGER || DATAMANAGER->GetLevel() == DataManager::DEFAULT_LEVEL;
    const BonusManager* manager = game() ? game()->bonusManager.Get() : nullptr;
    // On the first level HasBonus is not asked, so both bonuses stay None. On later levels the
    // counter makes the two outcomes alternate while there are bonuses to repeat: at 0 they serve
    // again and it becomes 1, and on the next visit the 1 opens the panel and sets it back to 0.
    const bool again = firstLevel || (_bonusAgainCounter <= 0 && manager && manager->HasBonus(prevBonus, prevBonus2));
    if (again) {
        ++_bonusAgainCounter;
        if (panel) {
            panel->ActivateLastBonus(prevBonus);
            panel->ActivateLastBonus(prevBonus2);
            panel->Owner()->SetActive(false);
        }
        // With the panel hidden there is nothing to choose, so Play has to be available at once.
        if (MenuHome* home = game() ? game()->menuHome.Get() : nullptr)
            if (Engine::Button* play = home->bPlay.Get())
                play->Owner()->SetActive(true);
        return;
    }
    // Lets the choice made on this visit serve once more on the next.
    _bonusAgainCounter = 0;
    if (panel) {
        panel->Owner()->SetActive(true);
        panel->Activate();
    }
}

void MenuHome::Play() {
    AfterInterstitial(zoManager(), [] {
        if (Game* g = GAME.Get())
            g->SetState(Game::States::Playing);
    });
}

void MenuHome::OpenSkins() {
    AfterInterstitial(zoManager(), [] {
        if (MenuSkins* shop = GAME ? GAME->menuSkins.Get() : nullptr) {
            // Display refreshes the unlock button but not the coin text, so UpdateCoin has to
            // follow.
            shop->Display();
            shop->UpdateCoin();
        }
    });
}

} // namespace Korvel
