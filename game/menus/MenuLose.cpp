#include "game/menus/MenuLose.h"

namespace Korvel {

ENGINE_REGISTER(MenuLose) {}

} // namespace Korvel
