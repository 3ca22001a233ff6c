#include "game/menus/MenuWin.h"

namespace Korvel {

ENGINE_REGISTER(MenuWin) {}

} // namespace Korvel
