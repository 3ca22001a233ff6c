#pragma once

#include "engine/core/Math.h"

namespace Engine {
class SceneObject;
} // namespace Engine

namespace Korvel {

/// The throw of an obstacle that the invincible hero runs into or that a bullet strikes: the obstacle leaves its
/// animation, stops blocking the hero, and flies away from the hero and upwards with a spin.
struct KnockAway {
    static constexpr float TORQUE = 1000.0f; ///< newton-metres about x and y, for one step
    static constexpr float FORCE = 3000.0f;  ///< newtons along the throw, for one step
    static constexpr float RISE = 0.5f;      ///< the throw's vertical part, before FORCE scales it

    /// Throws `obstacle` away from `hero` (the hero's object, whose own collider stops touching the obstacle's):
    /// disables the clip players and animation controllers on the obstacle and its ancestors, gives it a rigid body
    /// when it has none, shakes the registered camera and pushes the body once.
    static void Hit(Engine::SceneObject& obstacle, Engine::SceneObject& hero);
};

} // namespace Korvel
