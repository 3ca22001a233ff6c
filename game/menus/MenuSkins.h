#pragma once

#include "game/flow/AMenu.h"

namespace Korvel {

/// The skins shop.
class MenuSkins : public AMenu {
    ENGINE_COMPONENT(MenuSkins, AMenu)
};

} // namespace Korvel
