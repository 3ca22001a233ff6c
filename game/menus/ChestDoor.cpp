/*
 * Opens the chest room from a button and sets that button's visibility each frame from the key
 * count kept by the game screen. Game and menus are looked up at each use, so a tap while either
 * is absent does nothing.
 */
#include "game/menus/ChestDoor.h"

#include "engine/ui/Button.h"
#include "game/flow/Game.h"
#include "game/menus/MenuChest.h"
#include "game/menus/MenuGame.h"

namespace Korvel {

ENGINE_REGISTER(ChestDoor) {
    t.Field("button", &ChestDoor::button);
}

void ChestDoor::OnFirstRun() {
    if (Engine::Button* door = button.Get())
        door->AddClickListener(
            [] {
                if (Game* g = GAME.Get())
                    if (MenuChest* room = g->menuChest.Get())
                        room->BeginBonus();
            },
            this);
}

void ChestDoor::OnFrame() {
    Engine::Button* door = button.Get();
    if (!door)
        return;
    const Game* g = GAME.Get();
    const MenuGame* screen = g ? g->menuGame.Get() : nullptr;
    // Without a game or its screen the door is hidden.
    door->Owner()->SetActive(screen && screen->nbKey >= KEYS);
}

} // namespace Korvel
