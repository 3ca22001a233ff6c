/*
 * Keeps a rigid body's settings and motion, and passes them to Bullet while the body has a record
 * in the physics world. Without a record, setters only fill the fields, and velocities are read
 * from and written to their stored copies; with one, velocities live in the Bullet body. Leaving
 * the world copies them back. Forces and torques need a record and a dynamic body and are
 * otherwise dropped. Changes that should set a resting body moving end by waking it.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/BulletWorld.h"

#include <cmath>

namespace Engine {

ENGINE_REGISTER(RigidBody) {
    t.Property("mass", &RigidBody::Mass, &RigidBody::SetMass)
        .Property("drag", &RigidBody::Drag, &RigidBody::SetDrag)
        .Property("angularDrag", &RigidBody::AngularDrag, &RigidBody::SetAngularDrag)
        .Property("useGravity", &RigidBody::UseGravity, &RigidBody::SetUseGravity)
        .Property("isKinematic", &RigidBody::IsKinematic, &RigidBody::SetKinematic)
        .Property("constraints", &RigidBody::Constraints, &RigidBody::SetConstraints)
        // After the centre, so that a copy of a body without one sets it and then clears it again.
        .Property("centerOfMass", &RigidBody::CenterOfMassOverride, &RigidBody::SetCenterOfMass)
        .Property("overrideCenterOfMass", &RigidBody::OverridesCenterOfMass, &RigidBody::SetOverridesCenterOfMass);
}

namespace {

// Bullet multiplies two vectors component by component, so a 0 in the mask clears that axis and a
// 1 keeps it.
btVector3 Masked(btVector3 v, Vec3 mask) {
    return v * ToBullet(mask);
}

} // namespace

void RigidBody::OnEnable() {
    _world = &GetScene().System<PhysicsWorld>();
    _world->Internal().AddBody(*this);
}

void RigidBody::OnDisable() {
    Leave();
}

void RigidBody::Leave() {
    if (!_world || !_record)
        return;
    // Kept, so that a body enabled again moves on as it was.
    _velocity = Velocity();
    _angularVelocity = AngularVelocityRadians();
    // Velocity and AngularVelocityRadians read the Bullet body through the record, so both copies
    // are taken before the removal.
    _world->Internal().RemoveBody(*this);
}

void RigidBody::Reject(const char* what) const {
    Log::Error("RigidBody on '" + PathOf(Owner()) + "': " + what + "; the value is ignored");
}

// Gives 0 for a frozen axis and 1 for a free one, to multiply into a velocity. With only
// FreezePositionY set the mask is (1, 0, 1), so (3, -2, 5) keeps its 3 and 5 and loses the -2.
Vec3 RigidBody::LinearMask() const {
    return {_constraints & FreezePositionX ? 0.0f : 1.0f, _constraints & FreezePositionY ? 0.0f : 1.0f,
            _constraints & FreezePositionZ ? 0.0f : 1.0f};
}

Vec3 RigidBody::AngularMask() const {
    return {_constraints & FreezeRotationX ? 0.0f : 1.0f, _constraints & FreezeRotationY ? 0.0f : 1.0f,
            _constraints & FreezeRotationZ ? 0.0f : 1.0f};
}

void RigidBody::SetMass(float kilograms) {
    if (!std::isfinite(kilograms) || kilograms <= 0) {
        Reject("mass must be a number of kilograms above 0");
        return;
    }
    _mass = kilograms;
    // Without a record the field is all there is to set. WakeUp rather than Wake, because the body
    // may be kinematic and is then left alone.
    if (_record) {
        _world->Internal().ApplySettings(*_record);
        WakeUp();
    }
}

void RigidBody::SetDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) {
        Reject("drag must be 0 or more");
        return;
    }
    // Only stored: unlike the mass, drag is not pushed to Bullet here and does not wake the body.
    _drag = drag;
}

void RigidBody::SetAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) {
        Reject("angular drag must be 0 or more");
        return;
    }
    _angularDrag = drag;
}

void RigidBody::SetUseGravity(bool use) {
    if (use == _useGravity)
        return;
    _useGravity = use;
    if (_record) {
        _world->Internal().ApplySettings(*_record);
        WakeUp();
    }
}

void RigidBody::SetKinematic(bool kinematic) {
    if (kinematic == _kinematic)
        return;
    // The flag changes before the velocities are cleared, because both velocity setters return at
    // once while the body is kinematic.
    _kinematic = kinematic;
    if (!kinematic) {
        // A kinematic body's velocity only described its transform's motion; the dynamic body starts at rest.
        SetVelocity({});
        SetAngularVelocityRadians({});
    }
    if (_record)
        _world->Internal().BodyKindChanged(*this);
}

void RigidBody::SetConstraints(int mask) {
    if (mask & ~FreezeAll) {
        Reject("constraint mask has bits other than 2, 4, 8, 16, 32 and 64");
        // Stray bits are dropped and the known ones still apply: 130, which is 2 + 128, becomes 2.
        mask &= FreezeAll;
    }
    _constraints = mask;
    // Freezing an axis also stops motion already under way on it. The stored velocities are masked
    // here and the live ones in the Bullet body below, so it holds in or out of the world.
    _velocity = Scale(_velocity, LinearMask());
    _angularVelocity = Scale(_angularVelocity, AngularMask());
    if (_record) {
        btRigidBody& r = *_record->rigid;
        _world->Internal().ApplySettings(*_record);
        r.setLinearVelocity(Masked(r.getLinearVelocity(), LinearMask()));
        r.setAngularVelocity(Masked(r.getAngularVelocity(), AngularMask()));
    }
}

void RigidBody::SetCenterOfMass(Vec3 local) {
    if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z)) {
        Reject("centre of mass must be finite numbers");
        return;
    }
    _centerOfMass = local;
    // Setting a centre switches the override on, even when the value is zero.
    _overridesCenterOfMass = true;
    if (_record)
        _world->Internal().BodyKindChanged(*this);
}

void RigidBody::SetOverridesCenterOfMass(bool overrides) {
    if (overrides == _overridesCenterOfMass)
        return;
    _overridesCenterOfMass = overrides;
    // Clearing the centre means that switching the override on again later starts from zero, not
    // from the old value.
    if (!overrides)
        _centerOfMass = {};
    if (_record)
        _world->Internal().BodyKindChanged(*this);
}

Vec3 RigidBody::CenterOfMass() const {
    // Once the body is built, the centre in use comes from the record. Before that the override is
    // the best answer, or the object's origin without one.
    if (_record && _record->built)
        return FromBullet(_record->centre.getOrigin());
    return _overridesCenterOfMass ? _centerOfMass : Vec3{};
}

Vec3 RigidBody::WorldCenterOfMass() const {
    const SceneObject& o = *Owner();
    return o.Position() + o.Rotation() * CenterOfMass();
}

Vec3 RigidBody::Velocity() const {
    return _record ? FromBullet(_record->rigid->getLinearVelocity()) : _velocity;
}

void RigidBody::SetVelocity(Vec3 velocity) {
    if (_kinematic)
        return;
    // Masked before the branch, so a velocity stored for later obeys the frozen axes just as a
    // live one does.
    velocity = Scale(velocity, LinearMask());
    if (!_record) {
        _velocity = velocity;
        return;
    }
    _record->rigid->setLinearVelocity(ToBullet(velocity));
    Wake();
}

Vec3 RigidBody::AngularVelocityRadians() const {
    return _record ? FromBullet(_record->rigid->getAngularVelocity()) : _angularVelocity;
}

void RigidBody::SetAngularVelocityRadians(Vec3 velocity) {
    if (_kinematic)
        return;
    velocity = Scale(velocity, AngularMask());
    if (!_record) {
        _angularVelocity = velocity;
        return;
    }
    _record->rigid->setAngularVelocity(ToBullet(velocity));
    Wake();
}

// Continuous modes add to Bullet's force for the coming step, while the other two change the
// velocity at once. For a mass of 2 and a vector of (10, 0, 0), Acceleration applies a force of
// 20, Impulse adds 5 to the x velocity and VelocityChange adds 10 whatever the mass. Calls on a
// body without a record are dropped, not saved up.
void RigidBody::AddForce(Vec3 force, ForceMode mode) {
    if (_kinematic || !_record)
        return;
    btRigidBody& r = *_record->rigid;
    // Bullet masks accumulated forces by the frozen axes itself; immediate changes are masked here. They do not
    // go through Bullet's impulse call, which reads the mass as built and so misses a body just made dynamic.
    switch (mode) {
    case ForceMode::Force:
        r.applyCentralForce(ToBullet(force));
        break;
    case ForceMode::Acceleration:
        r.applyCentralForce(ToBullet(force * _mass));
        break;
    case ForceMode::Impulse:
        r.setLinearVelocity(r.getLinearVelocity() + Masked(ToBullet(force / _mass), LinearMask()));
        break;
    case ForceMode::VelocityChange:
        r.setLinearVelocity(r.getLinearVelocity() + Masked(ToBullet(force), LinearMask()));
        break;
    }
    Wake();
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
    if (_kinematic || !_record)
        return;
    BodyRecord& b = *_record;
    btRigidBody& r = *b.rigid;
    switch (mode) {
    case ForceMode::Force:
        r.applyTorque(ToBullet(torque));
        break;
    case ForceMode::Acceleration:
        // Turning this into a torque takes the inertia and not just the mass, so it adds up in the
        // record instead, with the frozen axes already cleared.
        b.pendingAngularAcceleration += Scale(torque, AngularMask());
        break;
    case ForceMode::Impulse:
        // The inverse inertia is known once the body has its shape and mass as built.
        if (b.built && !b.kinematic)
            r.applyTorqueImpulse(ToBullet(torque));
        else
            b.pendingTorqueImpulse += torque;
        break;
    case ForceMode::VelocityChange:
        r.setAngularVelocity(r.getAngularVelocity() + Masked(ToBullet(torque), AngularMask()));
        break;
    }
    Wake();
}

void RigidBody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
    if (_kinematic || !_record)
        return;
    // The modes that disregard mass are turned into their mass-based equivalents, so that one
    // vector serves for both the push and the turn. With a mass of 3, an Acceleration of (2, 0, 0)
    // becomes a Force of (6, 0, 0).
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        force = force * _mass;
        mode = mode == ForceMode::Acceleration ? ForceMode::Force : ForceMode::Impulse;
    }
    AddForce(force, mode);
    // The torque is the lever arm from the centre of mass crossed with the force. Pushing (6, 0,
    // 0) one unit above the centre gives (0, 0, -6); a push through the centre gives no turn.
    AddTorque(Cross(position - WorldCenterOfMass(), force), mode);
}

void RigidBody::AddExplosionForce(float strength, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
    if (_kinematic || !_record)
        return;
    const Vec3 position = WorldCenterOfMass();
    const float distance = Distance(position, centre);
    // A radius of 0 or less means no limit and, below, no falloff either.
    if (radius > 0 && distance >= radius)
        return;
    // Falls in a straight line from full strength at the centre to nothing at the radius. With
    // radius 10 and distance 4 it is 0.6, so a strength of 50 pushes with 30.
    const float falloff = radius > 0 ? 1 - distance / radius : 1;
    // The modifier lowers the centre for the direction only; distance and falloff use the real
    // one. A body 3 units to the side at the same height, with a modifier of 3, is pushed along
    // (3, 3, 0) normalised, halfway between sideways and up.
    Vec3 direction = (position - (centre - Vec3::Up() * upwardsModifier)).Normalized();
    // A body exactly at the lowered centre has no direction away from it, so it is pushed straight
    // up.
    if (direction.LengthSquared() == 0)
        direction = Vec3::Up();
    AddForce(direction * (strength * falloff), mode);
}

// A body without a record counts as not sleeping.
bool RigidBody::IsSleeping() const {
    return _record && !_record->rigid->isActive();
}

void RigidBody::WakeUp() {
    if (_record && !_kinematic)
        Wake();
}

// Needs a record, which callers check first. Passing true makes Bullet activate the body even if
// its flags still say kinematic, as they may when SetKinematic clears the velocities before it
// reports the change of kind.
void RigidBody::Wake() {
    _record->rigid->activate(true);
    _world->Internal().MarkAwake(*_record);
}

void RigidBody::DumpState(Json& out) const {
    // Read through the getters, so a body out of the world shows the velocities it has stored.
    const Vec3 v = Velocity(), w = AngularVelocityRadians();
    out["velocity"] = Json::array({v.x, v.y, v.z});
    out["angularVelocity"] = Json::array({w.x, w.y, w.z});
    out["sleeping"] = IsSleeping();
    out["inWorld"] = IsInWorld();
}

} // namespace Engine
