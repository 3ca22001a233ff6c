#pragma once

#include "engine/core/TypeInfo.h"
#include "foundation/ZOBehaviour.h"

#include <array>
#include <string>
#include <vector>

namespace Korvel {

/// The bonuses a level can be played with, bought before a level with a rewarded ad and applied to the hero at its
/// launch, and the game-wide memory of those chosen for the coming run. It lives in memory only: a restart forgets
/// the choice.
class BonusManager : public ZOBehaviour {
    ENGINE_COMPONENT(BonusManager, ZOBehaviour)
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

    /// Whether `bonus` is chosen; a value outside None..RamboMode is reported once and reads as not chosen.
    bool GetBonus(Bonus bonus) const;
    /// Marks `bonus` as chosen; a value outside None..RamboMode is reported and ignored.
    void SetBonus(Bonus bonus);
    void ResetBonuses();
    /// Whether a bonus from Roller up is chosen. Both arguments are read and written: passed as None, they come back
    /// as the lowest chosen bonus and the second lowest (None when only one is chosen).
    bool HasBonus(Bonus& prevBonus, Bonus& prevBonus2) const;

    /// The names of the chosen bonuses, lowest value first, for dumps.
    std::vector<std::string> Chosen() const;

private:
    static bool InRange(Bonus bonus);

    std::array<bool, static_cast<size_t>(Bonus::Count)> _bonusList{};
};

} // namespace Korvel

ENGINE_ENUM_NAMES(Korvel::BonusManager::Bonus, "None", "Roller", "Protection", "Crowd", "StopTime", "Invincible",
                  "ChargeAuto", "RamboMode", "Count");
