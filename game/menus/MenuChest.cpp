#include "game/menus/MenuChest.h"

namespace Korvel {

ENGINE_REGISTER(MenuChest) {}

} // namespace Korvel
