/*
 * Builds the skins shop from the catalogue of characters and unlocks a random locked one for a
 * watched rewarded ad. The first run turns the button placed in the scene into a hidden model and
 * fills the grid with one copy for each character. Display refreshes the unlock button on each
 * opening but leaves the coin text to UpdateCoin.
 */
#include "game/menus/MenuSkins.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "framework/ads/AdsManager.h"
#include "framework/core/ZOManager.h"
#include "game/flow/Character.h"
#include "game/flow/DataManager.h"
#include "game/flow/ResourcesManager.h"
#include "game/hero/Player.h"
#include "game/menus/MenuSkinsButton.h"

#include <string>

namespace Korvel {

ENGINE_REGISTER(MenuSkins) {
    t.Field("bBack", &MenuSkins::bBack)
        .Field("bUnlock", &MenuSkins::bUnlock)
        .Field("pfButton", &MenuSkins::pfButton)
        .Field("tGold", &MenuSkins::tGold)
        .Method("Display", &MenuSkins::Display)
        .Method("Hide", &MenuSkins::Hide)
        .Method("UpdateCoin", &MenuSkins::UpdateCoin);
}

void MenuSkins::OnFirstRun() {
    // Hides the object around the coin text; UpdateCoin writes the text whether or not it shows.
    if (Engine::Text* gold = tGold.Get())
        if (Engine::SceneObject* container = gold->Owner()->Parent())
            container->SetActive(false);

    MenuSkinsButton* templateButton = pfButton.Get();
    if (!templateButton)
        return;
    Engine::SceneObject& model = *templateButton->Owner();
    // The grid is known only as the model's parent, so it is taken before the model moves out.
    // Once moved, the model takes up no cell and is not among the buttons that GetMenuSkinsButtons
    // lists.
    _tGrid.Reset(model.Parent());
    model.SetParent(Owner(), false);
    model.SetActive(false);

    if (Engine::Button* back = bBack.Get())
        back->AddClickListener(
            [this] {
                // Holds a handle instead of the bare pointer, because the ad may close after the
                // shop is gone; the handle is then empty and nothing happens.
                auto close = [self = Engine::Handle<MenuSkins>(this)] {
                    if (MenuSkins* shop = self.Get())
                        shop->Hide();
                };
                if (Tessel::AdsManager* ads = zoManager() ? zoManager()->adsManager() : nullptr)
                    ads->ShowInterstitial(close, -1, false);
                else
                    close();
            },
            this);
    if (Engine::Button* unlock = bUnlock.Get())
        unlock->AddClickListener(
            [this] {
                // A reward that was not completed, or a missing ad manager, arrives here as false
                // and unlocks nothing.
                auto rewarded = [self = Engine::Handle<MenuSkins>(this)](bool watched) {
                    if (MenuSkins* shop = self.Get(); shop && watched)
                        shop->UnlockRandomCharacter();
                };
                if (Tessel::AdsManager* ads = zoManager() ? zoManager()->adsManager() : nullptr)
                    ads->ShowRewarded(rewarded);
                else
                    rewarded(false);
            },
            this);

    Engine::SceneObject* grid = _tGrid.Get();
    ResourcesManager* catalogue = RESOURCESMANAGER.Get();
    if (!grid || !catalogue)
        return;
    const int count = static_cast<int>(catalogue->characters.size());
    if (Engine::UiRect* rect = grid->GetComponent<Engine::UiRect>()) {
        // Size and height on the screen follow from the number of characters, while x stays as
        // placed in the scene.
        rect->SetSizeToAnchors(GridSize(count));
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, GridY(count)});
    }
    for (Character* c : catalogue->characters) {
        Engine::SceneObject* copy = GetScene().Instantiate(model, grid);
        // The model was switched off above, so each copy is switched on by itself.
        copy->SetActive(true);
        if (MenuSkinsButton* button = copy->GetComponent<MenuSkinsButton>())
            button->SetCharacter(c);
    }
}

void MenuSkins::Display() {
    AMenu::Display();
    UpdateBtUnlock();
}

void MenuSkins::UpdateCoin() {
    Engine::Text* gold = tGold.Get();
    DataManager* data = DATAMANAGER.Get();
    if (gold && data)
        gold->text = std::to_string(data->GetCoins());
}

void MenuSkins::UpdateBtUnlock() {
    ResourcesManager* catalogue = RESOURCESMANAGER.Get();
    // The first locked character only serves as a test that one is left; the one to unlock is
    // drawn at random later.
    if (Engine::Button* unlock = bUnlock.Get())
        unlock->interactable = catalogue && catalogue->GetCharacterFirstLock();
}

std::vector<MenuSkinsButton*> MenuSkins::GetMenuSkinsButtons() const {
    std::vector<MenuSkinsButton*> buttons;
    // Until the first run has found the grid, the list is empty.
    if (Engine::SceneObject* grid = _tGrid.Get())
        buttons = grid->GetComponentsInChildren<MenuSkinsButton>(true);
    return buttons;
}

void MenuSkins::UnlockRandomCharacter() {
    ResourcesManager* catalogue = RESOURCESMANAGER.Get();
    DataManager* data = DATAMANAGER.Get();
    Character* c = catalogue ? catalogue->GetCharacterRandomLock() : nullptr;
    if (c && data) {
        // Unlocked, then chosen, and only then is the hero set up again, so that it takes the new
        // character. With none left to unlock, these steps are skipped.
        data->UnlockCharacter(c->label);
        data->SetCharacter(c->label);
        if (Player* hero = player())
            hero->InitCharacter();
    }
    // This may have been the last locked character, and the button must then stop taking clicks.
    UpdateBtUnlock();
}

} // namespace Korvel
