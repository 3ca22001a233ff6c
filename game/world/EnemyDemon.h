#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "foundation/ZOBehaviour.h"

#include <vector>

namespace Engine {
class AnimationController;
class Canvas;
class Collider;
class RigidBody;
class SceneObject;
struct Collision;
} // namespace Engine

namespace Korvel {

class AnimationEventPlayer;

/// The level's rival: it races the hero to the finish by the hero's own rules of speed (throttle, bonuses, the
/// player's hold on time), loses the run for the hero when it gets there first, and falls as a ragdoll when it runs
/// into something deadly or is shot. A marker over it faces the camera until it falls.
class EnemyDemon : public ZOBehaviour {
    ENGINE_COMPONENT(EnemyDemon, ZOBehaviour)
public:
    static constexpr float SPEEDMAX = 1.0f; ///< upper limit of the throttle
    static constexpr float ACC_MAX = 2.5f;  ///< speed factor at a full ChargeAuto charge
    /// Seconds of game time from the demon's win to Lose.
    static constexpr float LOSE_DELAY = 2.0f;
    /// The demon's own object goes by this name; its collider is not one of the ragdoll's bones.
    static constexpr const char* OWN_OBJECT = "EnemyDemon";

    bool deltaplane = false; ///< the course is flown on a hang-glider (the hero's, at the first run)
    bool swim = false;       ///< the course is swum (the hero's, at the first run)
    Engine::Handle<AnimationEventPlayer> _animEventPlayer; ///< the model's rollers, glider and particle effects
    Engine::Handle<Engine::AnimationController> enemyAnim;
    Engine::Handle<Engine::RigidBody> rb;
    bool isPaused = false;       ///< the player holds time stopped (the hero's, each frame)
    bool touchSomething = false; ///< won or fallen: the physics step no longer drives the demon
    /// The world-space marker over the demon, with a look-at constraint of two sources (the camera rig, the camera).
    Engine::Handle<Engine::Canvas> KillHim;

    /// Takes the controller and the ragdoll's colliders, stands the demon up and applies the course's mode.
    void InitCharacter();
    /// Points the marker's look-at constraint at the camera rig (source 0) and the camera (source 1).
    void ConstraintLookCam();
    /// Standing (`isRagdoll` false) or fallen; `distance` is the push direction of the fall (its height unused).
    void DoRagdoll(bool isRagdoll, Engine::Vec3 distance);
    /// Drags every ragdoll bone but the head in water (`inWater`) or lets them go.
    void RagdollInWater(bool inWater);
    /// The fall: the camera shakes and the demon becomes a ragdoll pushed away from what it hit (`collision`), or
    /// sideways in a deadly zone (`collision` null).
    void AnimationLose(const Engine::Collision* collision);
    /// The demon reached the finish first: the hero is beaten, and the run is lost 2 s later unless it has won.
    void AnimationWin();

    // Run-time state, read by dumps and tests.
    Engine::Handle<Engine::Collider> CharacterCollider() const { return _characterCollider; }
    const std::vector<Engine::Handle<Engine::Collider>>& RagdollColliders() const { return _ragdollCollider; }
    float Speed() const { return _speed; }
    float MoveForward() const { return _moveForward; }
    float Acceleration() const { return _acceleration; }
    float Charge() const { return _a; }
    bool Started() const { return _start; }
    /// True when the content was found broken at the first run: the demon then does nothing at all.
    bool IsInert() const { return _inert; }

protected:
    void OnFirstRun() override;
    void OnFrame() override;
    void OnEndOfFrame() override;
    void OnPhysicsStep() override;

private:
    /// Logs one error naming the broken piece and returns false when the hierarchy breaks the content's rules.
    bool CheckContent() const;

    Engine::Handle<Engine::Collider> _characterCollider;
    std::vector<Engine::Handle<Engine::Collider>> _ragdollCollider;
    float _speed = 0;
    float _moveForward = 0;
    float _acceleration = 1;
    float _a = 0;
    bool _start = false;
    bool _inert = false;
};

} // namespace Korvel
