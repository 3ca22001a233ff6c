/*
 * Registers a component that has no fields, methods or behaviour.
 */
#include "game/world/Fire.h"

#include "engine/core/TypeInfo.h"

namespace Korvel {

ENGINE_REGISTER(Fire) {}

} // namespace Korvel
