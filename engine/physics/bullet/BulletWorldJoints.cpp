// Joints: their Bullet constraints, made once both bodies are in the world and dropped before either body goes.

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/bullet/BulletWorld.h"

#include <algorithm>

namespace Engine {

namespace {

// Solver passes over each joint's constraint per step; contacts keep the world's ten.
constexpr int JOINT_SOLVER_ITERATIONS = 30;

// Any unit vector perpendicular to `n` (a unit vector).
btVector3 Perpendicular(const btVector3& n) {
    const btVector3 other = std::abs(n.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
    return n.cross(other).normalized();
}

// The joint's frame in its own body: its origin at the anchor, and the axis where the Bullet constraint expects it
// (the hinge turns about Z, the cone twists about X and swings about Y and Z).
btTransform OwnFrame(const Joint& joint, Vec3 scale) {
    const btVector3 axis = ToBullet(joint.Axis()).normalized();
    btVector3 x, y, z;
    if (joint.GetKind() == Joint::Kind::Hinge) {
        z = axis;
        x = Perpendicular(z);
        y = z.cross(x);
    } else {
        x = axis;
        const btVector3 swing = ToBullet(static_cast<const ConeJoint&>(joint).SwingAxis());
        y = swing - x * x.dot(swing);
        // A swing axis along the twist axis names no direction; any perpendicular one serves.
        y = y.length2() > 1e-8f ? y.normalized() : Perpendicular(x);
        z = x.cross(y);
    }
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    return btTransform(basis, ToBullet(Scale(joint.Anchor(), scale)));
}

btScalar Radians(float degrees) {
    return btScalar(degrees) * SIMD_RADS_PER_DEG;
}

void WakeIfDynamic(BodyRecord* b) {
    if (b && !b->removed && !b->kinematic)
        b->rigid->activate(true);
}

} // namespace

void BulletWorld::AddJoint(Joint& joint) {
    if (joint._record)
        return;
    auto r = std::make_unique<JointRecord>();
    r->joint = &joint;
    joint._record = r.get();
    _joints.push_back(std::move(r));
    _changed = true;
}

void BulletWorld::RemoveJoint(Joint& joint) {
    JointRecord* r = joint._record;
    if (!r)
        return;
    r->joint = nullptr;
    r->removed = true;
    joint._record = nullptr;
    _changed = true;
}

void BulletWorld::JointChanged(Joint& joint) {
    if (JointRecord* r = joint._record) {
        r->dirty = true;
        r->reported = false;
        _changed = true;
    }
}

void BulletWorld::ReleaseJoints() {
    for (auto& j : _joints)
        if (j->constraint && (j->removed || j->dirty || j->own->removed || j->connected->removed))
            DropConstraint(*j);
    std::erase_if(_joints, [](const auto& j) { return j->removed; });
}

void BulletWorld::UpdateJoints() {
    for (auto& j : _joints)
        UpdateJoint(*j);
}

void BulletWorld::UpdateJoint(JointRecord& j) {
    const Joint& joint = *j.joint;
    const SceneObject& owner = *joint.Owner();
    const RigidBody* ownBody = owner.GetComponent<RigidBody>();
    const RigidBody* other = joint._connectedBody.Get();
    // A body that goes after the joint held is the game's doing, not a fault of the content.
    const char* error = nullptr;
    if (!ownBody && !j.joined)
        error = "its object has no RigidBody";
    else if (!other && !j.joined)
        error = "it has no connected body";
    else if (other && other == ownBody)
        error = "its connected body is its own body";
    if (error) {
        if (!j.reported)
            Log::Error(joint.Type().Name() + " on '" + PathOf(&owner) + "': " + error + "; it joins nothing");
        j.reported = true;
        DropConstraint(j);
        j.dirty = false;
        return;
    }
    BodyRecord* own = ownBody ? ownBody->_record : nullptr;
    BodyRecord* connected = other ? other->_record : nullptr;
    if (j.constraint && (j.own != own || j.connected != connected || own->recentred || connected->recentred))
        DropConstraint(j);
    j.dirty = false;
    if (!own || !connected || !own->inWorld || !connected->inWorld) {
        DropConstraint(j);
        return;
    }
    if (!j.constraint)
        MakeConstraint(j, *own, *connected);
    // Between two kinematic bodies the constraint could only fight the animation: it waits until one turns dynamic.
    const bool holds = !own->kinematic || !connected->kinematic;
    if (holds && !j.inWorld) {
        _world->addConstraint(j.constraint.get(), true);
        j.inWorld = true;
        WakeIfDynamic(own);
        WakeIfDynamic(connected);
    } else if (!holds && j.inWorld) {
        _world->removeConstraint(j.constraint.get());
        j.inWorld = false;
    }
}

void BulletWorld::MakeConstraint(JointRecord& j, BodyRecord& own, BodyRecord& connected) {
    const Joint& joint = *j.joint;
    // The rest pose is where the two bodies first stood together; a joint whose values change keeps it, so that
    // its angles still count from the same pose.
    // Both are kept in the objects' placements, which a change of either body's centre leaves alone.
    if (j.restOwn != own.id || j.restConnected != connected.id) {
        j.rest = ObjectTransform(connected, connected.rigid->getCenterOfMassTransform()).inverse() *
                 ObjectTransform(own, own.rigid->getCenterOfMassTransform());
        j.restOwn = own.id;
        j.restConnected = connected.id;
    }
    const btTransform anchor = OwnFrame(joint, own.chain.LossyScale());
    // Bullet reads the frames in the bodies' own, which sit at their centres of mass.
    const btTransform frameOwn = own.inverseCentre * anchor;
    const btTransform frameConnected = connected.inverseCentre * j.rest * anchor;
    if (joint.GetKind() == Joint::Kind::Hinge) {
        const auto& hinge = static_cast<const HingeJoint&>(joint);
        auto c = std::make_unique<btHingeConstraint>(*connected.rigid, *own.rigid, frameConnected, frameOwn, false);
        // Bullet measures the connected body against this one; the joint's angles are this one's against it.
        c->setLimit(-Radians(hinge.UpperAngle()), -Radians(hinge.LowerAngle()));
        j.constraint = std::move(c);
    } else {
        const auto& cone = static_cast<const ConeJoint&>(joint);
        auto c = std::make_unique<btConeTwistConstraint>(*connected.rigid, *own.rigid, frameConnected, frameOwn);
        // Bullet's first swing span is about the frame's Z axis, its second about Y (the swing axis).
        c->setLimit(Radians(cone.SwingSpan2()), Radians(cone.SwingSpan1()), Radians(cone.TwistSpan()));
        j.constraint = std::move(c);
    }
    // A ragdoll's joints chain four bodies deep and meet the ground's contacts at the far end: at the world's ten
    // passes a limb resting on the ground is left well past its limit and trembling there.
    j.constraint->setOverrideNumSolverIterations(JOINT_SOLVER_ITERATIONS);
    j.own = &own;
    j.connected = &connected;
    j.joined = true;
}

void BulletWorld::DropConstraint(JointRecord& j) {
    if (j.inWorld) {
        _world->removeConstraint(j.constraint.get());
        j.inWorld = false;
        // A body left hanging by the joint falls on.
        WakeIfDynamic(j.own);
        WakeIfDynamic(j.connected);
    }
    j.constraint.reset();
    j.own = j.connected = nullptr;
}

} // namespace Engine
