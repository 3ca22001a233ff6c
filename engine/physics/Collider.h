#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace Engine {

struct ColliderRecord;
class PhysicsWorld;
class RigidBody;

/// A collision shape on a scene object: solid, or a zone (trigger) that reports what enters and leaves it
/// without pushing anything. Base of BoxCollider, SphereCollider, CapsuleCollider and ConvexMeshCollider.
///
/// Membership: the collider is in its scene's PhysicsWorld while it is enabled on an object active in the
/// hierarchy. It joins (OnEnable) and leaves (OnDisable, which destruction also runs) at the start of the next physics
/// step, so that a handler may switch colliders on and off freely; template copies join on their own creation.
///
/// Body: the collider belongs to the RigidBody on its own object or, failing that, to the nearest ancestor's
/// (several colliders of one body form a compound and never collide with each other). Without a body in its
/// ancestry the collider is static: it follows its object each step when scripts or clip animations move it and
/// pushes dynamic bodies as a moving kinematic body would. Re-parenting and adding or removing bodies are seen
/// at the next step and rebuild the compounds.
///
/// Size: the shape is scaled by the object's world (lossy) scale; `Center` is in the object's local space.
/// Values that cannot make a shape are logged once and keep the collider out of the world until they change.
class Collider : public Behaviour {
    ENGINE_COMPONENT(Collider, Behaviour)
public:
    enum class Shape { Box, Sphere, Capsule, ConvexMesh };
    virtual Shape GetShape() const = 0;

    /// A zone (trigger) reports entering and leaving (OnZoneEnter, OnZoneExit) and never pushes; false by default.
    bool IsTrigger() const { return _trigger; }
    void SetTrigger(bool trigger);
    /// Centre of the shape in the object's local space, world units before scale; zero by default.
    Vec3 Center() const { return _center; }
    void SetCenter(Vec3 center);

    /// The body this collider belongs to: the enabled RigidBody on its object or its nearest ancestor with one;
    /// nullptr when static.
    RigidBody* AttachedBody() const;
    /// True while the collider takes part in the physics (joined, with valid values).
    bool IsInWorld() const;

    void DumpState(Json& out) const override;

protected:
    Collider() = default;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;
    /// Subclasses call this when a value of their shape changed; the shape is rebuilt at the next step.
    void ShapeChanged();
    /// Logs that a value of the shape was rejected, naming the object.
    void RejectValue(const char* what) const;

private:
    friend class BulletWorld;
    friend class PhysicsWorld;

    PhysicsWorld* _world = nullptr;
    ColliderRecord* _record = nullptr;
    uint32_t _physicsId = 0; ///< names the collider in ignored pairs and contacts; 0 until first needed
    bool _trigger = false;
    Vec3 _center;
};

} // namespace Engine
