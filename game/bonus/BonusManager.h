#pragma once

#include "engine/core/TypeInfo.h"

namespace Korvel {

/// The bonuses a level can be played with: bought before a level with a rewarded ad and applied to the hero at
/// its launch.
class BonusManager {
public:
    enum class Bonus {
        None = 0,
        Roller = 1,
        Protection = 2,
        Crowd = 3,
        StopTime = 4,
        Invincible = 5,
        ChargeAuto = 6,
        RamboMode = 7,
        Count = 8,
    };
};

} // namespace Korvel

ENGINE_ENUM_NAMES(Korvel::BonusManager::Bonus, "None", "Roller", "Protection", "Crowd", "StopTime", "Invincible",
                  "ChargeAuto", "RamboMode", "Count");
