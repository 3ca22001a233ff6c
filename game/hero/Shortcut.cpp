#include "game/hero/Shortcut.h"

namespace Korvel {

ENGINE_REGISTER(Shortcut) {}

} // namespace Korvel
