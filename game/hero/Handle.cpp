#include "game/hero/Handle.h"

namespace Korvel {

ENGINE_REGISTER(Handle) {}

} // namespace Korvel
