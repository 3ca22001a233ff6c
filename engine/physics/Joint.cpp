/*
 * Carries joint settings into the physics world for the hinge and the cone joint. Enabling looks
 * up the scene's PhysicsWorld and adds the joint, disabling removes it. Each setter checks its
 * value where there is something to check, stores it and calls LimitsChanged, which reports the
 * joint to the world once one is known. A rejected value is logged and leaves the old one in
 * place.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/bullet/BulletWorld.h"

#include <cmath>

namespace Engine {

ENGINE_REGISTER(Joint) {
    t.Property("connectedBody", &Joint::ConnectedBody, &Joint::SetConnectedBody)
        .Property("anchor", &Joint::Anchor, &Joint::SetAnchor)
        .Property("axis", &Joint::Axis, &Joint::SetAxis);
}

ENGINE_REGISTER(HingeJoint) {
    t.Property("lowerAngle", &HingeJoint::LowerAngle, &HingeJoint::SetLowerAngle)
        .Property("upperAngle", &HingeJoint::UpperAngle, &HingeJoint::SetUpperAngle);
}

ENGINE_REGISTER(ConeJoint) {
    t.Property("swingAxis", &ConeJoint::SwingAxis, &ConeJoint::SetSwingAxis)
        .Property("swingSpan1", &ConeJoint::SwingSpan1, &ConeJoint::SetSwingSpan1)
        .Property("swingSpan2", &ConeJoint::SwingSpan2, &ConeJoint::SetSwingSpan2)
        .Property("twistSpan", &ConeJoint::TwistSpan, &ConeJoint::SetTwistSpan);
}

namespace {

bool IsFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

void Joint::OnEnable() {
    _world = &GetScene().System<PhysicsWorld>();
    _world->Internal().AddJoint(*this);
}

void Joint::OnDisable() {
    if (_world)
        _world->Internal().RemoveJoint(*this);
}

bool Joint::IsActive() const {
    return _record && BulletWorld::JointHolds(*_record);
}

void Joint::LimitsChanged() {
    if (_world)
        _world->Internal().JointChanged(*this);
}

void Joint::RejectValue(const char* what) const {
    Log::Error(Type().Name() + " on '" + PathOf(Owner()) + "': " + what + "; the value is ignored");
}

// Any handle is taken, an empty one included, and setting the same body again still reports a
// change.
void Joint::SetConnectedBody(Handle<RigidBody> body) {
    _connectedBody = body;
    LimitsChanged();
}

void Joint::SetAnchor(Vec3 anchor) {
    if (!IsFinite(anchor)) {
        RejectValue("the anchor must be a finite point");
        return;
    }
    _anchor = anchor;
    LimitsChanged();
}

void Joint::SetAxis(Vec3 axis) {
    // The limit is on the squared length, so it stands for a length of 1e-6: (0, 0, 1e-7) has
    // 1e-14 and is rejected. Longer vectors are stored as given, without normalising.
    if (!IsFinite(axis) || axis.LengthSquared() < 1e-12f) {
        RejectValue("the axis must be a finite direction other than zero");
        return;
    }
    _axis = axis;
    LimitsChanged();
}

void HingeJoint::SetLowerAngle(float degrees) {
    // NaN fails both range comparisons, so it needs the isfinite test. Ending this range at 0,
    // where the upper angle's begins, keeps lower <= upper whatever order the two are set in.
    if (!std::isfinite(degrees) || degrees < -180 || degrees > 0) {
        RejectValue("the lower angle must be from -180 to 0 degrees");
        return;
    }
    _lower = degrees;
    LimitsChanged();
}

void HingeJoint::SetUpperAngle(float degrees) {
    if (!std::isfinite(degrees) || degrees < 0 || degrees > 180) {
        RejectValue("the upper angle must be from 0 to 180 degrees");
        return;
    }
    _upper = degrees;
    LimitsChanged();
}

void ConeJoint::SetSwingAxis(Vec3 axis) {
    if (!IsFinite(axis) || axis.LengthSquared() < 1e-12f) {
        RejectValue("the swing axis must be a finite direction other than zero");
        return;
    }
    _swingAxis = axis;
    LimitsChanged();
}

// Shared by the three span setters: `span` refers to the field to change and is written only once
// the value has passed, so a rejected one changes nothing.
void ConeJoint::SetSpan(float& span, float degrees) {
    if (!std::isfinite(degrees) || degrees < 0 || degrees > 180) {
        RejectValue("a span must be from 0 to 180 degrees");
        return;
    }
    span = degrees;
    LimitsChanged();
}

void ConeJoint::SetSwingSpan1(float degrees) {
    SetSpan(_swing1, degrees);
}
void ConeJoint::SetSwingSpan2(float degrees) {
    SetSpan(_swing2, degrees);
}
void ConeJoint::SetTwistSpan(float degrees) {
    SetSpan(_twist, degrees);
}

} // namespace Engine
