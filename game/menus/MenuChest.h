#pragma once

#include "game/flow/AMenu.h"

namespace Korvel {

/// The chest room: three keys, chests of coins or a character.
class MenuChest : public AMenu {
    ENGINE_COMPONENT(MenuChest, AMenu)
};

} // namespace Korvel
