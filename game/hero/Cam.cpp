#include "game/hero/Cam.h"

namespace Korvel {

ENGINE_REGISTER(Cam) {}

} // namespace Korvel
