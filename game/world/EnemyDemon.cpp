/*
 * Races a rival along the course while the game is in Playing and ends its run by a win or a
 * ragdoll fall. The first run checks the hierarchy, copies the course mode from the hero and then
 * stands the demon up. After that OnFrame mirrors the hero's pause and feeds the animation,
 * OnEndOfFrame eases the throttle, and OnPhysicsStep passes throttle and charge to RunnerPace to
 * move the body. AnimationWin and AnimationLose both set touchSomething, which stops that drive. A
 * failed check sets _inert, and the frame, physics and outcome methods then return at once.
 */
#include "game/world/EnemyDemon.h"

#include "engine/anim/AnimationController.h"
#include "engine/anim/LookAtConstraint.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "game/flow/Game.h"
#include "game/hero/AnimationEventPlayer.h"
#include "game/hero/Cam.h"
#include "game/hero/CameraShake.h"
#include "game/hero/Player.h"
#include "game/hero/Ragdoll.h"
#include "game/hero/RunnerPace.h"

#include <string>

namespace Korvel {

ENGINE_REGISTER(EnemyDemon) {
    t.Field("deltaplane", &EnemyDemon::deltaplane)
        .Field("swim", &EnemyDemon::swim)
        .Field("_animEventPlayer", &EnemyDemon::_animEventPlayer)
        .Field("enemyAnim", &EnemyDemon::enemyAnim)
        .Field("rb", &EnemyDemon::rb)
        .Field("isPaused", &EnemyDemon::isPaused)
        .Field("touchSomething", &EnemyDemon::touchSomething)
        .Field("KillHim", &EnemyDemon::KillHim)
        .ReadOnly("_characterCollider", &EnemyDemon::CharacterCollider)
        .ReadOnly("_speed", &EnemyDemon::Speed)
        .ReadOnly("_moveForward", &EnemyDemon::MoveForward)
        .ReadOnly("_acceleration", &EnemyDemon::Acceleration)
        .ReadOnly("_a", &EnemyDemon::Charge)
        .ReadOnly("_start", &EnemyDemon::Started)
        .ReadOnly("_inert", &EnemyDemon::IsInert)
        .Method("AnimationWin", &EnemyDemon::AnimationWin);
}

namespace {

constexpr float BASE_SPEED = 5.0f;
constexpr float WATER_DRAG = 10.0f;

void SetActive(Engine::SceneObject* object, bool active) {
    if (object)
        object->SetActive(active);
}

// Switches the whole object that carries the component, not just the component, so its children go
// with it. An empty handle is skipped.
template <class T> void SetActive(const Engine::Handle<T>& component, bool active) {
    if (T* c = component.Get())
        c->Owner()->SetActive(active);
}

// The match is by name alone, which is why CheckContent insists on the name of the demon's object.
// DoRagdoll passes this function on as the test for the collider that is not a bone.
bool IsOwnObject(const Engine::Collider& c) {
    return c.Owner()->Name() == EnemyDemon::OWN_OBJECT;
}

} // namespace

bool EnemyDemon::CheckContent() const {
    const Engine::SceneObject* self = Owner();
    const std::string path = Engine::PathOf(self);
    if (self->Name() != OWN_OBJECT) {
        Engine::Log::Error("EnemyDemon '" + path + "' is not named \"" + OWN_OBJECT +
                           "\", so its own collider would count as a bone; it stays inert");
        return false;
    }
    if (!self->GetComponent<Engine::RigidBody>()) {
        Engine::Log::Error("EnemyDemon '" + path + "' has no rigid body of its own; it stays inert");
        return false;
    }
    // Each flag is or-ed with its earlier value, so a bone once found stays found whatever
    // colliders come after it.
    bool head = false, hips = false;
    for (const Engine::Collider* c : self->GetComponentsInChildren<Engine::Collider>(true)) {
        const Engine::SceneObject* bone = c->Owner();
        if (IsOwnObject(*c))
            continue;
        if (!bone->GetComponent<Engine::RigidBody>()) {
            Engine::Log::Error("EnemyDemon '" + path + "': the collider on '" + Engine::PathOf(bone) +
                               "' has no rigid body; the demon stays inert");
            return false;
        }
        head = head || bone->Name() == Ragdoll::HEAD;
        hips = hips || bone->Name() == Ragdoll::HIPS;
    }
    for (const auto& [found, bone] : {std::pair{head, Ragdoll::HEAD}, std::pair{hips, Ragdoll::HIPS}}) {
        if (!found) {
            Engine::Log::Error("EnemyDemon '" + path + "' has no ragdoll bone named '" + bone + "'; it stays inert");
            return false;
        }
    }
    return true;
}

void EnemyDemon::OnFirstRun() {
    // A broken hierarchy would stop the set-up or the fall half-way; better one error and a demon that never runs.
    if (!CheckContent()) {
        _inert = true;
        return;
    }
    ConstraintLookCam();
    _speed = BASE_SPEED;
    // The mode must be copied before InitCharacter, which hands it to the animation and picks the
    // body constraints by it. Without a hero the registered field values stay in force.
    if (const Player* hero = player()) {
        deltaplane = hero->deltaplane;
        swim = hero->swim;
    }
    rb.Reset(Owner()->GetComponent<Engine::RigidBody>());
    _characterCollider.Reset(Owner()->GetComponent<Engine::Collider>());
    // The demon starts at full throttle, 1.0, and does not have to build up speed from zero.
    _moveForward = SPEEDMAX;
    InitCharacter();
}

void EnemyDemon::ConstraintLookCam() {
    const Engine::Canvas* marker = KillHim.Get();
    Engine::LookAtConstraint* look = marker ? marker->Owner()->GetComponent<Engine::LookAtConstraint>() : nullptr;
    if (!look)
        return;
    Engine::Log::Debug("EnemyDemon: the marker's look-at constraint on '" + Engine::PathOf(look->Owner()) +
                       "' follows the camera");
    const Cam* rig = cam();
    const Engine::Camera* camera = rig ? rig->zoCamera.Get() : nullptr;
    // Each source is read, given a new transform and written back, so whatever else it holds is
    // kept. If the rig or the camera is missing, its source is left with a null transform.
    Engine::LookAtConstraint::Source rigSource = look->GetSource(0);
    Engine::LookAtConstraint::Source cameraSource = look->GetSource(1);
    rigSource.transform.Reset(rig ? rig->Owner() : nullptr);
    cameraSource.transform.Reset(camera ? camera->Owner() : nullptr);
    look->SetSource(0, rigSource);
    look->SetSource(1, cameraSource);
}

void EnemyDemon::InitCharacter() {
    if (_inert)
        return;
    enemyAnim.Reset(Owner()->GetComponentInChildren<Engine::AnimationController>());
    // The engine has no cloth simulation, so no collider of the hierarchy is left out.
    _ragdollCollider.clear();
    // The list also takes in the demon's own collider, so code that walks it for bones has to
    // leave that one out with IsOwnObject.
    for (Engine::Collider* c : Owner()->GetComponentsInChildren<Engine::Collider>(true))
        _ragdollCollider.emplace_back(c);
    DoRagdoll(false, Engine::Vec3::Zero());
    if (Engine::AnimationController* anim = enemyAnim.Get()) {
        anim->SetBool("Deltaplane", deltaplane);
        anim->SetBool("Swim", swim);
    }
    AnimationEventPlayer* holder = _animEventPlayer.Get();
    if (holder)
        SetActive(holder->deltaplaneObject.Get(), deltaplane);
    // Gliding and swimming have no running feet, so the run particles go off, and the body takes
    // the constraints that RunnerPace keeps for these two modes.
    if (deltaplane || swim) {
        if (holder)
            SetActive(holder->psRun, false);
        if (Engine::RigidBody* body = rb.Get())
            body->SetConstraints(RunnerPace::FLAT_CONSTRAINTS);
    }
}

void EnemyDemon::OnFrame() {
    if (_inert)
        return;
    const Game* g = game();
    const Player* hero = player();
    Engine::AnimationController* anim = enemyAnim.Get();
    // _start makes this a one-time step: the trigger and the rollers are set on the first frame
    // seen in Playing, and a later return to Playing does not repeat them.
    if (!_start && g && g->state() == Game::States::Playing) {
        _start = true;
        if (anim)
            anim->SetTrigger("Start");
        if (hero && hero->GetIsRoller()) {
            if (anim)
                anim->SetBool("Roller", true);
            // Both rollers are switched together; a list with fewer than two entries is left
            // alone, which keeps the two indexes in range.
            if (const AnimationEventPlayer* holder = _animEventPlayer.Get(); holder && holder->roller.size() >= 2) {
                SetActive(holder->roller[0].Get(), true);
                SetActive(holder->roller[1].Get(), true);
            }
        }
    }
    if (hero)
        isPaused = hero->isPaused;
    // Maps the charge onto a speed factor between 1 and ACC_MAX: a charge of 0 gives 1, 0.5 gives
    // 1 + 1.5 * 0.5 = 1.75, and 1 gives 2.5.
    _acceleration = 1 + (ACC_MAX - 1) * _a;
    if (!anim)
        return;
    // Throttle and charge add up to the playback rate, and the same sum goes into "Run". Full
    // throttle with half a charge gives 1.5; with both at zero the animation stands still.
    anim->speed = _a + _moveForward;
    anim->SetFloat("Run", anim->speed);
    if (const Engine::RigidBody* body = rb.Get())
        anim->SetFloat("Fall", body->Velocity().y);
}

void EnemyDemon::OnEndOfFrame() {
    if (_inert)
        return;
    // The pause flag used here is the one OnFrame copied from the hero, so holding time slows the
    // demon by the same switch.
    RunnerPace::EaseThrottle(_moveForward, _a, isPaused, SPEEDMAX, GetTime().DeltaTime());
}

void EnemyDemon::OnPhysicsStep() {
    const Game* g = game();
    Engine::RigidBody* body = rb.Get();
    // A demon that has won or fallen is no longer driven, and its velocity is left to the physics
    // or to the ragdoll.
    if (_inert || !body || !g || g->state() != Game::States::Playing || touchSomething)
        return;
    const Player* hero = player();
    RunnerPace::Step step;
    // The direction is taken afresh at each step, so a turned demon runs its new way from the next
    // step on.
    step.forward = Owner()->Forward();
    step.speed = _speed;
    step.moveForward = _moveForward;
    step.acceleration = _acceleration;
    step.roller = hero && hero->GetIsRoller();
    step.chargeAuto = hero && hero->GetIsChargeAuto();
    step.deltaplane = deltaplane;
    step.swim = swim;
    step.paused = isPaused;
    RunnerPace::Drive(*body, step, _a, _animEventPlayer.Get(), GetTime().DeltaTime());
}

void EnemyDemon::DoRagdoll(bool isRagdoll, Engine::Vec3 distance) {
    if (_inert)
        return;
    // The first run checked that every bone has a body, so the switch never stops half-way.
    Ragdoll::SwitchBones(_ragdollCollider, IsOwnObject, rb.Get(), isRagdoll, distance);
    SetActive(KillHim, !isRagdoll);
    Engine::Collider* mine = _characterCollider.Get();
    if (isRagdoll) {
        const Player* hero = player();
        Engine::Collider* heroCollider = hero ? hero->Owner()->GetComponent<Engine::Collider>() : nullptr;
        // The hero is excluded from contact with the demon's collider and with every bone, so a
        // body lying on the course cannot block or trip it. Without a hero, or a collider on it,
        // there is no pair to exclude.
        if (heroCollider) {
            auto& physics = GetScene().System<Engine::PhysicsWorld>();
            if (mine)
                physics.IgnoreCollision(*heroCollider, *mine);
            for (const auto& handle : _ragdollCollider)
                if (Engine::Collider* c = handle.Get())
                    physics.IgnoreCollision(*heroCollider, *c);
        }
    }
    if (mine)
        mine->SetEnabled(!isRagdoll);
    if (Engine::AnimationController* anim = enemyAnim.Get())
        anim->SetEnabled(!isRagdoll);
}

void EnemyDemon::RagdollInWater(bool inWater) {
    if (_inert)
        return;
    for (const auto& handle : _ragdollCollider) {
        const Engine::Collider* c = handle.Get();
        // The head is left out, so the drag of 10 holds back the other bones only. Leaving the
        // water writes 0, whatever drag a bone had before.
        if (!c || IsOwnObject(*c) || c->Owner()->Name() == Ragdoll::HEAD)
            continue;
        if (Engine::RigidBody* bone = c->Owner()->GetComponent<Engine::RigidBody>())
            bone->SetDrag(inWater ? WATER_DRAG : 0.0f);
    }
}

void EnemyDemon::AnimationLose(const Engine::Collision* collision) {
    if (_inert)
        return;
    Cam::ShakeImpact();
    // The push is computed while the body is still in its running state, because DoRagdoll below
    // changes that state.
    const Engine::Vec3 push = Ragdoll::FallPush(*Owner(), collision, rb.Get());
    isPaused = false;
    touchSomething = true;
    DoRagdoll(true, push);
}

void EnemyDemon::AnimationWin() {
    if (_inert)
        return;
    Player* hero = player();
    // Second at the line beats nobody: a hero that has already won keeps its victory.
    if (hero && !hero->win) {
        // The lose flag is set before DemonWin is called, so the hero's reaction already finds
        // itself beaten.
        hero->lose = true;
        hero->DemonWin();
    }
    touchSomething = true;
    if (Engine::AnimationController* anim = enemyAnim.Get())
        anim->SetTrigger("Victory");
    if (!hero || !hero->win) {
        // The wait gives the victory animation time to show: a win at 10 s of game time leads to
        // Lose at 12 s. The game is looked up when the wait ends, so one that has gone by then is
        // skipped.
        InvokeCallback(LOSE_DELAY, [this] {
            if (Game* g = game())
                g->SetState(Game::States::Lose);
        });
    }
}

} // namespace Korvel
