/*
 * Stores the choice as one bool per enum value, with the value itself as the index. Access by
 * value goes through InRange first, so a bad number, for example one cast from an int, is logged
 * instead of reaching past the array.
 */
#include "game/bonus/BonusManager.h"

#include "engine/core/Log.h"

#include <string>
#include <vector>

namespace Korvel {

ENGINE_REGISTER(BonusManager) {
    t.ReadOnly("chosen", &BonusManager::Chosen).Method("ResetBonuses", &BonusManager::ResetBonuses);
}

// Count is the array's size and not a bonus, so 8 is refused while None, value 0, has a valid
// slot.
bool BonusManager::InRange(Bonus bonus) {
    const int i = static_cast<int>(bonus);
    if (i >= 0 && i < static_cast<int>(Bonus::Count))
        return true;
    Engine::Log::Error("BonusManager: no bonus has the value " + std::to_string(i));
    return false;
}

bool BonusManager::GetBonus(Bonus bonus) const {
    return InRange(bonus) && _bonusList[static_cast<size_t>(bonus)];
}

void BonusManager::SetBonus(Bonus bonus) {
    if (InRange(bonus))
        _bonusList[static_cast<size_t>(bonus)] = true;
}

std::vector<std::string> BonusManager::Chosen() const {
    std::vector<std::string> names;
    const auto& all = Engine::EnumNames<Bonus>::NAMES;
    for (size_t i = 0; i < _bonusList.size(); ++i)
        if (_bonusList[i])
            names.emplace_back(all[i]);
    return names;
}

void BonusManager::ResetBonuses() {
    _bonusList.fill(false);
}

// With Roller (1) and StopTime (4) chosen, the pass at 1 fills prevBonus and the pass at 4 fills
// prevBonus2 and stops. With Roller alone, prevBonus2 keeps what the caller passed in.
bool BonusManager::HasBonus(Bonus& prevBonus, Bonus& prevBonus2) const {
    // A chosen None is passed over by itself: it leaves prevBonus at None.
    for (size_t i = 0; i < _bonusList.size(); ++i) {
        if (!_bonusList[i])
            continue;
        if (prevBonus != Bonus::None) {
            prevBonus2 = static_cast<Bonus>(i);
            return true;
        }
        prevBonus = static_cast<Bonus>(i);
    }
    return prevBonus != Bonus::None;
}

} // namespace Korvel
