// The home screen's errands and the result screens' ways home, as the soak's player taps through them.
#include "app/SoakDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "foundation/ZOBehaviour.h"
#include "framework/core/I18nManager.h"
#include "framework/core/SettingManager.h"
#include "framework/core/ZOManager.h"
#include "game/bonus/Bonuses.h"
#include "game/flow/Character.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/ResourcesManager.h"
#include "game/menus/MenuHome.h"
#include "game/menus/MenuLose.h"
#include "game/menus/MenuSkins.h"
#include "game/menus/MenuSkinsButton.h"
#include "game/menus/MenuWin.h"

#include <algorithm>

namespace Korvel {
namespace {

/// Frames after which the 60 Hz frames and the 50 Hz physics steps fall together again: a run starts on the same
/// frame of this cycle as the validator's did, so that the course sees the same steps at the same frames.
constexpr long long PHASE_FRAMES = 6;
constexpr long long SHOP_FRAME = 20; ///< frames into a home visit when the skins shop or the settings open
constexpr long long BUY_FRAME = 40;  ///< and when a bonus card is bought, before the decline button shows
// Most runs decline the offer: a bought bonus changes the run (the roller speeds the hero) and the holds may lose.
constexpr double BUY_CHANCE = 0.15;
constexpr double SKIN_CHANCE = 0.1;
constexpr double LANGUAGE_CHANCE = 0.1;
constexpr double REWARD_CHANCE = 0.3; ///< wins that take the win screen's rewarded ad
constexpr double SKIP_CHANCE = 0.2;   ///< losses skipped for a rewarded ad rather than retried

bool Open(const Engine::Component* screen) {
    return screen && screen->Owner()->ActiveInHierarchy();
}

Game* TheGame() {
    return ZOBehaviour::GAME.Get();
}

MenuHome* Home() {
    Game* game = TheGame();
    return game ? game->menuHome.Get() : nullptr;
}

Bonuses* Offer() {
    MenuHome* home = Home();
    Bonuses* offer = home ? home->bonuses.Get() : nullptr;
    return Open(offer) ? offer : nullptr;
}

MenuSkins* Shop() {
    Game* game = TheGame();
    return game ? game->menuSkins.Get() : nullptr;
}

Tessel::SettingManager* Settings() {
    Tessel::ZOManager* hub = ZOBehaviour::ZOMANAGER.Get();
    return hub ? hub->settingManager() : nullptr;
}

Tessel::I18nManager* Languages() {
    Tessel::ZOManager* hub = ZOBehaviour::ZOMANAGER.Get();
    return hub ? hub->i18nManager() : nullptr;
}

} // namespace

void SoakDriver::PlanHome() {
    // Drawn in one order whatever is planned, so that one seed always makes the same choices.
    const bool skins = Chance(SKIN_CHANCE);
    const bool language = Chance(LANGUAGE_CHANCE);
    const bool buy = Chance(BUY_CHANCE);
    if (skins)
        PlanSkins();
    if (language)
        PlanLanguage();
    if (buy)
        PlanBonus();
    PlanStart();
}

int SoakDriver::UnlockedCharacters() const {
    DataManager* data = ZOBehaviour::DATAMANAGER.Get();
    const ResourcesManager* catalogue = ZOBehaviour::RESOURCESMANAGER.Get();
    if (!data || !catalogue)
        return 0;
    return static_cast<int>(std::count_if(catalogue->characters.begin(), catalogue->characters.end(),
                                          [data](Character* c) { return data->IsUnlockCharacter(c->label); }));
}

void SoakDriver::PlanSkins() {
    Then(
        "the home screen's skins button",
        [this] {
            const MenuHome* home = Home();
            return At() >= SHOP_FRAME && home && Shown(home->bSkins.Get());
        },
        [this] { Tap(*Home()->bSkins); });
    Then(
        "the skins shop", [] { return Open(Shop()); },
        [this] {
            MenuSkins* shop = Shop();
            DataManager* data = ZOBehaviour::DATAMANAGER.Get();
            if (Engine::Button* unlock = shop->bUnlock.Get(); Shown(unlock)) {
                _wornWanted.clear();
                _unlockedBefore = UnlockedCharacters();
                Tap(*unlock);
                return;
            }
            // Once the shop is sold out, the player only changes clothes.
            std::vector<MenuSkinsButton*> others;
            for (MenuSkinsButton* b : shop->GetMenuSkinsButtons())
                if (const Character* c = b->character(); c && data && data->IsUnlockCharacter(c->label) &&
                                                         c->label != data->GetCharacter() && Shown(b->bt.Get()))
                    others.push_back(b);
            if (others.empty()) {
                _wornWanted = data ? data->GetCharacter() : "";
                return;
            }
            MenuSkinsButton* chosen = others[std::uniform_int_distribution<size_t>(0, others.size() - 1)(_random)];
            _wornWanted = chosen->character()->label;
            Tap(*chosen->bt);
        });
    Then(
        "the skin worn",
        [this] {
            const DataManager* data = ZOBehaviour::DATAMANAGER.Get();
            return _wornWanted.empty() ? UnlockedCharacters() > _unlockedBefore
                                       : data && data->GetCharacter() == _wornWanted;
        },
        [this] { _level.skin = ZOBehaviour::DATAMANAGER->GetCharacter(); });
    TapWhenShown("the skins shop's back button", [] { return Shop()->bBack.Get(); });
    Then("the skins shop closed", [] { return !Open(Shop()); });
}

void SoakDriver::PlanLanguage() {
    Then(
        "the home screen's settings button",
        [this] {
            const MenuHome* home = Home();
            return At() >= SHOP_FRAME && home && Shown(home->bSetting.Get());
        },
        [this] { Tap(*Home()->bSetting); });
    Then(
        "the settings panel's language button",
        [] {
            const Tessel::SettingManager* settings = Settings();
            return Open(settings) && Shown(settings->bLang.Get()) && Languages();
        },
        [this] {
            _languageBefore = Languages()->GetLanguage();
            Tap(*Settings()->bLang);
        });
    Then(
        "the next language", [this] { return Languages()->GetLanguage() != _languageBefore; },
        [this] { _level.language = Languages()->GetLanguage(); });
    TapWhenShown("the settings panel's close button", [] { return Settings()->bClose.Get(); });
    Then("the settings panel closed", [] { return !Open(Settings()); });
}

void SoakDriver::PlanBonus() {
    Then(
        "the bonus offer's cards", [this] { return At() >= BUY_FRAME; },
        [this] {
            Bonuses* offer = Offer();
            if (!offer)
                return;
            std::vector<int> slots;
            for (int slot = 0; slot < 2; ++slot) {
                const int index = offer->bonusIndexes[static_cast<size_t>(slot)];
                if (index >= 0 && index < static_cast<int>(offer->_bValidate.size()) &&
                    Shown(offer->_bValidate[static_cast<size_t>(index)].Get()))
                    slots.push_back(slot);
            }
            if (slots.empty())
                return;
            const int slot = slots[std::uniform_int_distribution<size_t>(0, slots.size() - 1)(_random)];
            _level.bonus = offer->Offered()[static_cast<size_t>(slot)];
            _bought = true;
            Tap(*offer->_bValidate[static_cast<size_t>(offer->bonusIndexes[static_cast<size_t>(slot)])]);
        });
    Then("the bought bonus", [this] {
        const Bonuses* offer = Offer();
        return !_bought || (offer && offer->BonusActive());
    });
}

Engine::Button* SoakDriver::StartButton() const {
    if (Bonuses* offer = Offer())
        return _bought && offer->BonusActive() ? offer->bPlay.Get() : offer->bNo.Get();
    MenuHome* home = Home();
    return home ? home->bPlay.Get() : nullptr;
}

void SoakDriver::PlanStart() {
    Then(
        "the start button",
        [this] {
            // The run starts when the validator's did, counted from the home visit, or later by whole cycles of
            // the physics steps.
            const long long start =
                _course ? _course->startFrame : static_cast<long long>(Bonuses::NO_DELAY * 60) + PHASE_FRAMES;
            return At() + 1 >= start && (_frame + 1 - start) % PHASE_FRAMES == 0 && Shown(StartButton());
        },
        [this] { Tap(*StartButton()); });
}

void SoakDriver::PlanWin() {
    const bool reward = Chance(REWARD_CHANCE);
    const auto screen = [] { return TheGame()->menuWin.Get(); };
    // The exit shows once the unlock gauge has filled; the reward button, when it shows, with it.
    Then(
        "the win screen's exit", [screen] { return screen() && Shown(screen()->bNoThanks.Get()); },
        [this, screen, reward] {
            if (Engine::Button* button = screen()->bReward.Get(); reward && Shown(button)) {
                _rewarding = true;
                _level.exit = "reward";
                Tap(*button);
            }
        });
    Then("the win screen's reward", [this, screen] { return !_rewarding || screen()->AlreadyRewarded(); });
    Then(
        "the win screen's exit after its reward", [screen] { return Shown(screen()->bNoThanks.Get()); },
        [this, screen] {
            if (_level.exit == "-")
                _level.exit = "next";
            Tap(*screen()->bNoThanks);
        });
    Then("the home screen after the win", [] { return false; });
}

void SoakDriver::PlanLose() {
    const bool skip = Chance(SKIP_CHANCE);
    const auto screen = [] { return TheGame()->menuLose.Get(); };
    Then(
        "the lose screen's retry", [screen] { return screen() && Shown(screen()->bRetry.Get()); },
        [this, screen, skip] {
            Engine::Button* button = screen()->bSkip.Get();
            const bool skipping = skip && Shown(button);
            _level.exit = skipping ? "skip" : "retry";
            Tap(skipping ? *button : *screen()->bRetry);
        });
    Then("the home screen after the loss", [] { return false; });
}

} // namespace Korvel
