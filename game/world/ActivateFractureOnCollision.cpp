/*
 * When the chosen object enters the zone, this object's own colliders become triggers, so they no
 * longer block it, and each child with a rigid body is freed and blown outwards from this object's
 * position.
 */
#include "game/world/ActivateFractureOnCollision.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace Korvel {

ENGINE_REGISTER(ActivateFractureOnCollision) {
    t.Field("collision", &ActivateFractureOnCollision::collision);
}

void ActivateFractureOnCollision::OnZoneEnter(Engine::Collider& other) {
    const Engine::SceneObject* breaker = collision.Get();
    if (!breaker || other.Owner() != breaker)
        return;
    // A second entry blows the pieces apart again: the object stays breakable.
    for (Engine::Collider* own : Owner()->GetComponents<Engine::Collider>())
        own->SetTrigger(true);
    const Engine::Vec3 centre = Owner()->Position();
    for (Engine::SceneObject* piece : Owner()->Children()) {
        Engine::RigidBody* body = piece->GetComponent<Engine::RigidBody>();
        if (!body)
            continue;
        // Kinematic mode must end first, as a kinematic body does not respond to forces.
        body->SetKinematic(false);
        body->AddExplosionForce(STRENGTH, centre, RADIUS);
    }
}

} // namespace Korvel
