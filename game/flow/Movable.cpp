#include "game/flow/Movable.h"

namespace Korvel {

ENGINE_REGISTER(Movable) {}

} // namespace Korvel
