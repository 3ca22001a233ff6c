#pragma once

#include "foundation/ZOBehaviour.h"

namespace Korvel {

/// A coin placed on a course. Runs carry no collectable coins: it takes itself out of the course at its first run,
/// so the player never sees or touches it.
class Coins : public ZOBehaviour {
    ENGINE_COMPONENT(Coins, ZOBehaviour)
protected:
    void OnFirstRun() override;
};

} // namespace Korvel
