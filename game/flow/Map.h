#pragma once

#include "engine/core/Math.h"
#include "foundation/ZOBehaviour.h"

namespace Korvel {

/// The root of one level course: its settings and the run's coin count. Built by the game on every return home and
/// destroyed at the next.
class Map : public ZOBehaviour {
    ENGINE_COMPONENT(Map, ZOBehaviour)
public:
    float valuePositionGauge = 0;                ///< the time gauge's value when the course starts
    Engine::Color colorSky{0.5f, 0.5f, 0.5f, 1}; ///< sky tint and fog colour
    int nbCoins = 0;                             ///< coin balance during the run

    /// Counts one picked-up coin.
    void coinsPickup() { ++nbCoins; }
};

} // namespace Korvel
