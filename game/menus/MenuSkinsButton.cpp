/*
 * Each button keeps no unlock state of its own and reads it from the progress store every frame,
 * so an unlock or a new choice made elsewhere shows up without a call to it. SetCharacter binds
 * the character and gives the button its locked look; OnFrame then corrects the lock, the tap and
 * the tint. A tap stores the label and calls the hero's InitCharacter. Until a character is bound,
 * both do nothing.
 */
#include "game/menus/MenuSkinsButton.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/Character.h"
#include "game/flow/DataManager.h"
#include "game/hero/Player.h"

namespace Korvel {

ENGINE_REGISTER(MenuSkinsButton) {
    t.Field("bt", &MenuSkinsButton::bt)
        .Field("iSticker", &MenuSkinsButton::iSticker)
        .Field("iButton", &MenuSkinsButton::iButton)
        .Field("iIcon", &MenuSkinsButton::iIcon)
        .Field("iLock", &MenuSkinsButton::iLock)
        .Field("colorActive", &MenuSkinsButton::colorActive);
}

void MenuSkinsButton::SetCharacter(Character* c) {
    _character.Reset(c);
    if (Engine::Button* sticker = iSticker.Get()) {
        _tPrice.Reset(sticker->Owner()->GetComponentInChildren<Engine::Text>(true));
        sticker->Owner()->SetActive(false);
    }
    if (Engine::Image* icon = iIcon.Get(); icon && c)
        icon->sprite = c->sprite;
    if (Engine::Image* lock = iLock.Get())
        lock->Owner()->SetActive(true);
}

void MenuSkinsButton::OnFirstRun() {
    if (Engine::Button* button = bt.Get())
        button->AddClickListener(
            [this] {
                const Character* c = _character.Get();
                DataManager* data = DATAMANAGER.Get();
                if (!c || !data)
                    return;
                // The choice is stored before the hero is told, so InitCharacter runs with the new
                // label already in the store.
                data->SetCharacter(c->label);
                if (Player* hero = player())
                    hero->InitCharacter();
            },
            this);
}

void MenuSkinsButton::OnFrame() {
    const Character* c = _character.Get();
    DataManager* data = DATAMANAGER.Get();
    if (!c || !data)
        return;
    const bool unlocked = data->IsUnlockCharacter(c->label);
    if (Engine::Button* button = bt.Get())
        button->interactable = unlocked;
    if (Engine::Image* lock = iLock.Get())
        lock->Owner()->SetActive(!unlocked);
    // A locked tile keeps its colour. Among unlocked ones the stored label decides, so the tile
    // that loses the choice turns white again on its own next update.
    if (Engine::Image* tile = iButton.Get(); tile && unlocked)
        tile->color = c->label == data->GetCharacter() ? colorActive : Engine::Color::White();
}

} // namespace Korvel
