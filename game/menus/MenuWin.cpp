/*
 * Runs the win screen as a chain: Display adds a win's progress through UnlockCharacter, a tween
 * sweeps the gauge, and FillDone brings the buttons back when the sweep ends. A watched ad enters
 * the same chain again with a larger step, and _alreadyRewarded keeps it from being offered twice
 * in one visit. ReturnHome clears that flag and the exit label for the next visit. The coin
 * count-up is separate: WinCoins starts it and OnFrame advances it.
 */
#include "game/menus/MenuWin.h"

#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTweens.h"
#include "framework/ads/AdsManager.h"
#include "framework/core/I18nElement.h"
#include "framework/core/ZOManager.h"
#include "game/flow/Character.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/ResourcesManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Korvel {

ENGINE_REGISTER(MenuWin) {
    t.Field("bReward", &MenuWin::bReward)
        .Field("bNoThanks", &MenuWin::bNoThanks)
        .Field("character", &MenuWin::character)
        .Field("iFillBack", &MenuWin::iFillBack)
        .Field("iFill", &MenuWin::iFill)
        .Field("tFill", &MenuWin::tFill)
        .Field("characterAllUnlock", &MenuWin::characterAllUnlock)
        .Field("tGold", &MenuWin::tGold)
        .Field("timePrice", &MenuWin::timePrice)
        .Field("timeAnimation", &MenuWin::timeAnimation)
        .Method("WinCoins", &MenuWin::WinCoins)
        .Method("UpdateCoin", &MenuWin::UpdateCoin);
}

namespace {

void SetShown(Engine::Component* component, bool shown) {
    if (component)
        component->Owner()->SetActive(shown);
}

// A missing hub and a hub without an ads manager both give null, so callers need a single test.
Tessel::AdsManager* Ads(Tessel::ZOManager* hub) {
    return hub ? hub->adsManager() : nullptr;
}

} // namespace

void MenuWin::OnFirstRun() {
    // Only x is set to 0; the height laid out in the scene is kept.
    if (Engine::Button* reward = bReward.Get()) {
        if (auto* rect = reward->Owner()->GetComponent<Engine::UiRect>())
            rect->SetAnchoredPosition({0, rect->AnchoredPosition().y});
    }
    if (Engine::Text* gold = tGold.Get())
        if (Engine::SceneObject* counter = gold->Owner()->Parent())
            counter->SetActive(false);
    if (Engine::Button* reward = bReward.Get())
        reward->AddClickListener([this] { Reward(); }, this);
    if (Engine::Button* exit = bNoThanks.Get())
        exit->AddClickListener([this] { ReturnHome(); }, this);
}

void MenuWin::OnFrame() {
    // The text follows the image and not the stored progress, so it climbs with the tween. The
    // cast cuts decimals: a fill of 0.456 reads 45%.
    if (Engine::Text* fill = tFill.Get())
        if (const Engine::Image* gauge = iFill.Get())
            fill->text = std::to_string(static_cast<int>(gauge->FillAmount() * 100)) + "%";
    if (timeAnimation >= 1)
        return;
    const DataManager* data = dataManager();
    // A count-up of no length ends at once rather than dividing by zero.
    timeAnimation = timePrice > 0 ? timeAnimation + GetTime().DeltaTime() / static_cast<float>(timePrice) : 1.0f;
    const float target = data ? static_cast<float>(data->GetCoins()) : static_cast<float>(_initPrice);
    const float k = std::clamp(timeAnimation, 0.0f, 1.0f);
    // The clamp makes the last step land exactly on the target even when a long frame carries
    // timeAnimation past 1. From 100 to 150 coins, half way through shows 125.
    _valuePrice = static_cast<float>(_initPrice) + (target - static_cast<float>(_initPrice)) * k;
    // nearbyint rounds in the default mode, to nearest with halves to the even neighbour.
    if (Engine::Text* gold = tGold.Get())
        gold->text = std::to_string(static_cast<long long>(std::nearbyint(_valuePrice)));
}

void MenuWin::Display() {
    AMenu::Display();
    DataManager* data = dataManager();
    // A full gauge belongs to a character already unlocked. It stays full until the next visit so
    // that FillDone can still see it, and is emptied here before the new win is added.
    if (data && data->GetCharacterUnlock() >= 1)
        data->ResetCharacterUnlock();
    UnlockCharacter(ADD);
}

void MenuWin::UnlockCharacter(float value) {
    ResourcesManager* catalogue = resourcesManager();
    DataManager* data = dataManager();
    if (!catalogue || !data) {
        Engine::Log::Error("MenuWin: no progress store or catalogue to fill the unlock gauge from");
        return;
    }
    Character* next = catalogue->GetCharacterFirstLock();
    // With no locked character left there is nothing to fill: no progress is added, no tween
    // starts, and the exit is shown at once.
    if (!next) {
        if (Engine::SceneObject* gauge = character.Get())
            gauge->SetActive(false);
        SetShown(bReward.Get(), false);
        SetShown(bNoThanks.Get(), true);
        SetExitLabel(NEXT);
        SetShown(characterAllUnlock.Get(), true);
        return;
    }
    if (Engine::SceneObject* gauge = character.Get())
        gauge->SetActive(true);
    SetShown(characterAllUnlock.Get(), false);
    // Nothing can be pressed while the gauge fills.
    SetShown(bReward.Get(), false);
    SetShown(bNoThanks.Get(), false);
    if (Engine::Image* back = iFillBack.Get())
        back->sprite = next->sprite;
    Engine::Image* fill = iFill.Get();
    if (fill) {
        fill->sprite = next->sprite;
        // The image must take the old progress before AddCharacterUnlock changes it, as this is
        // where the sweep starts. From a stored 0.4, a win sweeps from 0.4 to 0.6.
        fill->SetFillAmount(data->GetCharacterUnlock());
    }
    data->AddCharacterUnlock(value, next->label);
    // Without a fill image no tween would ever call FillDone, and the exit hidden above would not
    // come back.
    if (!fill) {
        FillDone();
        return;
    }
    Engine::TweenOptions options;
    options.easing = Engine::Easing::OutCubic;
    // The tween ends seconds later, when the menu may be gone, so the callback holds a handle and
    // tests it instead of keeping a bare pointer.
    options.onComplete = [self = Engine::Handle<MenuWin>(this)] {
        if (MenuWin* menu = self.Get())
            menu->FillDone();
    };
    Engine::UiTweens::FillAmount(*fill, data->GetCharacterUnlock(), FILL_SECONDS, std::move(options));
}

void MenuWin::FillDone() {
    const DataManager* data = dataManager();
    // The ad is offered only if it has not been watched in this visit and the gauge still has
    // room. Otherwise the exit stops being a refusal and reads NEXT.
    if (!_alreadyRewarded && data && data->GetCharacterUnlock() < 1)
        SetShown(bReward.Get(), true);
    else
        SetExitLabel(NEXT);
    SetShown(bNoThanks.Get(), true);
}

void MenuWin::Reward() {
    Tessel::AdsManager* ads = Ads(zoManager());
    if (!ads)
        return;
    ads->ShowRewarded([self = Engine::Handle<MenuWin>(this)](bool watched) {
        MenuWin* menu = self.Get();
        // An ad that was not watched to its reward changes nothing, so the button stays and can be
        // pressed again.
        if (!watched || !menu)
            return;
        // The flag comes first, because UnlockCharacter can reach FillDone directly and would then
        // offer the ad again. The step is 0.2 * 2 = 0.4.
        menu->_alreadyRewarded = true;
        menu->UnlockCharacter(ADD * 2);
    });
}

void MenuWin::ReturnHome() {
    _alreadyRewarded = false;
    SetExitLabel(NO_THANKS);
    // It captures nothing from the menu, so it can run after the ad whatever has become of this
    // screen.
    auto home = [] {
        if (Game* g = ZOBehaviour::GAME.Get())
            g->SetState(Game::States::Home);
    };
    if (Tessel::AdsManager* ads = Ads(zoManager()))
        ads->ShowInterstitial(home, -1, false);
    else
        home();
}

void MenuWin::SetExitLabel(const std::string& key) {
    Engine::Button* exit = bNoThanks.Get();
    if (!exit)
        return;
    // A translated label gets the key and looks up its own words; a plain text shows the key
    // itself, which is readable English.
    if (auto* element = exit->Owner()->GetComponent<Tessel::I18nElement>())
        element->SetKey(key);
    else if (auto* text = exit->Owner()->GetComponent<Engine::Text>())
        text->text = key;
}

void MenuWin::WinCoins(int nbCoins) {
    DataManager* data = dataManager();
    if (!data)
        return;
    // The old balance is read before SetCoins, since the count-up needs it as its start. OnFrame
    // reads the new balance from the store as its target, so coins added during the count-up move
    // the end point too.
    const int balance = data->GetCoins();
    if (Engine::Text* gold = tGold.Get())
        gold->text = std::to_string(balance);
    timeAnimation = 0;
    _initPrice = balance;
    data->SetCoins(balance + nbCoins);
}

// Writes the balance without stopping a count-up; one still running writes its own value over it
// in the next frame.
void MenuWin::UpdateCoin() {
    const DataManager* data = dataManager();
    if (Engine::Text* gold = tGold.Get())
        if (data)
            gold->text = std::to_string(data->GetCoins());
}

} // namespace Korvel
