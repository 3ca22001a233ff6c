#include "game/menus/MenuGame.h"

namespace Korvel {

ENGINE_REGISTER(MenuGame) {}

} // namespace Korvel
