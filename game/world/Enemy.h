#pragma once

#include "engine/core/Math.h"
#include "foundation/ZOBehaviour.h"

#include <vector>

namespace Engine {
class AnimationController;
class Collider;
class RigidBody;
class SceneObject;
struct Collision;
} // namespace Engine

namespace Korvel {

/// A sword-carrying runner placed on a course: it stands until the run starts, then runs straight ahead until it
/// meets an obstacle, where it drops its sword and falls as a ragdoll. What it does to the hero comes from its tags.
class Enemy : public ZOBehaviour {
    ENGINE_COMPONENT(Enemy, ZOBehaviour)
public:
    /// Objects with this name are parts of the sword model: their colliders keep their state and need no body.
    static constexpr const char* SWORD_PART = "Katana_LODA";

    float speed = 0;                           ///< world units per second
    Engine::Handle<Engine::Collider> col;      ///< the body collider, live while the enemy stands
    Engine::Handle<Engine::SceneObject> sword; ///< held in the hand, with a mesh collider and a body of its own

    /// Standing (`isRagdoll` false) or fallen; `distance` is the push direction of the fall (its height unused).
    void DoRagdoll(bool isRagdoll, Engine::Vec3 distance);
    /// The fall: the sword drops into the course and the enemy is pushed away from what it hit (`collision`), or
    /// sideways in an obstacle zone (`collision` null).
    void touchObstacle(const Engine::Collision* collision);

    // Run-time state, read by dumps and tests.
    const std::vector<Engine::Handle<Engine::Collider>>& RagdollColliders() const { return _ragdollCollider; }
    Engine::RigidBody* Body() const { return _rb.Get(); }
    Engine::AnimationController* Anim() const { return _anim.Get(); }
    /// True when the content was found broken at the first run: the enemy then does nothing at all.
    bool IsInert() const { return _inert; }

protected:
    void OnFirstRun() override;
    void OnFrame() override;
    void OnCollisionBegin(const Engine::Collision& collision) override;
    void OnZoneEnter(Engine::Collider& other) override;

private:
    /// Logs one error naming the broken piece and returns false when the hierarchy breaks the content's rules.
    bool CheckContent();

    std::vector<Engine::Handle<Engine::Collider>> _ragdollCollider;
    Engine::Handle<Engine::RigidBody> _rb;
    Engine::Handle<Engine::AnimationController> _anim;
    bool _inert = false;
};

} // namespace Korvel
