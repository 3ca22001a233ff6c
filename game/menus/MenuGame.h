#pragma once

#include "game/flow/AMenu.h"

namespace Korvel {

/// The in-game screen with the time gauge.
class MenuGame : public AMenu {
    ENGINE_COMPONENT(MenuGame, AMenu)
};

} // namespace Korvel
