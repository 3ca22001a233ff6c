/*
 * Holds the hero's state for a run and turns it into motion, animation and effects. OnFirstRun
 * dresses the hero and subscribes Launch, which attaches the active bonuses when the game enters
 * Playing. From then on OnEndOfFrame eases the throttle according to isPaused, OnFrame derives the
 * acceleration and animation speed from it, and OnPhysicsStep hands both to RunnerPace::Drive. The
 * reactions to hits, death and victory set touchSomething, which suspends that drive until
 * AnimationEventPlayer::RunAgain clears it.
 */
#include "game/hero/Player.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Slider.h"
#include "game/flow/Character.h"
#include "game/flow/Map.h"
#include "game/flow/ResourcesManager.h"
#include "game/hero/AnimationEventPlayer.h"
#include "game/hero/Cam.h"
#include "game/hero/CameraShake.h"
#include "game/hero/Clone.h"
#include "game/hero/Ragdoll.h"
#include "game/hero/RunnerPace.h"
#include "game/menus/MenuGame.h"

#include <algorithm>
#include <string>

namespace Korvel {

ENGINE_REGISTER(Player) {
    t.Field("deltaplane", &Player::deltaplane)
        .Field("swim", &Player::swim)
        .Field("clone", &Player::clone)
        .Field("shield", &Player::shield)
        .Field("FxInvincible", &Player::FxInvincible)
        .Field("FxChargeAuto", &Player::FxChargeAuto)
        .Field("shieldPouf", &Player::shieldPouf)
        .Field("helmetPouf", &Player::helmetPouf)
        .Field("FireSkin", &Player::FireSkin)
        .Field("character", &Player::character)
        .Field("heroAnim", &Player::heroAnim)
        .Field("rb", &Player::rb)
        .Field("slideValue", &Player::slideValue)
        .Field("nbClone", &Player::nbClone)
        .Field("isPaused", &Player::isPaused)
        .Field("touchSomething", &Player::touchSomething)
        .Field("win", &Player::win)
        .Field("lose", &Player::lose)
        .ReadOnly("_speed", &Player::Speed)
        .ReadOnly("_moveForward", &Player::MoveForward)
        .ReadOnly("_acceleration", &Player::Acceleration)
        .ReadOnly("_a", &Player::Charge)
        .ReadOnly("_isProtected", &Player::GetIsProtected)
        .ReadOnly("_isRoller", &Player::GetIsRoller)
        .ReadOnly("_isStopTime", &Player::GetIsStopTime)
        .ReadOnly("_isAllies", &Player::GetIsAllies)
        .ReadOnly("_isInvincible", &Player::GetIsInvincible)
        .ReadOnly("_isChargeAuto", &Player::GetIsChargeAuto)
        .ReadOnly("_isRamboMode", &Player::GetIsRamboMode)
        .Method("InitCharacter", &Player::InitCharacter)
        .Method("SetProtection", &Player::SetProtection)
        .Method("SetRoller", &Player::SetRoller)
        .Method("SetStopTime", &Player::SetStopTime)
        .Method("SetAllies", &Player::SetAllies)
        .Method("SetInvincible", &Player::SetInvincible)
        .Method("SetChargeAuto", &Player::SetChargeAuto)
        .Method("SetRamboMode", &Player::SetRamboMode)
        .Method("DemonWin", &Player::DemonWin)
        .Method("AnimationWin", &Player::AnimationWin);
}

namespace {

constexpr int CROWD = 6;
// The same layer as COPY_LAYER in Clone.cpp; both files switch off its collisions with itself, so
// the two values have to change together.
constexpr int HERO_LAYER = 8;
constexpr float HELMET_BURST_SECONDS = 3.0f;
// Registration in OnCreate, DoRagdoll and RagdollInWater all recognise the hero's own object by
// this exact name. Renaming the object in the scene without changing this breaks all three.
const char* const OWN_OBJECT = "Player";

MenuGame* Screen(const Game* g) {
    return g ? g->menuGame.Get() : nullptr;
}

void SetActive(Engine::SceneObject* object, bool active) {
    if (object)
        object->SetActive(active);
}

// Switches the whole object that carries the component, not just the component.
template <class T> void SetActive(const Engine::Handle<T>& component, bool active) {
    if (T* c = component.Get())
        c->Owner()->SetActive(active);
}

} // namespace

AnimationEventPlayer* Player::EffectsHolder() const {
    return _animEventPlayer.Get();
}

Engine::SceneObject* Player::ShieldInstance() const {
    return _shieldInstance.Get();
}

Engine::SceneObject* Player::ChargeFx() const {
    return _stockFx.Get();
}

void Player::OnCreate() {
    if (Owner()->Name() == OWN_OBJECT)
        PLAYER.Reset(this);
}

void Player::OnFirstRun() {
    Game* g = game();
    MenuGame* screen = Screen(g);
    _speed = 5;
    // Starting from the gauge's own value keeps the first paused frame from being taken for a
    // drag.
    if (const Engine::Slider* gauge = screen ? screen->Gauge.Get() : nullptr)
        slideValue = gauge->Value();
    if (Map* map = g ? g->map() : nullptr)
        map->PlayAnimation();
    // Body and collider have to be known before InitCharacter, which passes them through DoRagdoll
    // and sets the body's constraints.
    rb.Reset(Owner()->GetComponent<Engine::RigidBody>());
    _characterCollider.Reset(Owner()->GetComponent<Engine::Collider>());
    _moveForward = SPEEDMAX;
    if (g)
        g->onStateChanged.Add(this, &Player::Launch);
    InitCharacter();
}

void Player::OnDestroyNotQuitting() {
    // Without this the game would go on calling Launch on a destroyed hero.
    if (Game* g = game())
        g->onStateChanged.Remove(this, &Player::Launch);
}

// Replaces the skin and then takes afresh whatever is found inside it: the controller, the bone
// colliders and the effects holder. When there is no chosen character, the old skin is still
// removed and the hero stays without one.
void Player::InitCharacter() {
    Engine::Scene& scene = GetScene();
    if (Character* old = character.Get()) {
        // At once, so that the searches below never find the old skin.
        scene.DestroyImmediate(old->Owner());
    }
    character.Reset();
    Character* chosen = resourcesManager() ? resourcesManager()->GetCharacter() : nullptr;
    if (!chosen)
        return;
    // Dressed where the hero stands: a skin left at the world origin would run apart from the hero's body on a
    // course that starts the hero anywhere else.
    Engine::SceneObject* worn =
        scene.Instantiate(*chosen->Owner(), nullptr, Owner()->Position(), Engine::Quat::Identity());
    worn->SetParent(Owner(), true);
    character.Reset(worn->GetComponent<Character>());

    heroAnim.Reset(Owner()->GetComponentInChildren<Engine::AnimationController>());
    _ragdollCollider.clear();
    // The list holds the hero's own collider as well as those of the skin; DoRagdoll tells them
    // apart by object name.
    for (Engine::Collider* c : Owner()->GetComponentsInChildren<Engine::Collider>(true))
        _ragdollCollider.emplace_back(c);
    // Puts the new skin into its running state. It works on the controller and the collider list,
    // so both have to be renewed before this call.
    DoRagdoll(false, Engine::Vec3::Zero());
    if (Engine::AnimationController* anim = heroAnim.Get()) {
        // The new skin brings a new controller, so the movement modes have to be set on it again.
        anim->SetBool("Deltaplane", deltaplane);
        anim->SetBool("Swim", swim);
    }
    _animEventPlayer.Reset(Owner()->GetComponentInChildren<AnimationEventPlayer>());
    AnimationEventPlayer* holder = _animEventPlayer.Get();
    if (!holder)
        return;
    SetActive(holder->deltaplaneObject.Get(), deltaplane);
    if (deltaplane || swim) {
        // Neither a glider nor a swimmer touches the ground, so the running dust is hidden.
        SetActive(holder->psRun, false);
        if (Engine::RigidBody* body = rb.Get())
            body->SetConstraints(RunnerPace::FLAT_CONSTRAINTS);
    }
}

// Reads the bonus flags once, at the change to Playing; a bonus that needs an attachment has to be
// set before that. Other state changes are ignored.
void Player::Launch(Game::States states) {
    if (states != Game::States::Playing)
        return;
    MenuGame* screen = Screen(game());
    if (screen) {
        SetActive(screen->sliderTime.Get(), true);
        screen->SettingEventsHandle();
        if (screen->state)
            screen->HandleAnimation();
    }
    Engine::AnimationController* anim = heroAnim.Get();
    if (anim)
        anim->SetTrigger("Start");

    Engine::Scene& scene = GetScene();
    Engine::SceneObject& self = *Owner();
    const Engine::Quat tipped = Engine::Quat::Euler(-90, 0, 0);
    AnimationEventPlayer* holder = _animEventPlayer.Get();
    if (!holder)
        return;
    if (_isChargeAuto) {
        if (FxChargeAuto && FxChargeAuto->Root()) {
            Engine::SceneObject* fx = scene.Instantiate(*FxChargeAuto->Root(), &self, self.Position(), tipped);
            fx->SetLocalPosition({0, 0.5f, 0});
            // Kept so that AnimationGetHit can hide the effect when the charge is lost.
            _stockFx.Reset(fx);
        }
        SetActive(holder->helmet.Get(), true);
    } else {
        SetActive(holder->helmet.Get(), false);
    }
    if (_isInvincible) {
        if (anim) {
            anim->SetBool("Invincible", true);
            // Looked up below the controller's object, so the fire material goes on the skin being
            // worn now.
            skin.Reset(anim->Owner()->GetComponentInChildren<Engine::SkinnedMeshRenderer>());
        }
        if (Engine::SkinnedMeshRenderer* body = skin.Get())
            body->SetMaterial(FireSkin);
        if (FxInvincible && FxInvincible->Root())
            scene.Instantiate(*FxInvincible->Root(), &self, self.Position(), tipped);
    }
    if (_isRoller) {
        if (anim)
            anim->SetBool("Roller", true);
        if (holder->roller.size() < 2)
            return;
        SetActive(holder->roller[0].Get(), true);
        SetActive(holder->roller[1].Get(), true);
    }
    if (_isRamboMode) {
        if (anim)
            anim->SetBool("Riffle", true);
        SetActive(holder->Canon.Get(), true);
    }
    // The copies are made after the attachments above, so they carry the same ones; the shield comes after them,
    // so they have none.
    if (_isAllies)
        MakeClones();
    if (_isProtected && shield && shield->Root()) {
        // On foot the shield is centred 1 unit above the hero's origin; with the glider it sits on
        // the origin itself.
        const Engine::Vec3 at = self.Position() + Engine::Vec3{0, deltaplane ? 0.0f : 1.0f, 0};
        _shieldInstance.Reset(scene.Instantiate(*shield->Root(), &self, at, Engine::Quat::Identity()));
    }
}

// Builds the crowd from the hero's object as it stands, one unit apart in a line behind it. The
// copies go under the course, not under the hero, so they move by their own bodies.
void Player::MakeClones() {
    Engine::Scene& scene = GetScene();
    Engine::SceneObject& self = *Owner();
    Map* map = game() ? game()->map() : nullptr;
    Engine::SceneObject* course = map ? map->Owner() : nullptr;
    nbClone = CROWD;
    clone.clear();
    for (int i = 1; i <= nbClone; ++i) {
        // With the hero at z 10 facing along +z, copy 3 starts at z 7.
        const Engine::Vec3 at = self.Position() - self.Forward() * static_cast<float>(i);
        // The copy's creation runs under its copy marker, so that it never registers as the hero.
        Engine::SceneObject* copy = scene.Instantiate(self, course, at, Engine::Quat::Identity());
        // Clone::DoRagdoll finds its own list entry by name, so the number must keep each name
        // different.
        copy->SetName("Clone" + std::to_string(i));
        copy->SetRotation(self.Rotation());
        // Appended from nearest to farthest; ContactPlayer::cloneDie relies on the front being the
        // nearest.
        clone.emplace_back(copy);
        copy->AddComponent<Clone>();
        // Otherwise the copy would steer itself as a second hero.
        if (Player* own = copy->GetComponent<Player>())
            scene.Destroy(own);
        if (auto* anim = copy->GetComponentInChildren<Engine::AnimationController>()) {
            anim->SetBool("Deltaplane", deltaplane);
            anim->SetBool("Swim", swim);
        }
        // Hero and copies run close together and would push one another off course if this layer
        // collided with itself.
        scene.System<Engine::PhysicsWorld>().SetLayerCollision(HERO_LAYER, HERO_LAYER, false);
    }
}

void Player::OnFrame() {
    // Runs from 1 at _a 0 to ACC_MAX at _a 1, in a straight line between.
    _acceleration = 1 + (ACC_MAX - 1) * _a;
    Engine::AnimationController* anim = heroAnim.Get();
    if (!anim)
        return;
    // Clone::OnFrame copies this speed, so the crowd's legs keep time with the hero's.
    anim->speed = _a + _moveForward;
    anim->SetFloat("Run", anim->speed);
    if (const Engine::RigidBody* body = rb.Get())
        anim->SetFloat("Fall", body->Velocity().y);
}

// Runs the two sides of the time stop. While the hero runs, the camera eases back and the course
// plays by itself; while isPaused is set, the view widens and the course moves only when the gauge
// does.
void Player::OnEndOfFrame() {
    Game* g = game();
    MenuGame* screen = Screen(g);
    Map* map = g ? g->map() : nullptr;
    Cam* rig = cam();
    const Engine::Slider* gauge = screen ? screen->Gauge.Get() : nullptr;
    const float dt = GetTime().DeltaTime();
    const bool playing = g && g->state() == Game::States::Playing;

    if (playing && screen)
        screen->AppearDisappearTraits();
    if (!isPaused) {
        if (rig)
            rig->DecreaseEffectCam();
        RunnerPace::EaseThrottle(_moveForward, _a, false, SPEEDMAX, dt);
        if (playing && !win) {
            if (screen)
                screen->AnimationHandle();
            if (gauge)
                slideValue = gauge->Value();
            if (map) {
                // With this bonus the course stands still while the hero runs as well, and the
                // gauge is what moves it.
                if (_isStopTime)
                    map->StopAnimation();
                else
                    map->PlayAnimation();
            }
        } else if (map) {
            // Before the start, after the end and once the hero has won, the course is held still.
            map->StopAnimation();
        }
        return;
    }
    RunnerPace::EaseThrottle(_moveForward, _a, true, SPEEDMAX, dt);
    if (rig)
        rig->IncreaseEffectCam();
    // Without a gauge this equals slideValue, so a paused course simply stays stopped.
    const float held = gauge ? gauge->Value() : slideValue;
    // An exact comparison is enough, as an untouched gauge returns the same number. A drag from
    // 0.30 to 0.34 plays the course for this frame; if the finger then rests, the next frame finds
    // 0.34 twice and stops it.
    if (slideValue == held) {
        if (map)
            map->StopAnimation();
    } else {
        // Posed at the previous value first: the course follows the drag one frame behind.
        if (map)
            map->PlayAnimation();
        slideValue = held;
    }
}

void Player::OnPhysicsStep() {
    Engine::RigidBody* body = rb.Get();
    const Game* g = game();
    if (!body)
        return;
    if (!g || g->state() != Game::States::Playing || touchSomething) {
        // A dead hero loses its horizontal speed but keeps falling: (0, -4, 6) becomes (0, -4, 0),
        // or zero with the glider. After a hit that was survived the velocity is left alone, so
        // the push of AnimationGetHit can carry the hero.
        if (lose)
            body->SetVelocity({0, deltaplane ? 0.0f : body->Velocity().y, 0});
        return;
    }
    // Filled afresh for each physics step, so a change of pause or bonus acts from the next step
    // on.
    RunnerPace::Step step;
    step.forward = Owner()->Forward();
    step.speed = _speed;
    step.moveForward = _moveForward;
    step.acceleration = _acceleration;
    step.roller = _isRoller;
    step.chargeAuto = _isChargeAuto;
    step.deltaplane = deltaplane;
    step.swim = swim;
    step.paused = isPaused;
    RunnerPace::Drive(*body, step, _a, _animEventPlayer.Get(), GetTime().DeltaTime());
}

void Player::DoRagdoll(bool isRagdoll, Engine::Vec3 distance) {
    const auto ownCollider = [](const Engine::Collider& c) { return c.Owner()->Name() == OWN_OBJECT; };
    // A false result means that nothing was switched, and the hero's collider and controller are
    // then left as they are.
    if (!Ragdoll::SwitchBones(_ragdollCollider, ownCollider, rb.Get(), isRagdoll, distance))
        return;
    if (Engine::Collider* mine = _characterCollider.Get())
        mine->SetEnabled(!isRagdoll);
    // An enabled controller would go on posing the bones against the physics.
    if (Engine::AnimationController* anim = heroAnim.Get())
        anim->SetEnabled(!isRagdoll);
}

// Thickens or frees the motion of the limbs by their drag. The hero's own body is left out, so its
// run is not slowed, and so is the head.
void Player::RagdollInWater(bool inWater) {
    for (const auto& handle : _ragdollCollider) {
        Engine::Collider* c = handle.Get();
        if (!c)
            continue;
        const std::string& name = c->Owner()->Name();
        if (name == OWN_OBJECT || name == Ragdoll::HEAD)
            continue;
        if (Engine::RigidBody* bone = c->Owner()->GetComponent<Engine::RigidBody>())
            bone->SetDrag(inWater ? 10.0f : 0.0f);
    }
}

void Player::AnimationLose(const Engine::Collision* collision) {
    if (MenuGame* screen = Screen(game()))
        SetActive(screen->sliderTime.Get(), false);
    Cam::ShakeImpact();
    // Worked out before DoRagdoll changes the body it is read from.
    const Engine::Vec3 push = Ragdoll::FallPush(*Owner(), collision, rb.Get());
    // Ending the pause lets OnEndOfFrame bring the camera and throttle back while the hero falls.
    isPaused = false;
    touchSomething = true;
    DoRagdoll(true, push);
}

// The hero stays on its feet and plays its failure. As lose is not set here, OnPhysicsStep stops
// driving the body without braking it.
void Player::DemonWin() {
    isPaused = false;
    touchSomething = true;
    if (Engine::AnimationController* anim = heroAnim.Get())
        anim->SetTrigger("Fail");
}

void Player::AnimationWin() {
    if (MenuGame* screen = Screen(game()))
        SetActive(screen->sliderTime.Get(), false);
    isPaused = false;
    touchSomething = true;
    _a = 0;
    // Read in three places: OnEndOfFrame stops the course, each Clone starts its own victory, and
    // ContactPlayer::playerDie no longer schedules Lose.
    win = true;
    if (Engine::AnimationController* anim = heroAnim.Get())
        anim->SetTrigger("Victory");
}

// Shows the loss of the protection, then throws the hero clear of what it hit. When both bonuses
// are active, the shield is the one that goes.
void Player::AnimationGetHit(const Engine::Collision* collision) {
    Engine::Scene& scene = GetScene();
    Map* map = game() ? game()->map() : nullptr;
    Engine::SceneObject* course = map ? map->Owner() : nullptr;
    AnimationEventPlayer* holder = _animEventPlayer.Get();
    if (_isProtected) {
        SetActive(_shieldInstance.Get(), false);
        if (shieldPouf && shieldPouf->Root())
            scene.Instantiate(*shieldPouf->Root(), course, Owner()->Position(), Engine::Quat::Identity());
    } else if (_isChargeAuto) {
        SetActive(_stockFx.Get(), false);
        Engine::SceneObject* helmet = holder ? holder->helmet.Get() : nullptr;
        if (helmetPouf && helmetPouf->Root()) {
            // Read while the helmet is still shown, so that the burst appears where it was worn;
            // the helmet is hidden afterwards.
            const Engine::Vec3 at = helmet ? helmet->Position() : Owner()->Position();
            Engine::SceneObject* burst = scene.Instantiate(*helmetPouf->Root(), course, at, Engine::Quat::Identity());
            scene.Destroy(burst, HELMET_BURST_SECONDS);
        }
        SetActive(helmet, false);
    }
    // Suspends the drive, which would otherwise work against the push in the next physics step.
    touchSomething = true;
    Engine::RigidBody* body = rb.Get();
    if (body)
        body->SetVelocity(Engine::Vec3::Zero());
    const bool flat = deltaplane || swim;
    Engine::Vec3 push;
    Engine::AnimationController* anim = heroAnim.Get();
    if (collision) {
        // A solid obstacle throws the hero back: facing +z the push is (0, 150, -750), without the
        // upward part when gliding or swimming.
        push = -Owner()->Forward() * 750.0f + Engine::Vec3{0, flat ? 0.0f : 150.0f, 0};
        if (anim)
            anim->SetBool("Collision", true);
    } else {
        // A zone does not block the way, so the hero is carried on through it: facing +z the push
        // is (0, 50, 500).
        push = Owner()->Forward() * 500.0f + Engine::Vec3{0, flat ? 0.0f : 50.0f, 0};
        if (anim)
            anim->SetBool("Collision", false);
    }
    if (body)
        body->AddForce(push);
    // Fired after the Collision flag is set, so the controller already knows which kind of hit it
    // is.
    if (anim)
        anim->SetTrigger("hit");
    Cam::ShakeImpact();
}

} // namespace Korvel
