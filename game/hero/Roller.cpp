#include "game/hero/Roller.h"

namespace Korvel {

ENGINE_REGISTER(Roller) {}

} // namespace Korvel
