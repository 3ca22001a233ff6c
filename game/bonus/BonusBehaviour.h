#pragma once

#include "game/flow/Game.h"

namespace Korvel {

/// Turns the chosen bonuses into the hero's flags as a run starts. Its handler of the game's state change runs
/// before every other, so that the freshly built hero finds its flags set when its own launch reads them.
class BonusBehaviour : public ZOBehaviour {
    ENGINE_COMPONENT(BonusBehaviour, ZOBehaviour)
public:
    /// Acts on Playing only.
    void Launch(Game::States state);
    /// Reads the chosen bonuses into the flags and sets each chosen one on the hero.
    void SetBonusesBehaviours();

    bool HasRoller() const { return _roller; }
    bool HasProtection() const { return _protection; }
    bool HasCrowd() const { return _allies; }
    bool HasStopTime() const { return _stopTime; }
    bool HasInvincible() const { return _invincible; }
    bool HasChargeAuto() const { return _chargeAuto; }
    bool HasRamboMode() const { return _ramboMode; }

protected:
    void OnFirstRun() override;
    void OnDestroyNotQuitting() override;

private:
    bool _roller = false;
    bool _protection = false;
    bool _allies = false;
    bool _stopTime = false;
    bool _invincible = false;
    bool _chargeAuto = false;
    bool _ramboMode = false;
};

} // namespace Korvel
