#pragma once

#include "engine/core/Math.h"

#include <array>

namespace Engine {

class Collider;
class RigidBody;
class SceneObject;

/// One point where two colliders touch, in world space.
struct ContactPoint {
    Vec3 point;           ///< midway between the two surfaces, world units
    Vec3 normal;          ///< unit length, pointing from the other collider towards the receiver
    float separation = 0; ///< gap between the surfaces, world units; negative while they overlap, and up to
                          ///< the contact distance (see PhysicsWorld) when they are about to meet
};

/// What a behaviour receives when one of its colliders starts touching a solid collider (OnCollisionBegin).
/// The pointers stay valid for the duration of the hook only; keep Handles to hold on to them.
struct Collision {
    static constexpr int MAX_POINTS = 4;

    Collider* collider = nullptr;     ///< the other collider
    SceneObject* object = nullptr;    ///< the other collider's object
    RigidBody* body = nullptr;        ///< the other collider's body; nullptr when that collider is static
    Collider* thisCollider = nullptr; ///< the receiver's own collider in this contact
    /// Velocity of the other collider's body relative to the receiver's (other − own), in world units per second,
    /// as they moved into the step that began the contact. Static colliders count their transform's motion.
    Vec3 relativeVelocity;
    int pointCount = 0; ///< 1..MAX_POINTS
    std::array<ContactPoint, MAX_POINTS> points{};
};

} // namespace Engine
