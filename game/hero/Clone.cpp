#include "game/hero/Clone.h"

namespace Korvel {

ENGINE_REGISTER(Clone) {}

} // namespace Korvel
