#pragma once

#include "engine/platform/Sprite.h"
#include "game/flow/Movable.h"

#include <string>

namespace Korvel {

/// One playable character: the component on a character template (its model, controller and colliders) that the
/// hero copies and wears.
class Character : public Movable {
    ENGINE_COMPONENT(Character, Movable)
public:
    Engine::AssetRef<Engine::Sprite> sprite; ///< portrait for the win screen, the shop and the chest room
    std::string label;                       ///< identity, used in the stored unlock key
    int cost = 0;                            ///< price in coins

    /// Whether the skin can be worn: every skinned mesh finds its bones and every clip of every controller finds
    /// the objects it animates, in the template itself. False with `error` naming the file and JSON location.
    bool CheckSkin(std::string& error) const;
};

} // namespace Korvel
