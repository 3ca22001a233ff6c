#pragma once

#include "engine/core/Object.h"
#include "game/flow/AMenu.h"

namespace Engine {
class Button;
class Text;
class UiRect;
} // namespace Engine

namespace Korvel {

class MenuChest;

/// One chest of the chest room: a tap with a key left opens it on coins or on the room's skin.
class MenuChestsButton : public AMenu {
    ENGINE_COMPONENT(MenuChestsButton, AMenu)
public:
    Engine::Handle<Engine::Button> bt;     ///< the chest itself
    Engine::Handle<Engine::UiRect> iChest; ///< the closed chest
    Engine::Handle<Engine::UiRect> iSkin;  ///< the skin prize, with its image
    Engine::Handle<Engine::UiRect> iGold;  ///< the coin prize
    Engine::Handle<Engine::Text> TMoney;   ///< the coin amount
    Engine::Handle<MenuChest> menuChest;

    /// The coin amounts a chest may hold, each as likely.
    static constexpr int AMOUNTS[] = {1, 5, 10, 50};

    /// Closed again and open to a tap.
    void ResetChest();
    /// Decides what the chest holds: the room's skin (unlocked at once) or coins.
    void RandomAward();
    /// Opens the chest on its prize; coins are added to the stored coins at once.
    void EffectChest();
    /// Opens the chest when the room has a key left; nothing otherwise.
    void Open();

    int money() const { return _money; }
    bool isMoney() const { return _isMoney; }

protected:
    void OnFirstRun() override;

private:
    int _money = 0;
    bool _isMoney = false;
};

} // namespace Korvel
