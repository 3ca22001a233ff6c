#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

struct JointRecord;
class PhysicsWorld;
class RigidBody;

/// A joint between the RigidBody on its own object and a connected body (typically a ragdoll bone and its parent
/// bone). Base of HingeJoint and ConeJoint.
///
/// Membership: the joint is in its scene's PhysicsWorld while enabled on an active object; the constraint is made
/// at the next step once both bodies are in the world, and goes when either body leaves or the joint is disabled
/// or destroyed. The two joined bodies never collide with each other.
///
/// Rest pose: angles are measured from the two bodies' placement when the constraint is first made, which is kept
/// while the joint stays in the world, even when its values change; a body that leaves and comes back takes the
/// pose it then has as the new rest. A ragdoll made while its bones stand in their bind pose keeps that pose as the
/// middle of its limits whatever the animation does afterwards.
///
/// Kinematic bodies: while both bodies are kinematic the joint does nothing, so that it never fights the animation;
/// it holds again from the step one of them turns dynamic, starting from where the animation left them.
///
/// A joint without a RigidBody on its object, or whose connected body is empty or is its own body, is logged once
/// (naming the object) and makes no constraint until its values change. A body destroyed after the joint held only
/// ends the joint, quietly.
class Joint : public Behaviour {
    ENGINE_COMPONENT(Joint, Behaviour)
public:
    enum class Kind { Hinge, Cone };
    virtual Kind GetKind() const = 0;

    /// The other body; empty by default, which is an error once the joint is enabled.
    Handle<RigidBody> ConnectedBody() const { return _connectedBody; }
    void SetConnectedBody(Handle<RigidBody> body);
    /// The joint's pivot in its object's local space, world units before scale; zero (the object's origin) by
    /// default.
    Vec3 Anchor() const { return _anchor; }
    void SetAnchor(Vec3 anchor);
    /// The hinge axis, or the cone's twist axis, in the object's local space; need not be normalised, not zero.
    /// Up (+Y) by default, along a bone standing upright.
    Vec3 Axis() const { return _axis; }
    void SetAxis(Vec3 axis);

    /// True while the constraint holds the two bodies (both in the world, at least one of them dynamic).
    bool IsActive() const;

protected:
    Joint() = default;
    void OnEnable() override;
    void OnDisable() override;
    /// Subclasses call this when a limit changed; the constraint is made again at the next step.
    void LimitsChanged();
    /// Logs that a value was rejected, naming the object.
    void RejectValue(const char* what) const;

private:
    friend class BulletWorld;

    PhysicsWorld* _world = nullptr;
    JointRecord* _record = nullptr;
    Handle<RigidBody> _connectedBody;
    Vec3 _anchor;
    Vec3 _axis = Vec3::Up();
};

/// A hinge: the bodies turn about one axis only, between two angles (elbows, knees).
class HingeJoint final : public Joint {
    ENGINE_COMPONENT(HingeJoint, Joint)
public:
    Kind GetKind() const override { return Kind::Hinge; }
    /// Degrees about the axis (right-handed) the object may turn from its rest pose relative to the connected
    /// body: lower from -180 to 0, upper from 0 to 180; -90 and 90 by default.
    float LowerAngle() const { return _lower; }
    void SetLowerAngle(float degrees);
    float UpperAngle() const { return _upper; }
    void SetUpperAngle(float degrees);

private:
    float _lower = -90;
    float _upper = 90;
};

/// A cone and twist joint: the object's axis swings within an elliptical cone about its rest direction, and twists
/// about itself within a span (shoulders, hips, neck).
class ConeJoint final : public Joint {
    ENGINE_COMPONENT(ConeJoint, Joint)
public:
    Kind GetKind() const override { return Kind::Cone; }
    /// The direction, in the object's local space, about which the axis swings by up to SwingSpan1; it is made
    /// perpendicular to the axis (one along the axis stands for an arbitrary perpendicular). +Z by default.
    Vec3 SwingAxis() const { return _swingAxis; }
    void SetSwingAxis(Vec3 axis);
    /// Degrees, 0 to 180, each way: the swing about SwingAxis; 45 by default.
    float SwingSpan1() const { return _swing1; }
    void SetSwingSpan1(float degrees);
    /// Degrees, 0 to 180, each way: the swing about the third axis (Axis × SwingAxis); 45 by default.
    float SwingSpan2() const { return _swing2; }
    void SetSwingSpan2(float degrees);
    /// Degrees, 0 to 180, each way: the twist about the axis; 30 by default.
    float TwistSpan() const { return _twist; }
    void SetTwistSpan(float degrees);

private:
    void SetSpan(float& span, float degrees);

    Vec3 _swingAxis = Vec3::Forward();
    float _swing1 = 45;
    float _swing2 = 45;
    float _twist = 30;
};

} // namespace Engine
