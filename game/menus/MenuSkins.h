#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/flow/AMenu.h"

#include <vector>

namespace Engine {
class Button;
class SceneObject;
class Text;
} // namespace Engine

namespace Korvel {

class MenuSkinsButton;

/// The skins shop: every character of the catalogue in a two-column grid, picked when unlocked, and a random
/// unlock for a rewarded ad.
class MenuSkins : public AMenu {
    ENGINE_COMPONENT(MenuSkins, AMenu)
public:
    Engine::Handle<Engine::Button> bBack;
    Engine::Handle<Engine::Button> bUnlock;   ///< a random locked character for a rewarded ad
    Engine::Handle<MenuSkinsButton> pfButton; ///< the grid button's template; its parent is the grid
    Engine::Handle<Engine::Text> tGold;       ///< the coin counter; its container is hidden

    /// Height of one row of the grid, in UI units.
    static constexpr float ROW_HEIGHT = 355;

    /// Shows the shop and refreshes the unlock button.
    void Display() override;
    /// Writes the stored coins into the coin counter.
    void UpdateCoin();
    /// The unlock button takes taps only while some character is still locked.
    void UpdateBtUnlock();
    /// The grid's buttons, in grid order; empty before the shop's first run.
    std::vector<MenuSkinsButton*> GetMenuSkinsButtons() const;
    /// Unlocks a random locked character, wears it at once, and refreshes the unlock button.
    void UnlockRandomCharacter();

    /// Rows of a two-column grid of `count` characters.
    static int GridRows(int count) { return count / 2 + count % 2; }
    /// The grid's size beyond its anchors for `count` characters: 0 wide, ROW_HEIGHT per row.
    static Engine::Vec2 GridSize(int count) { return {0, static_cast<float>(GridRows(count)) * ROW_HEIGHT}; }
    /// The grid's vertical anchored position for `count` characters: its top stays on its anchors.
    static float GridY(int count) { return -GridSize(count).y / 2; }

protected:
    void OnFirstRun() override;

private:
    Engine::Handle<Engine::SceneObject> _tGrid;
};

} // namespace Korvel
