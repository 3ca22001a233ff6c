#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine {

struct BodyRecord;
class PhysicsWorld;

/// A rigid body: gives its object mass and motion under gravity, forces and contacts. The colliders on its
/// object and below it (down to the next body) make up its shape; without a collider it still moves, with the
/// inertia of a unit cube. The body turns about its centre of mass: by default the centroid of its solid colliders
/// (each weighing its share of their volume, triggers weighing nothing), with the inertia about it along the
/// principal axes they give, so that a limb hung from its joint swings like one. The object keeps its own origin and
/// transform: the body moves the object so that the origin keeps its place relative to the centre.
///
/// Membership: the body is in its scene's PhysicsWorld while enabled on an active object; it joins and leaves
/// at the next physics step, like colliders. Each step the world reads the object's transform first (a change
/// made by a script teleports a dynamic body and moves a kinematic one with the velocity that motion implies),
/// steps once, then writes the body's new position and rotation back to the object.
///
/// Dynamic bodies go to sleep after resting for about 2 s and wake when touched, pushed, moved or given a
/// velocity or force. Kinematic bodies follow their transform only and take no forces.
class RigidBody final : public Behaviour {
    ENGINE_COMPONENT(RigidBody, Behaviour)
public:
    /// How AddForce and AddTorque read their vector.
    enum class ForceMode {
        Force,         ///< newtons (newton-metres for torque), applied over the next physics step: Δv = F·dt/m
        Acceleration,  ///< world units per second² (radians for torque), over the next step, whatever the mass
        Impulse,       ///< newton-seconds, at once: Δv = J/m
        VelocityChange ///< world units per second (radians for torque), at once, whatever the mass
    };
    /// Bits of the constraint mask: frozen world axes of motion and rotation.
    enum Constraint : int {
        FreezePositionX = 2,
        FreezePositionY = 4,
        FreezePositionZ = 8,
        FreezeRotationX = 16,
        FreezeRotationY = 32,
        FreezeRotationZ = 64,
        FreezePosition = 14,
        FreezeRotation = 112,
        FreezeAll = 126,
    };

    /// Kilograms, more than 0; 1 by default.
    float Mass() const { return _mass; }
    void SetMass(float kilograms);
    /// Linear drag per second, 0 or more; each step the velocity is divided by (1 + drag × step). 0 by default.
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    /// As Drag, for the angular velocity; 0.05 by default.
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    /// Whether the world's gravity pulls the body; true by default.
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    /// A kinematic body follows its transform, pushes dynamic bodies and takes no forces. Turning a kinematic body
    /// dynamic starts it at rest; the switch takes effect at the next step.
    bool IsKinematic() const { return _kinematic; }
    void SetKinematic(bool kinematic);
    /// Sum of Constraint bits; 0 by default. 116 freezes the vertical position and every rotation. Unknown bits
    /// are logged and dropped. Frozen components of the velocity are cleared.
    int Constraints() const { return _constraints; }
    void SetConstraints(int mask);

    /// Where the body's centre of mass is set, in its object's axes and world units (unscaled) from its origin; the
    /// origin while none is set. Setting one puts the centre there in place of the colliders' centroid (the inertia
    /// stays the colliders', about their own centroid); it takes effect at the next step.
    Vec3 CenterOfMassOverride() const { return _centerOfMass; }
    void SetCenterOfMass(Vec3 local);
    /// Whether a centre of mass is set; setting false returns to the colliders' centroid.
    bool OverridesCenterOfMass() const { return _overridesCenterOfMass; }
    void SetOverridesCenterOfMass(bool overrides);
    /// The centre of mass in effect, in the object's axes and world units from its origin: as of the last step
    /// while in the world (colliders changed since count from the next step), else the override or the origin.
    Vec3 CenterOfMass() const;
    /// World position of the centre of mass: the object's placement applied to CenterOfMass().
    Vec3 WorldCenterOfMass() const;

    /// World units per second, of the centre of mass (of the object's origin too while the body does not turn, or
    /// its centre is the origin). Kinematic bodies report the velocity of their last step's motion; setting it on
    /// them does nothing. Frozen axes are dropped: they hold the centre of mass, which keeps the object's origin in
    /// place too while the rotations are frozen.
    Vec3 Velocity() const;
    void SetVelocity(Vec3 velocity);
    /// Radians per second about the world axes.
    Vec3 AngularVelocityRadians() const;
    void SetAngularVelocityRadians(Vec3 velocity);

    /// Pushes the body at its centre of mass (see ForceMode). Forces accumulate until the next step ends, on top
    /// of any velocity set meanwhile. No effect on kinematic bodies or bodies out of the world.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// Turns the body about its centre of mass (see ForceMode).
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// Pushes the body at the world point `position`: as AddForce at the centre of mass, plus the torque of the
    /// force about it. Acceleration and VelocityChange are read as a force or impulse of that times the mass.
    void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    /// A blast at `centre` (world units): pushes the body at its centre of mass (so without turning it) along the
    /// line from the apparent centre (`centre` lowered by `upwardsModifier`) to its centre of mass, with `strength` at
    /// the centre falling off linearly to nothing at `radius` (a radius of 0 or less means full strength at any
    /// distance). A body exactly at the apparent centre is pushed straight up. `strength` is read in `mode`'s units.
    void AddExplosionForce(float strength, Vec3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    /// True while the body takes part in the physics.
    bool IsInWorld() const { return _record != nullptr; }

    void DumpState(Json& out) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class BulletWorld;
    void Leave();
    void Wake();
    Vec3 LinearMask() const;
    Vec3 AngularMask() const;
    void Reject(const char* what) const;

    PhysicsWorld* _world = nullptr;
    BodyRecord* _record = nullptr;
    float _mass = 1;
    float _drag = 0;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _kinematic = false;
    int _constraints = 0;
    Vec3 _centerOfMass;
    bool _overridesCenterOfMass = false;
    Vec3 _velocity;        ///< kept while out of the world
    Vec3 _angularVelocity; ///< kept while out of the world
};

} // namespace Engine

ENGINE_ENUM_NAMES(Engine::RigidBody::ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange");
