#pragma once

#include "foundation/ZOBehaviour.h"

namespace Engine {
class SceneObject;
} // namespace Engine

namespace Korvel {

/// A fired bullet: every obstacle it touches is knocked out of the course, as the invincible hero would knock it.
/// It flies on until its gun's timer destroys it.
class Bullet : public ZOBehaviour {
    ENGINE_COMPONENT(Bullet, ZOBehaviour)
public:
    /// Throws `obstacle` away from the registered hero; does nothing while no hero is registered.
    void HitObjectInvincible(Engine::SceneObject& obstacle);

protected:
    void OnCollisionBegin(const Engine::Collision& collision) override;
    void OnZoneEnter(Engine::Collider& other) override;
};

} // namespace Korvel
