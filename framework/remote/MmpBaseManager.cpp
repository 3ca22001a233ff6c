/*
 * Registers the wrappers' base type with the engine at order -10.
 */
#include "framework/remote/MmpBaseManager.h"

namespace Korvel::Tessel {

ENGINE_REGISTER(MmpBaseManager) {
    t.Order(-10);
}

} // namespace Korvel::Tessel
