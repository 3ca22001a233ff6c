#pragma once

#include "game/flow/AMenu.h"

namespace Korvel {

/// The win screen with the rewards and the unlock gauge.
class MenuWin : public AMenu {
    ENGINE_COMPONENT(MenuWin, AMenu)
};

} // namespace Korvel
