/*
 * Turns the demon's contacts into calls on the EnemyDemon of the same object, chosen by the tag of
 * what was touched. The demon is looked up once at the first run, and without it the callbacks do
 * nothing. Solid contacts can only fell it; zones can also make it win or switch its water ragdoll
 * on and off.
 */
#include "game/world/ContactEnemy.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/world/EnemyDemon.h"

namespace Korvel {

ENGINE_REGISTER(ContactEnemy) {
    t.ReadOnly("_enemyDemon", &ContactEnemy::Demon);
}

namespace {

constexpr const char* TAG_DIE_INSTANT = "DieInstant";
constexpr const char* TAG_OBSTACLE = "Obstacle";
constexpr const char* TAG_BULLET = "Bullet";
constexpr const char* TAG_WATER = "Water";
constexpr const char* TAG_FINISH = "Finish";

} // namespace

Engine::Handle<EnemyDemon> ContactEnemy::Demon() const {
    return _enemyDemon;
}

void ContactEnemy::OnFirstRun() {
    _enemyDemon.Reset(Owner()->GetComponent<EnemyDemon>());
}

void ContactEnemy::OnCollisionBegin(const Engine::Collision& collision) {
    EnemyDemon* demon = _enemyDemon.Get();
    const Engine::SceneObject* hit = collision.object;
    if (!demon || !hit)
        return;
    // The contact is handed on here, while the zone callback has no collision to give and passes
    // null.
    if (hit->CompareTag(TAG_DIE_INSTANT))
        demon->AnimationLose(&collision);
    if (hit->CompareTag(TAG_OBSTACLE) || hit->CompareTag(TAG_BULLET))
        demon->AnimationLose(&collision);
}

void ContactEnemy::OnZoneEnter(Engine::Collider& other) {
    EnemyDemon* demon = _enemyDemon.Get();
    const Engine::SceneObject& zone = *other.Owner();
    if (!demon)
        return;
    // A bullet's zone does nothing here: only a bullet body that strikes the demon fells it.
    if (zone.CompareTag(TAG_DIE_INSTANT))
        demon->AnimationLose(nullptr);
    if (zone.CompareTag(TAG_OBSTACLE))
        demon->AnimationLose(nullptr);
    if (zone.CompareTag(TAG_FINISH))
        demon->AnimationWin();
    // Entering water counts only if an animation controller is found; leaving it passes false
    // without that test.
    if (zone.CompareTag(TAG_WATER) && Owner()->GetComponentInChildren<Engine::AnimationController>(true))
        demon->RagdollInWater(true);
}

void ContactEnemy::OnZoneExit(Engine::Collider& other) {
    if (other.Owner()->CompareTag(TAG_WATER))
        if (EnemyDemon* demon = _enemyDemon.Get())
            demon->RagdollInWater(false);
}

} // namespace Korvel
