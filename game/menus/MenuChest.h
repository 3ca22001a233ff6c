#pragma once

#include "engine/core/Object.h"
#include "engine/platform/Sprite.h"
#include "game/flow/AMenu.h"

#include <string>
#include <vector>

namespace Engine {
class Button;
class Image;
} // namespace Engine

namespace Korvel {

class Character;
class MenuChestsButton;

/// The chest room: three keys, each opening one chest of the player's choice; one chest holds a locked character,
/// the others coins. Two more sets of keys for rewarded ads, then only the way out.
class MenuChest : public AMenu {
    ENGINE_COMPONENT(MenuChest, AMenu)
public:
    std::vector<Engine::Handle<MenuChestsButton>> btChest; ///< each chest's object has a name of its own
    Engine::Handle<Engine::Button> back;                   ///< its label reads "NO THANKS" or "BACK"
    Engine::Handle<Engine::Button> bt3Keys;                ///< three more keys for a rewarded ad
    std::vector<Engine::Handle<Engine::Image>> keys;       ///< the three key icons, left to right
    Engine::Handle<Engine::Image> skinSprite;              ///< the skin to be won, or a coin
    std::vector<Engine::AssetRef<Engine::Sprite>> imgkeys; ///< 0 a key still there, 1 a key used
    Engine::AssetRef<Engine::Sprite> coin;                 ///< the prize picture when no skin is left to win
    int nbKeys = 3;
    int skinNumberChest = -1; ///< index in btChest of the chest holding the skin; -1 for none
    Engine::Handle<Character> characterToUnlock;

    /// The keys of the back button's label.
    static constexpr const char* NO_THANKS = "NO THANKS";
    static constexpr const char* BACK = "BACK";

    /// Opens the room for a new visit: draws the skin and its chest, closes every chest, three keys.
    void BeginBonus();
    /// Three keys; unless `isRewarded`, also closes every chest and starts the refills' count again.
    void ResetKey(bool isRewarded);
    /// Spends the rightmost key left; with none left, offers the way out and, while one is left, a refill.
    void UseKey();
    /// A uniform index in btChest; -1 without chests.
    int nbRandomSkinChest() const;
    /// The back label's key: "NO THANKS" or "BACK".
    std::string BackKey() const;
    /// Rewarded refills taken since the room opened.
    int UseReward() const { return _useReward; }

protected:
    void OnFirstRun() override;

private:
    void SetBackKey(const std::string& key);
    void Refill();

    int _useReward = 0;
};

} // namespace Korvel
