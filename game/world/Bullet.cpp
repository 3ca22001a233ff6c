/*
 * Solid contacts and zone entries lead to the same result: whatever is tagged Obstacle goes to
 * KnockAway::Hit together with the hero's object. The bullet itself is left unchanged by the hit.
 */
#include "game/world/Bullet.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/hero/KnockAway.h"
#include "game/hero/Player.h"

namespace Korvel {

ENGINE_REGISTER(Bullet) {}

namespace {

constexpr const char* BULLET_OBSTACLE_TAG = "Obstacle";

} // namespace

void Bullet::HitObjectInvincible(Engine::SceneObject& obstacle) {
    if (Player* hero = player())
        KnockAway::Hit(obstacle, *hero->Owner());
}

void Bullet::OnCollisionBegin(const Engine::Collision& collision) {
    // The pointer is tested first, since a contact without an object has no tag to compare.
    if (collision.object && collision.object->CompareTag(BULLET_OBSTACLE_TAG))
        HitObjectInvincible(*collision.object);
}

void Bullet::OnZoneEnter(Engine::Collider& other) {
    if (other.Owner()->CompareTag(BULLET_OBSTACLE_TAG))
        HitObjectInvincible(*other.Owner());
}

} // namespace Korvel
