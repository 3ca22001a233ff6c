#include "game/menus/MenuSkins.h"

namespace Korvel {

ENGINE_REGISTER(MenuSkins) {}

} // namespace Korvel
