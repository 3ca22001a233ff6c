/*
 * Carries the choice stored in BonusManager over to the hero when the game enters Playing. The
 * game's state event calls Launch, which copies the choice into the flags and then calls the
 * hero's setter for each bonus that is set. The flags also serve as read-only values for
 * inspection.
 */
#include "game/bonus/BonusBehaviour.h"

#include "game/bonus/BonusManager.h"
#include "game/hero/Player.h"

namespace Korvel {

ENGINE_REGISTER(BonusBehaviour) {
    t.ReadOnly("_roller", &BonusBehaviour::HasRoller)
        .ReadOnly("_protection", &BonusBehaviour::HasProtection)
        .ReadOnly("_allies", &BonusBehaviour::HasCrowd)
        .ReadOnly("_stopTime", &BonusBehaviour::HasStopTime)
        .ReadOnly("_invincible", &BonusBehaviour::HasInvincible)
        .ReadOnly("_chargeAuto", &BonusBehaviour::HasChargeAuto)
        .ReadOnly("_ramboMode", &BonusBehaviour::HasRamboMode)
        .Method("SetBonusesBehaviours", &BonusBehaviour::SetBonusesBehaviours);
}

void BonusBehaviour::OnFirstRun() {
    // First in line: the hero of each new course subscribes after this, and its launch reads what this sets.
    if (Game* g = game())
        g->onStateChanged.AddFirst(this, &BonusBehaviour::Launch);
}

// The game may outlive this component, and its event must not keep a handler that points to a
// destroyed object.
void BonusBehaviour::OnDestroyNotQuitting() {
    if (Game* g = game())
        g->onStateChanged.Remove(this, &BonusBehaviour::Launch);
}

void BonusBehaviour::Launch(Game::States state) {
    if (state == Game::States::Playing)
        SetBonusesBehaviours();
}

// Flags are assigned whether chosen or not, so a bonus from an earlier run drops back to false.
// The hero's setters are called just for chosen bonuses and nothing here switches one off, so this
// relies on a hero that starts without them.
void BonusBehaviour::SetBonusesBehaviours() {
    using Bonus = BonusManager::Bonus;
    const Game* g = game();
    const BonusManager* bonuses = g ? g->bonusManager.Get() : nullptr;
    // With no game or no manager every bonus reads as not chosen.
    const auto chosen = [&](Bonus b) { return bonuses && bonuses->GetBonus(b); };
    _roller = chosen(Bonus::Roller);
    _protection = chosen(Bonus::Protection);
    _allies = chosen(Bonus::Crowd);
    _stopTime = chosen(Bonus::StopTime);
    _invincible = chosen(Bonus::Invincible);
    _chargeAuto = chosen(Bonus::ChargeAuto);
    _ramboMode = chosen(Bonus::RamboMode);
    // The flags are already up to date at this point, even if there is no hero to receive them.
    Player* hero = player();
    if (!hero)
        return;
    if (_protection)
        hero->SetProtection();
    if (_roller)
        hero->SetRoller();
    if (_stopTime)
        hero->SetStopTime();
    if (_allies)
        hero->SetAllies();
    if (_invincible)
        hero->SetInvincible();
    if (_chargeAuto)
        hero->SetChargeAuto();
    if (_ramboMode)
        hero->SetRamboMode();
}

} // namespace Korvel
