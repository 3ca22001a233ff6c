#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/flow/AMenu.h"

namespace Engine {
class Button;
class Image;
class Text;
} // namespace Engine

namespace Korvel {

class Character;

/// One character of the skins shop's grid: its portrait, a lock while it is locked, and a tap that wears it.
class MenuSkinsButton : public AMenu {
    ENGINE_COMPONENT(MenuSkinsButton, AMenu)
public:
    Engine::Handle<Engine::Button> bt;       ///< wears this character
    Engine::Handle<Engine::Button> iSticker; ///< the price sticker; kept hidden
    Engine::Handle<Engine::Image> iButton;   ///< the tile, tinted while this is the current character
    Engine::Handle<Engine::Image> iIcon;     ///< the portrait
    Engine::Handle<Engine::Image> iLock;
    Engine::Color colorActive{1.0f, 0.62f, 0.18f, 1.0f}; ///< the tile's tint for the current character

    /// Binds the button to `c`: its portrait, the lock shown until the next frame's check.
    void SetCharacter(Character* c);
    Character* character() const { return _character.Get(); }

protected:
    void OnFirstRun() override;
    void OnFrame() override;

private:
    Engine::Handle<Character> _character;
    Engine::Handle<Engine::Text> _tPrice;
};

} // namespace Korvel
