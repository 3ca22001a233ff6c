/*
 * Resolves a collider to its own Bullet object or its body's, and tells whether it is a dynamic
 * solid.
 */
#include "engine/physics/bullet/PhysicsRecords.h"

namespace Engine {

btCollisionObject* ColliderRecord::BulletObject() const {
    if (object)
        return object.get();
    if (body && body->inWorld && !trigger)
        return body->rigid.get();
    return nullptr;
}

bool ColliderRecord::IsDynamicSolid() const {
    return !trigger && body && !body->kinematic;
}

} // namespace Engine
