#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneFile.h"
#include "engine/render/Material.h"
#include "game/flow/Game.h"
#include "game/flow/Movable.h"

#include <vector>

namespace Engine {
class AnimationController;
class Collider;
class ParticleSystem;
class RigidBody;
class SceneObject;
class SkinnedMeshRenderer;
struct Collision;
} // namespace Engine

namespace Korvel {

class AnimationEventPlayer;
class Character;

/// The hero: part of each level course, dressed in the chosen character, launched when the game enters Playing,
/// then running straight ahead by itself at a throttle that the player's hold on time sets.
class Player : public Movable {
    ENGINE_COMPONENT(Player, Movable)
public:
    static constexpr float SPEEDMAX = 1.0f; ///< upper limit of the throttle
    static constexpr float ACC_MAX = 2.5f;  ///< speed factor at a full ChargeAuto charge

    bool deltaplane = false;                                ///< the course is flown on a hang-glider
    bool swim = false;                                      ///< the course is swum
    std::vector<Engine::Handle<Engine::SceneObject>> clone; ///< the ally copies made at launch
    Engine::AssetRef<Engine::TemplateAsset> shield;         ///< the Protection bubble shown around the hero
    Engine::AssetRef<Engine::TemplateAsset> FxInvincible;   ///< the fire of the Invincible bonus
    Engine::AssetRef<Engine::TemplateAsset> FxChargeAuto;   ///< the aura of the ChargeAuto bonus
    Engine::AssetRef<Engine::TemplateAsset> shieldPouf;     ///< the burst left where the shield breaks
    Engine::AssetRef<Engine::TemplateAsset> helmetPouf;     ///< the burst left where the helmet breaks
    Engine::AssetRef<Engine::Material> FireSkin;            ///< the skin's material under the Invincible bonus

    Engine::Handle<Character> character;                  ///< the skin instance worn now
    Engine::Handle<Engine::AnimationController> heroAnim; ///< the controller that animates the hero
    Engine::Handle<Engine::RigidBody> rb;                 ///< the hero's own body
    float slideValue = 0;                                 ///< the time gauge's value as the hero last took it, 0..1
    int nbClone = 0;                                      ///< ally copies still standing
    bool isPaused = false;                                ///< time is stopped: the player holds the time control
    bool touchSomething = false; ///< the hero is not driving itself (hit, fallen, won or beaten)
    bool win = false;
    bool lose = false;

    /// Builds the skin instance from the chosen character and takes afresh everything that depends on it (the
    /// ragdoll list, the controller, the effects holder). At the first run and after the shop changes the skin.
    void InitCharacter();

    // The bonuses of this run; set before the launch by the bonus application, never cleared.
    void SetProtection() { _isProtected = true; }
    void SetRoller() { _isRoller = true; }
    void SetStopTime() { _isStopTime = true; }
    void SetAllies() { _isAllies = true; }
    void SetInvincible() { _isInvincible = true; }
    void SetChargeAuto() { _isChargeAuto = true; }
    void SetRamboMode() { _isRamboMode = true; }
    bool GetIsProtected() const { return _isProtected; }
    bool GetIsRoller() const { return _isRoller; }
    bool GetIsStopTime() const { return _isStopTime; }
    bool GetIsAllies() const { return _isAllies; }
    bool GetIsInvincible() const { return _isInvincible; }
    bool GetIsChargeAuto() const { return _isChargeAuto; }
    bool GetIsRamboMode() const { return _isRamboMode; }

    /// Drags every ragdoll bone but the head in water (`inWater`) or lets them go.
    void RagdollInWater(bool inWater);
    /// The fall: the time slider goes, the camera shakes, the hero becomes a ragdoll pushed away from what it hit
    /// (`collision`), or sideways in a deadly zone (`collision` null).
    void AnimationLose(const Engine::Collision* collision);
    /// The demon reached the finish first: the hero stops driving itself and plays its defeat.
    void DemonWin();
    /// The finish: the time slider goes, the hero stops driving itself and plays its victory.
    void AnimationWin();
    /// A blow that a bonus absorbs: the shield or the helmet breaks, the hero is pushed and reacts, and drives
    /// itself again when its hit clip hands the run back (AnimationEventPlayer::RunAgain).
    void AnimationGetHit(const Engine::Collision* collision);

    // Run-time state, read by dumps and tests.
    float Speed() const { return _speed; }
    float MoveForward() const { return _moveForward; }
    float Acceleration() const { return _acceleration; }
    float Charge() const { return _a; }
    AnimationEventPlayer* EffectsHolder() const;
    const std::vector<Engine::Handle<Engine::Collider>>& RagdollColliders() const { return _ragdollCollider; }
    Engine::SceneObject* ShieldInstance() const;
    Engine::SceneObject* ChargeFx() const;

protected:
    /// Registers the hero when its object is named exactly "Player" (copies carry a copy marker, so they never
    /// take over); the base's registry scan is not run.
    void OnCreate() override;
    void OnFirstRun() override;
    void OnFrame() override;
    void OnEndOfFrame() override;
    void OnPhysicsStep() override;
    void OnDestroyNotQuitting() override;

private:
    void Launch(Game::States states);
    void MakeClones();
    void DoRagdoll(bool isRagdoll, Engine::Vec3 distance);

    Engine::Handle<AnimationEventPlayer> _animEventPlayer;
    Engine::Handle<Engine::SkinnedMeshRenderer> skin;
    Engine::Handle<Engine::SceneObject> _stockFx;
    Engine::Handle<Engine::SceneObject> _shieldInstance;
    Engine::Handle<Engine::Collider> _characterCollider;
    std::vector<Engine::Handle<Engine::Collider>> _ragdollCollider;
    float _speed = 0;
    float _moveForward = 0;
    float _acceleration = 1;
    float _a = 0;
    bool _isProtected = false;
    bool _isRoller = false;
    bool _isStopTime = false;
    bool _isAllies = false;
    bool _isInvincible = false;
    bool _isChargeAuto = false;
    bool _isRamboMode = false;
};

} // namespace Korvel
