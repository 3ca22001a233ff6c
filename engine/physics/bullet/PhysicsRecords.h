#pragma once

// The world's own bookkeeping for bodies and colliders; included only by the physics sources.

#include "engine/core/Math.h"
#include "engine/physics/bullet/HierarchyChain.h"

#include <bit>
#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class Collider;
class CollisionFilter;
class Joint;
class RigidBody;
class SceneObject;
struct BodyRecord;

/// What a Bullet collision object stands for; kept in its user index, its record in its user pointer.
enum class ObjectKind : int { None = 0, Body = 1, StaticSolid = 2, Zone = 3 };

/// What the world reads off a top-level object each step: its local transform and its layer.
struct ObjectState {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    int layer = -1; ///< -1 until first read, so that the first comparison fails

    /// Bit for bit: equal states make every comparison of their parts come out equal.
    bool SameBits(const ObjectState& o) const {
        // All the differences folded into one word, in registers: a byte comparison through memory stalls on the
        // stores that made the state.
        const auto d = [](float a, float b) { return std::bit_cast<uint32_t>(a) ^ std::bit_cast<uint32_t>(b); };
        return (d(position.x, o.position.x) | d(position.y, o.position.y) | d(position.z, o.position.z) |
                d(rotation.x, o.rotation.x) | d(rotation.y, o.rotation.y) | d(rotation.z, o.rotation.z) |
                d(rotation.w, o.rotation.w) | d(scale.x, o.scale.x) | d(scale.y, o.scale.y) | d(scale.z, o.scale.z) |
                static_cast<uint32_t>(layer ^ o.layer)) == 0;
    }
};

/// One collider in the world. Static solids and zones have a Bullet object of their own; the solids of a body are
/// its shape, or children of its compound.
struct ColliderRecord {
    Collider* collider = nullptr; ///< nullptr once the collider has left the world
    SceneObject* owner = nullptr; ///< the collider's object, read each step without going through the component
    const CollisionFilter* filter = nullptr;
    uint32_t id = 0;
    BodyRecord* body = nullptr; ///< the body it belongs to; nullptr when static
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; ///< static solids (a kinematic btRigidBody) and zones
    int childIndex = -1;                       ///< in the body's compound; -1 when it is the body's whole shape
    bool trigger = false;
    int layer = 0;
    Vec3 center;
    Vec3 builtScale;
    Pose lastPose; ///< own object: world placement given to Bullet; compound child: placement in the body
    HierarchyChain chain;
    bool dirty = true;    ///< attachment or shape to rebuild before the next step
    bool invalid = false; ///< values rejected; stays out until they change
    bool direct = false;  ///< the whole shape of its body: checked with the body
    int64_t movedAt = -1; ///< step in which a static solid last moved
    bool removed = false;
    bool touched = false; ///< rebuilt in this pass; its pairs are filtered again
    ObjectState seen;     ///< top-level loose colliders: the object as last read, with nothing found to rebuild

    btCollisionObject* BulletObject() const;
    bool IsDynamicSolid() const;
};

/// One rigid body in the world.
struct BodyRecord {
    RigidBody* component = nullptr; ///< nullptr once the body has left the world
    SceneObject* owner = nullptr;
    uint32_t id = 0;
    uint32_t scan = 0; ///< index in the world's per-step scan
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> solids; ///< in compound child order (by collider id)
    ColliderRecord* direct = nullptr;    ///< the one solid that is the body's whole shape
    HierarchyChain chain;
    int depth = 0;
    Pose lastPose; ///< the object's placement last given to Bullet or read back from it
    /// Bullet's frame for the body (at its centre of mass, along its principal axes) in its object's placement;
    /// Bullet places the body at the object's placement × centre.
    btTransform centre = btTransform::getIdentity();
    btTransform inverseCentre = btTransform::getIdentity();
    btVector3 inertiaPerKilogram{1.0f / 6, 1.0f / 6, 1.0f / 6}; ///< principal moments about the centre
    bool offCentre = false;          ///< the centre is not the object's origin: placements are converted
    bool recentred = false;          ///< the centre moved in this pass: joints take their frames again
    int64_t movedAt = -1;            ///< step in which a kinematic body last moved
    int64_t awakeAt = -1;            ///< step in which a dynamic body was last awake as the step began
    Vec3 preStepVelocity;            ///< its velocity then
    Vec3 pendingTorqueImpulse;       ///< given before the body had its shape (and so its inertia)
    Vec3 pendingAngularAcceleration; ///< radians per second², applied over the next step
    bool kinematic = false;          ///< as built
    bool inWorld = false;
    bool built = false;
    bool dirty = true;
    bool removed = false;
};

/// One joint in the world, and the Bullet constraint it made, if any.
struct JointRecord {
    Joint* joint = nullptr;    ///< nullptr once the joint has left the world
    BodyRecord* own = nullptr; ///< the bodies the constraint joins; nullptr while there is none
    BodyRecord* connected = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    btTransform rest;     ///< the own body's placement in the connected one's when first joined
    uint32_t restOwn = 0; ///< the ids of the bodies `rest` was taken from; 0 before
    uint32_t restConnected = 0;
    bool inWorld = false; ///< the constraint is in the Bullet world: it holds
    bool dirty = true;    ///< values changed: the constraint is made again
    bool removed = false;
    bool reported = false; ///< its error was logged; quiet until its values change
    bool joined = false;   ///< it once joined two bodies, so that losing one of them is no content error
};

/// What the world reads of every body every step, one cache line each: a resting world streams through these and
/// the objects' transforms, and visits a body's record only when something happened to it.
struct alignas(64) BodyScan {
    SceneObject* owner = nullptr;
    BodyRecord* record = nullptr;
    /// Position and rotation: the record's last placement. Scale and layer: those the body's direct solid was built
    /// with, or the object's as last read when it has none or they were found equal.
    ObjectState seen;
    // One byte of flags, so that the scan keeps to its cache line.
    bool shallow : 1 = false; ///< a top-level object: its placement is its local transform
    bool kinematic : 1 = false;
    bool compound : 1 = false;
    bool awake : 1 = false;  ///< may be awake: every waking sets it, the end of a step corrects it
    bool moving : 1 = false; ///< a kinematic body that moved in the last step read
};
static_assert(sizeof(BodyScan) == 64, "a body's scan fills one cache line");

inline btVector3 ToBullet(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBullet(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion ToBullet(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBullet(const btQuaternion& q) {
    return Quat{static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
                static_cast<float>(q.w())}
        .Normalized();
}
inline btTransform ToBullet(const Pose& p) {
    return btTransform(ToBullet(p.rotation), ToBullet(p.position));
}

/// Where Bullet places `body` while its object stands at `pose`.
inline btTransform BodyTransform(const BodyRecord& body, const Pose& pose) {
    return body.offCentre ? ToBullet(pose) * body.centre : ToBullet(pose);
}
/// Where the object of `body` stands while Bullet places the body at `t`.
inline btTransform ObjectTransform(const BodyRecord& body, const btTransform& t) {
    return body.offCentre ? t * body.inverseCentre : t;
}

} // namespace Engine
