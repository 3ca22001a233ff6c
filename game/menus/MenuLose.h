#pragma once

#include "game/flow/AMenu.h"

namespace Korvel {

/// The lose screen: a retry, or a skip to the next level for a rewarded ad.
class MenuLose : public AMenu {
    ENGINE_COMPONENT(MenuLose, AMenu)
};

} // namespace Korvel
