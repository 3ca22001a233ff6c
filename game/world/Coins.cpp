/*
 * Switches its own object off at the first run, nothing more.
 */
#include "game/world/Coins.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"

namespace Korvel {

ENGINE_REGISTER(Coins) {}

void Coins::OnFirstRun() {
    Owner()->SetActive(false);
}

} // namespace Korvel
