#pragma once

#include "game/flow/Movable.h"

namespace Korvel {

/// The hero: part of each level course, launched when the game enters Playing.
class Player : public Movable {
    ENGINE_COMPONENT(Player, Movable)
public:
    float slideValue = 0;        ///< the time gauge's value as the hero last took it, 0..1
    bool touchSomething = false; ///< the hero is not driving itself (hit, fallen, won or beaten)

protected:
    /// Registers the hero when its object is named exactly "Player" (copies carry a copy marker, so they never
    /// take over); the base's registry scan is not run.
    void OnCreate() override;
};

} // namespace Korvel
