/*
 * Runs a visit to the chest room: BeginBonus picks the prize and the chest that holds it, UseKey
 * spends the three keys, and a watched ad brings them back through Refill. ResetKey serves both
 * the start of a visit and a refill. The leave button's label doubles as state, since UseKey reads
 * its key to decide whether a refill is offered.
 */
#include "game/menus/MenuChest.h"

#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ads/AdsManager.h"
#include "framework/core/I18nElement.h"
#include "framework/core/ZOManager.h"
#include "game/flow/Character.h"
#include "game/flow/Game.h"
#include "game/flow/ResourcesManager.h"
#include "game/menus/MenuChestsButton.h"
#include "game/menus/MenuGame.h"

namespace Korvel {

ENGINE_REGISTER(MenuChest) {
    t.Field("btChest", &MenuChest::btChest)
        .Field("back", &MenuChest::back)
        .Field("bt3Keys", &MenuChest::bt3Keys)
        .Field("keys", &MenuChest::keys)
        .Field("skinSprite", &MenuChest::skinSprite)
        .Field("imgkeys", &MenuChest::imgkeys)
        .Field("coin", &MenuChest::coin)
        .Field("nbKeys", &MenuChest::nbKeys)
        .Method("BeginBonus", &MenuChest::BeginBonus)
        .Method("Hide", &MenuChest::Hide);
}

namespace {

void ShowObject(Engine::Button* button, bool show) {
    if (button)
        button->Owner()->SetActive(show);
}

} // namespace

void MenuChest::OnFirstRun() {
    if (Engine::Button* leave = back.Get())
        leave->AddClickListener([this] { Hide(); }, this);
    if (Engine::Button* refill = bt3Keys.Get())
        refill->AddClickListener(
            [this] {
                // The ad may end after this screen is gone, so the callback holds a handle and
                // looks the room up again instead of using `this`.
                auto rewarded = [self = Engine::Handle<MenuChest>(this)](bool watched) {
                    if (MenuChest* room = self.Get(); room && watched)
                        room->Refill();
                };
                // With no ads manager the ad counts as unwatched, so no keys are given.
                if (Tessel::AdsManager* ads = zoManager() ? zoManager()->adsManager() : nullptr)
                    ads->ShowRewarded(rewarded);
                else
                    rewarded(false);
            },
            this);
}

void MenuChest::BeginBonus() {
    Display();
    ResourcesManager* catalogue = RESOURCESMANAGER.Get();
    characterToUnlock.Reset(catalogue ? catalogue->GetCharacterRandomLock() : nullptr);
    Engine::Image* prize = skinSprite.Get();
    if (Character* c = characterToUnlock.Get()) {
        skinNumberChest = nbRandomSkinChest();
        if (prize)
            prize->sprite = c->sprite;
    } else {
        // With no character to unlock, the prize shown is the coin, and -1 is no valid chest
        // index.
        skinNumberChest = -1;
        if (prize)
            prize->sprite = coin;
    }
    ResetKey(false);
}

void MenuChest::ResetKey(bool isRewarded) {
    ShowObject(back.Get(), false);
    nbKeys = 3;
    for (const auto& icon : keys)
        if (Engine::Image* image = icon.Get(); image && !imgkeys.empty())
            image->sprite = imgkeys[0];
    // A refill stops here: the chests, the refill count and the leave label keep their state from
    // earlier in the visit.
    if (isRewarded)
        return;
    for (const auto& chest : btChest)
        if (MenuChestsButton* c = chest.Get())
            c->ResetChest();
    _useReward = 0;
    if (Game* g = GAME.Get())
        if (MenuGame* screen = g->menuGame.Get())
            screen->ResetKey();
    SetBackKey(NO_THANKS);
    // A refill offered at the end of an earlier visit must not stay up while this visit still has keys.
    ShowObject(bt3Keys.Get(), false);
}

void MenuChest::UseKey() {
    --nbKeys;
    // The first key spent takes nbKeys from 3 to 2 and changes keys[2], so the icons change from
    // the last to the first. The range check covers a shorter icon list and a call made with no
    // key left.
    if (nbKeys >= 0 && nbKeys < static_cast<int>(keys.size()) && imgkeys.size() > 1)
        if (Engine::Image* image = keys[nbKeys].Get())
            image->sprite = imgkeys[1];
    if (nbKeys > 0)
        return;
    if (BackKey() == NO_THANKS)
        ShowObject(bt3Keys.Get(), true);
    ShowObject(back.Get(), true);
}

int MenuChest::nbRandomSkinChest() const {
    if (btChest.empty())
        return -1;
    return Engine::Random::Global().Range(0, static_cast<int>(btChest.size()));
}

namespace {

Engine::Text* LabelOf(Engine::Button* button) {
    return button ? button->Owner()->GetComponentInChildren<Engine::Text>(true) : nullptr;
}

} // namespace

std::string MenuChest::BackKey() const {
    Engine::Text* label = LabelOf(back.Get());
    if (!label)
        return {};
    // Before the label's first showing its text is still the key it will translate.
    const auto* i18n = label->Owner()->GetComponent<Tessel::I18nElement>();
    return i18n && !i18n->Key().empty() ? i18n->Key() : label->text;
}

void MenuChest::SetBackKey(const std::string& key) {
    Engine::Text* label = LabelOf(back.Get());
    if (!label)
        return;
    // BackKey reads the key from the same element, so both must prefer it over the text; without
    // it the key itself becomes the text.
    if (auto* i18n = label->Owner()->GetComponent<Tessel::I18nElement>())
        i18n->SetKey(key);
    else
        label->text = key;
}

void MenuChest::Refill() {
    ResetKey(true);
    ++_useReward;
    // The first refill brings the count to 1 and leaves NO_THANKS in place, so running out offers
    // another; the second brings it to 2, and BACK then keeps UseKey from showing the refill
    // button.
    if (_useReward > 1)
        SetBackKey(BACK);
    ShowObject(bt3Keys.Get(), false);
}

} // namespace Korvel
