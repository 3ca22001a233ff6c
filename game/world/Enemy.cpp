/*
 * Drives an enemy that runs along its own forward direction while the game is in Playing and
 * collapses when it meets an object tagged as an obstacle. The first run gathers the body, the
 * animation controller and the colliders, then checks them; a broken hierarchy sets the inert
 * flag, which turns the later callbacks into no-ops. Solid hits and zone entries both lead to
 * touchObstacle, which lets go of the sword and then calls DoRagdoll to hand the figure from the
 * animation to its bones.
 */
#include "game/world/Enemy.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/hero/Ragdoll.h"

#include <cstdio>
#include <string>

namespace Korvel {

ENGINE_REGISTER(Enemy) {
    t.Field("speed", &Enemy::speed)
        .Field("col", &Enemy::col)
        .Field("sword", &Enemy::sword)
        .ReadOnly("_inert", &Enemy::IsInert);
}

namespace {

constexpr const char* OBSTACLE = "Obstacle";

} // namespace

// _ragdollCollider has to be filled before this runs, since the bone check walks that list.
// Checking stops at the first broken piece, so one call logs at most one error.
bool Enemy::CheckContent() {
    const std::string self = Engine::PathOf(Owner());
    if (!Owner()->GetComponent<Engine::RigidBody>()) {
        Engine::Log::Error("Enemy '" + self + "' has no rigid body of its own; it stays inert");
        return false;
    }
    if (!sword.Get()) {
        Engine::Log::Error("Enemy '" + self + "' has no sword; it stays inert");
        return false;
    }
    for (const auto& handle : _ragdollCollider) {
        const Engine::SceneObject* bone = handle.Get()->Owner();
        // A sword part may lack a body because DoRagdoll exempts colliders of that name from the
        // bone switch.
        if (bone->Name() != SWORD_PART && !bone->GetComponent<Engine::RigidBody>()) {
            Engine::Log::Error("Enemy '" + self + "': the collider on '" + Engine::PathOf(bone) +
                               "' has no rigid body; the enemy stays inert");
            return false;
        }
    }
    return true;
}

void Enemy::OnFirstRun() {
    _rb.Reset(Owner()->GetComponent<Engine::RigidBody>());
    _anim.Reset(Owner()->GetComponentInChildren<Engine::AnimationController>(true));
    if (Engine::AnimationController* anim = _anim.Get())
        anim->SetBool("Run", false);
    _ragdollCollider.clear();
    for (Engine::Collider* c : Owner()->GetComponentsInChildren<Engine::Collider>(true))
        _ragdollCollider.emplace_back(c);
    // A broken hierarchy would stop the ragdoll switch half-way; better one error and an enemy that never moves.
    if (!CheckContent()) {
        _inert = true;
        return;
    }
    DoRagdoll(false, Engine::Vec3::Zero());
}

void Enemy::OnFrame() {
    const Game* g = game();
    if (_inert || !g || g->state() != Game::States::Playing)
        return;
    Engine::AnimationController* anim = _anim.Get();
    if (anim && !anim->GetBool("Run"))
        anim->SetBool("Run", true);
    const Engine::Vec3 run = Owner()->Forward().Normalized() * speed;
    if (Engine::Log::DebugEnabled()) {
        char line[96];
        std::snprintf(line, sizeof line, "Enemy run (%.3f, %.3f, %.3f)", run.x, run.y, run.z);
        Engine::Log::Debug(line);
    }
    // The vertical part is read back from the body, so gravity keeps acting on an enemy that runs
    // off an edge. With speed 6 and a forward of (0, 0, 1), a body falling at -2 gets (0, -2, 6).
    if (Engine::RigidBody* body = _rb.Get())
        body->SetVelocity({run.x, body->Velocity().y, run.z});
}

void Enemy::DoRagdoll(bool isRagdoll, Engine::Vec3 distance) {
    if (_inert)
        return;
    Engine::RigidBody* own = _rb.Get();
    // The first run checked that every bone but the sword's parts has a body.
    const auto swordPart = [](const Engine::Collider& c) { return c.Owner()->Name() == SWORD_PART; };
    Ragdoll::SwitchBones(_ragdollCollider, swordPart, own, isRagdoll, distance);
    if (Engine::Collider* body = col.Get())
        body->SetEnabled(!isRagdoll);
    // While fallen, the root body is kinematic and its collider is off, so the standing shape does
    // not compete with the bones.
    if (own)
        own->SetKinematic(isRagdoll);
    if (Engine::AnimationController* anim = _anim.Get())
        anim->SetEnabled(!isRagdoll);
}

void Enemy::touchObstacle(const Engine::Collision* collision) {
    if (_inert)
        return;
    if (Engine::SceneObject* blade = sword.Get()) {
        const Map* course = game() ? game()->map() : nullptr;
        blade->SetParent(course ? course->Owner() : nullptr, true);
        if (Engine::Collider* mesh = blade->GetComponent<Engine::Collider>())
            mesh->SetEnabled(true);
        if (Engine::RigidBody* body = blade->GetComponent<Engine::RigidBody>()) {
            body->SetUseGravity(true);
            body->SetKinematic(false);
        }
    }
    // The push is worked out before DoRagdoll is entered, so FallPush still sees the root body as
    // it was at the hit, not yet made kinematic by the fall.
    DoRagdoll(true, Ragdoll::FallPush(*Owner(), collision, _rb.Get()));
}

void Enemy::OnCollisionBegin(const Engine::Collision& collision) {
    if (collision.object && collision.object->CompareTag(OBSTACLE))
        touchObstacle(&collision);
}

void Enemy::OnZoneEnter(Engine::Collider& other) {
    if (other.Owner()->CompareTag(OBSTACLE))
        touchObstacle(nullptr);
}

} // namespace Korvel
