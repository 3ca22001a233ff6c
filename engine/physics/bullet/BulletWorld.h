#pragma once

#include "engine/physics/bullet/CollisionFilter.h"
#include "engine/physics/bullet/ContactTracker.h"
#include "engine/physics/bullet/PhysicsRecords.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class Collider;
class Joint;
class RigidBody;
class SceneObject;

/// The Bullet side of a PhysicsWorld: owns the Bullet world and the records of every body and collider, applies
/// the changes the components report at the start of each step, keeps transforms in step both ways and gathers
/// the contacts. Only the physics sources see it.
class BulletWorld {
public:
    /// Friction of a touching pair to begin with. Bullet multiplies the two sides' coefficients, so each object
    /// carries the square root.
    static constexpr float DEFAULT_FRICTION = 0.6f;

    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    // Reports from the components; all take effect at the next step.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void BodyKindChanged(RigidBody& body);
    /// Mass, inertia, gravity and constraints, at once (they need no rebuild).
    void ApplySettings(BodyRecord& body);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    void JointChanged(Joint& joint);
    /// True while the joint's constraint is in the Bullet world.
    static bool JointHolds(const JointRecord& joint) { return joint.inWorld; }
    /// Every waking of a body from outside a step goes through here, so that the next step reads it.
    void MarkAwake(BodyRecord& body);

    /// The collider's id, given on first use.
    uint32_t IdOf(Collider& collider);
    CollisionFilter& Filter() { return _filter; }
    const CollisionFilter& Filter() const { return _filter; }
    /// The switch between two layers changed: their colliders are filtered again at the next step.
    void LayersChanged(int a, int b);
    /// An ignored pair was added or removed.
    void PairChanged(Collider& a, Collider& b);

    Vec3 Gravity() const { return _gravity; }
    void SetGravity(Vec3 gravity);
    float Friction() const { return _friction * _friction; }
    void SetFriction(float pairFriction);

    /// One physics step of `seconds`: changes, transforms in, one Bullet step, transforms out, contacts.
    void Step(float seconds);

    ContactTracker& Contacts() { return _contacts; }
    int BodyCount() const;
    int ColliderCount() const;
    int64_t Steps() const { return _step; }

private:
    // The flags of kinematic bodies and of static solids, which are kinematic in Bullet so that they can follow
    // their objects.
    static constexpr int KINEMATIC_FLAGS = btCollisionObject::CF_KINEMATIC_OBJECT;
    static constexpr int STATIC_OR_KINEMATIC =
        btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;

    void ProcessChanges();
    void Detach(ColliderRecord& c);
    void Attach(ColliderRecord& c);
    void Rebuild(BodyRecord& b);
    /// The body's centre of mass, principal axes and inertia from its solids (their placements in it taken), or
    /// its override.
    void MassFrame(BodyRecord& b) const;
    /// Drops the constraints of joints that left or changed, and of bodies that left, before those bodies go.
    void ReleaseJoints();
    /// Makes, keeps or drops each joint's constraint once the bodies are rebuilt.
    void UpdateJoints();
    void UpdateJoint(JointRecord& j);
    void MakeConstraint(JointRecord& j, BodyRecord& own, BodyRecord& connected);
    void DropConstraint(JointRecord& j);
    BodyRecord* FindBody(const SceneObject& from) const;
    Pose ColliderPose(const ColliderRecord& c) const;
    Pose PlacementInBody(const ColliderRecord& c, const Pose& bodyPose) const;
    btVector3 LocalInertia(const BodyRecord& b) const;
    bool ColliderMoved(ColliderRecord& c, const SceneObject& owner, const HierarchyChain& chain);
    /// False when it found changes to rebuild first.
    bool ReadScene();
    void ReadCollider(ColliderRecord& c);
    void ReadBody(BodyScan& scan);
    /// Notes a body that may be awake as the step begins.
    void NoteAwake(BodyScan& scan);
    void ApplyDrag(float seconds);
    void RebuildScans();
    void Remember(BodyRecord& body, const Pose& pose);
    void WriteScene();

    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    btEmptyShape _emptyShape; ///< the shape of bodies without solids
    CollisionFilter _filter;
    ContactTracker _contacts;

    std::vector<std::unique_ptr<ColliderRecord>> _colliders;
    std::vector<std::unique_ptr<BodyRecord>> _bodies;
    std::vector<std::unique_ptr<JointRecord>> _joints;
    std::vector<BodyScan> _scans;                 ///< one per body, in _bodies order
    std::vector<ColliderRecord*> _loose;          ///< colliders that are not the whole shape of a body: read one by one
    std::vector<BodyRecord*> _awakeBefore;        ///< dynamic bodies awake as the step began
    std::vector<BodyRecord*> _moved;              ///< bodies whose transforms the step changed
    std::vector<const SceneObject*> _bodyChanges; ///< objects whose body came or went; compared, never followed
    Vec3 _gravity;
    float _friction; ///< each object's coefficient: the square root of a pair's
    uint32_t _nextColliderId = 1;
    uint32_t _nextBodyId = 1;
    bool _changed = false;
    int64_t _step = 0; ///< steps begun
};

} // namespace Engine
