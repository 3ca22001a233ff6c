/*
 * Plays one chest of the room: a click spends a key, decides the prize and then animates it.
 * RandomAward leaves its decision in _isMoney and _money, and EffectChest reads it from there. The
 * prize is stored during the click, not when the animation ends: a skin in RandomAward, coins in
 * EffectChest.
 */
#include "game/menus/MenuChestsButton.h"

#include "engine/anim/TweenSystem.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/flow/Character.h"
#include "game/flow/DataManager.h"
#include "game/menus/MenuChest.h"

#include <string>

namespace Korvel {

ENGINE_REGISTER(MenuChestsButton) {
    t.Field("bt", &MenuChestsButton::bt)
        .Field("iChest", &MenuChestsButton::iChest)
        .Field("iSkin", &MenuChestsButton::iSkin)
        .Field("iGold", &MenuChestsButton::iGold)
        .Field("TMoney", &MenuChestsButton::TMoney)
        .Field("menuChest", &MenuChestsButton::menuChest);
}

namespace {

void Show(Engine::UiRect* rect, bool show) {
    if (rect)
        rect->Owner()->SetActive(show);
}

void StopAndScale(Engine::UiRect* rect, float scale) {
    if (!rect)
        return;
    // A tween left running would overwrite the scale set on the next line, so it is stopped first.
    Engine::TweenSystem::Of(*rect->Owner()).StopAll(*rect->Owner());
    rect->Owner()->SetLocalScale({scale, scale, scale});
}

} // namespace

void MenuChestsButton::OnFirstRun() {
    if (Engine::Button* button = bt.Get())
        button->AddClickListener([this] { Open(); }, this);
}

void MenuChestsButton::Open() {
    MenuChest* room = menuChest.Get();
    // Checked before anything changes, so a click without a key leaves the chest closed and still
    // clickable.
    if (!room || room->nbKeys <= 0)
        return;
    room->UseKey();
    // Has to come before EffectChest, which needs to know which prize to grow.
    RandomAward();
    EffectChest();
    // An opened chest takes no more clicks until ResetChest, so it cannot spend a second key.
    if (Engine::Button* button = bt.Get())
        button->interactable = false;
}

void MenuChestsButton::ResetChest() {
    // A chest closed while it is still opening must not go on shrinking.
    StopAndScale(iChest.Get(), 1);
    StopAndScale(iSkin.Get(), 1);
    StopAndScale(iGold.Get(), 1);
    if (Engine::Button* button = bt.Get())
        button->interactable = true;
    Show(iSkin.Get(), false);
    Show(iGold.Get(), false);
}

void MenuChestsButton::RandomAward() {
    const MenuChest* room = menuChest.Get();
    // The chest finds its index by its object's name, so names must differ within a room. Without
    // a match it stays -1 and the chest pays coins, even when skinNumberChest is -1 too.
    int index = -1;
    if (room)
        for (size_t i = 0; i < room->btChest.size(); ++i)
            if (const MenuChestsButton* chest = room->btChest[i].Get();
                chest && chest->Owner()->Name() == Owner()->Name()) {
                index = static_cast<int>(i);
                break;
            }
    Character* skin = room ? room->characterToUnlock.Get() : nullptr;
    if (room && skin && index >= 0 && index == room->skinNumberChest) {
        _isMoney = false;
        if (Engine::UiRect* prize = iSkin.Get()) {
            prize->Owner()->SetActive(true);
            if (Engine::Image* image = prize->Owner()->GetComponent<Engine::Image>())
                image->sprite = skin->sprite;
            // Starts the prize at nothing, so that EffectChest can grow it to full size.
            prize->Owner()->SetLocalScale(Engine::Vec3::Zero());
        }
        if (DataManager* data = DATAMANAGER.Get())
            data->UnlockCharacter(skin->label);
        return;
    }
    _isMoney = true;
    if (Engine::UiRect* prize = iGold.Get()) {
        prize->Owner()->SetActive(true);
        prize->Owner()->SetLocalScale(Engine::Vec3::Zero());
    }
    // The 4 is the number of entries in AMOUNTS and has to change with it; an index of 2 gives 10
    // coins.
    _money = AMOUNTS[Engine::Random::Global().Range(0, 4)];
}

void MenuChestsButton::EffectChest() {
    if (Engine::UiRect* chest = iChest.Get())
        Engine::TweenSystem::Scale(*chest->Owner(), Engine::Vec3::Zero(), 0.3f);
    Engine::TweenOptions bounce;
    bounce.easing = Engine::Easing::OutBounce;
    Engine::UiRect* prize = _isMoney ? iGold.Get() : iSkin.Get();
    if (prize)
        Engine::TweenSystem::Scale(*prize->Owner(), {1, 1, 1}, 0.8f, bounce);
    // A skin was already unlocked in RandomAward, so only coins are left to pay.
    if (!_isMoney)
        return;
    if (Engine::Text* amount = TMoney.Get())
        amount->text = std::to_string(_money);
    // Each call pays: 120 stored coins and a draw of 50 make 170, and a second call would make
    // 220.
    if (DataManager* data = DATAMANAGER.Get())
        data->SetCoins(data->GetCoins() + _money);
}

} // namespace Korvel
