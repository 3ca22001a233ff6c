#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "foundation/ZOBehaviour.h"

#include <vector>

namespace Engine {
class AnimationController;
class Collider;
class ParticleSystem;
class RigidBody;
} // namespace Engine

namespace Korvel {

/// Turns a copy of the hero into an ally that runs behind it at its speed, celebrates its victory and falls in its
/// place when the hero's contact rules sacrifice it, or by itself when it runs into an obstacle.
class Clone : public ZOBehaviour {
    ENGINE_COMPONENT(Clone, ZOBehaviour)
public:
    Engine::Handle<Engine::AnimationController> anim; ///< the copy's controller, taken at its first run

    /// The copy falls (`isRagdoll`) pushed along `distance` on its head and hips, and leaves the hero's list and
    /// count of standing copies.
    void DoRagdoll(bool isRagdoll, Engine::Vec3 distance);

protected:
    void OnFirstRun() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnCollisionBegin(const Engine::Collision& collision) override;
    void OnZoneEnter(Engine::Collider& other) override;

private:
    Engine::Handle<Engine::RigidBody> _rb;
    std::vector<Engine::Handle<Engine::Collider>> _ragdollCollider;
    Engine::Handle<Engine::Collider> _colClone;
    Engine::Handle<Engine::ParticleSystem> _psR;
    bool _cloneWin = false;
};

} // namespace Korvel
