/*
 * Strips the hero's own components from a copy made by Player::MakeClones, then makes it follow.
 * Each frame it takes over the hero's animation speed and victory, and each physics step the
 * hero's velocity. A fall, started by ContactPlayer::cloneDie or by the copy's own contact with an
 * obstacle, goes through DoRagdoll, which also updates the crowd list and count kept on the
 * Player.
 */
#include "game/hero/Clone.h"

#include "engine/anim/AnimationController.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/hero/Cam.h"
#include "game/hero/CameraShake.h"
#include "game/hero/ContactPlayer.h"
#include "game/hero/Player.h"
#include "game/hero/Ragdoll.h"

#include <string>

namespace Korvel {

ENGINE_REGISTER(Clone) {
    t.Field("anim", &Clone::anim);
}

namespace {

constexpr int COPY_LAYER = 8;
constexpr const char* COPY_OBSTACLE = "Obstacle";

} // namespace

void Clone::OnFirstRun() {
    Engine::Scene& scene = GetScene();
    Engine::SceneObject& self = *Owner();
    scene.System<Engine::PhysicsWorld>().SetLayerCollision(COPY_LAYER, COPY_LAYER, false);
    _colClone.Reset(self.GetComponent<Engine::Collider>());
    // The copy is made from the hero's whole object and brings these components along; a
    // ContactPlayer left here would apply the hero's death rules to the copy's contacts.
    if (Player* own = self.GetComponent<Player>())
        scene.Destroy(own);
    if (Engine::AudioListener* ears = self.GetComponent<Engine::AudioListener>())
        scene.Destroy(ears);
    if (ContactPlayer* rules = self.GetComponent<ContactPlayer>())
        scene.Destroy(rules);
    _rb.Reset(self.GetComponent<Engine::RigidBody>());
    // A kinematic body would ignore the velocity that OnPhysicsStep sets.
    if (Engine::RigidBody* body = _rb.Get())
        body->SetKinematic(false);
    _ragdollCollider.clear();
    for (Engine::Collider* c : self.GetComponentsInChildren<Engine::Collider>(true))
        _ragdollCollider.emplace_back(c);
    anim.Reset(self.GetComponentInChildren<Engine::AnimationController>(true));
    if (Engine::AnimationController* a = anim.Get()) {
        a->SetTrigger("Start");
        _psR.Reset(a->Owner()->GetComponentInChildren<Engine::ParticleSystem>(true));
    }
    if (Engine::ParticleSystem* ps = _psR.Get())
        ps->Owner()->SetActive(false);
}

void Clone::OnFrame() {
    const Player* hero = player();
    Engine::AnimationController* a = anim.Get();
    if (!hero || !a)
        return;
    if (const Engine::AnimationController* heroAnim = hero->heroAnim.Get())
        a->speed = heroAnim->speed;
    // The hero's win flag stays set after the finish, so _cloneWin limits the trigger to one
    // firing.
    if (hero->win && !_cloneWin) {
        _cloneWin = true;
        a->SetTrigger("Victory");
    }
}

void Clone::OnPhysicsStep() {
    const Player* hero = player();
    const Engine::RigidBody* heroBody = hero ? hero->rb.Get() : nullptr;
    // The vertical part is copied too, so the copy rises and falls with the hero.
    if (Engine::RigidBody* body = _rb.Get(); body && heroBody)
        body->SetVelocity(heroBody->Velocity());
}

void Clone::DoRagdoll(bool isRagdoll, Engine::Vec3 distance) {
    if (Player* hero = player()) {
        // Count and list shrink together: 6 of 6 becomes 5 of 5. ContactPlayer::cloneDie uses
        // their difference as an index.
        --hero->nbClone;
        // The entry that moves into a removed one's place is not examined: names are unique among the copies.
        auto& list = hero->clone;
        for (size_t i = 0; i < list.size(); ++i) {
            const Engine::SceneObject* entry = list[i].Get();
            if (entry && entry->Name() == Owner()->Name())
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    const auto ownCollider = [this](const Engine::Collider& c) { return c.Owner() == Owner(); };
    // When the bones are not switched, the collider and the controller keep their state too.
    if (!Ragdoll::SwitchBones(_ragdollCollider, ownCollider, _rb.Get(), isRagdoll, distance))
        return;
    if (Engine::Collider* mine = _colClone.Get())
        mine->SetEnabled(!isRagdoll);
    if (Engine::AnimationController* a = anim.Get())
        a->SetEnabled(!isRagdoll);
}

void Clone::OnCollisionBegin(const Engine::Collision& collision) {
    Engine::SceneObject* hit = collision.object;
    const Player* hero = player();
    if (!hit || !hit->CompareTag(COPY_OBSTACLE) || !hero)
        return;
    // Points from the obstacle to the hero: hero at z 8 and obstacle at z 10 give (0, 0, -1).
    const Engine::Vec3 d = (hero->Owner()->Position() - hit->Position()).Normalized();
    Cam::ShakeImpact();
    DoRagdoll(true, d);
}

void Clone::OnZoneEnter(Engine::Collider& other) {
    if (!other.Owner()->CompareTag(COPY_OBSTACLE))
        return;
    Cam::ShakeImpact();
    DoRagdoll(true, Engine::Vec3::Zero());
}

} // namespace Korvel
