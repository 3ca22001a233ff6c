// The world's set-up and the reports from the components, which take effect at the next step.

#include "engine/physics/bullet/BulletWorld.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// The solver's scratch pools grow to the busiest step so far: without room to begin with, each new high of contacts
// in a run (a runner meeting its first obstacle, a crowd landing) allocates mid-frame.
class PresizedSolver final : public btSequentialImpulseConstraintSolver {
public:
    // Reserving adds capacity without elements, so the pools start empty. The friction pools hold
    // 512 entries, two for each of the 256 contacts; a busier step still grows them.
    PresizedSolver() {
        constexpr int BODIES = 256, CONTACTS = 256;
        m_tmpSolverBodyPool.reserve(BODIES);
        m_tmpSolverContactConstraintPool.reserve(CONTACTS);
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * CONTACTS);
        m_orderTmpConstraintPool.reserve(CONTACTS);
        m_orderFrictionConstraintPool.reserve(2 * CONTACTS);
    }
};

} // namespace

// The dispatcher, broadphase and solver are handed over as raw pointers, so the members must be
// declared in this order: built before the world and destroyed after it.
BulletWorld::BulletWorld()
    : _configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      _dispatcher(std::make_unique<btCollisionDispatcher>(_configuration.get())),
      _broadphase(std::make_unique<btDbvtBroadphase>()), _solver(std::make_unique<PresizedSolver>()),
      _world(std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _configuration.get())),
      _gravity(PhysicsWorld::DEFAULT_GRAVITY), _friction(std::sqrt(DEFAULT_FRICTION)) {
    _world->setGravity(ToBullet(_gravity));
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&_filter);
}

BulletWorld::~BulletWorld() {
    // Bullet objects leave the world before their shapes and the world go; constraints before their bodies.
    for (auto& j : _joints)
        DropConstraint(*j);
    _joints.clear();
    for (auto& b : _bodies)
        if (b->inWorld)
            _world->removeRigidBody(b->rigid.get());
    for (auto& c : _colliders)
        if (c->object)
            _world->removeCollisionObject(c->object.get());
    _bodies.clear();
    _colliders.clear();
}

// Zero means no id yet. The id is stored on the collider and RemoveCollider leaves it, so a
// collider that leaves and returns keeps its number.
uint32_t BulletWorld::IdOf(Collider& collider) {
    if (!collider._physicsId)
        collider._physicsId = _nextColliderId++;
    return collider._physicsId;
}

void BulletWorld::AddCollider(Collider& collider) {
    if (collider._record)
        return;
    // Only the record is made here. The component points straight at it, which stays valid as the
    // vector grows because each record is its own heap block.
    auto r = std::make_unique<ColliderRecord>();
    r->collider = &collider;
    r->owner = collider.Owner();
    r->filter = &_filter;
    r->id = IdOf(collider);
    collider._record = r.get();
    _colliders.push_back(std::move(r));
    _changed = true;
}

void BulletWorld::RemoveCollider(Collider& collider) {
    ColliderRecord* r = collider._record;
    if (!r)
        return;
    // The record outlives the component's membership: it stays listed, without a collider, until a
    // step handles it. Adding the collider again before then makes a second record.
    r->collider = nullptr;
    r->removed = true;
    collider._record = nullptr;
    _changed = true;
}

void BulletWorld::ColliderChanged(Collider& collider) {
    if (ColliderRecord* r = collider._record) {
        r->dirty = true;
        _changed = true;
    }
}

void BulletWorld::AddBody(RigidBody& body) {
    if (body._record)
        return;
    auto r = std::make_unique<BodyRecord>();
    r->component = &body;
    r->owner = body.Owner();
    r->id = _nextBodyId++;
    // ApplySettings reads this copy of the kind, so it must be set before that call.
    r->kinematic = body.IsKinematic();
    btRigidBody::btRigidBodyConstructionInfo info(body.Mass(), nullptr, &_emptyShape);
    info.m_friction = _friction;
    r->rigid = std::make_unique<btRigidBody>(info);
    r->rigid->setUserIndex(static_cast<int>(ObjectKind::Body));
    r->rigid->setUserPointer(r.get());
    body._record = r.get();
    ApplySettings(*r);
    // Hands over the velocities the component kept while out of the world.
    r->rigid->setLinearVelocity(ToBullet(body._velocity));
    r->rigid->setAngularVelocity(ToBullet(body._angularVelocity));
    _bodyChanges.push_back(body.Owner());
    _bodies.push_back(std::move(r));
    _changed = true;
}

void BulletWorld::RemoveBody(RigidBody& body) {
    BodyRecord* r = body._record;
    if (!r)
        return;
    r->component = nullptr;
    r->removed = true;
    body._record = nullptr;
    _bodyChanges.push_back(body.Owner());
    _changed = true;
}

// The record's kinematic flag keeps its old value here, so an ApplySettings call before the next
// step still treats the body as its former kind.
void BulletWorld::BodyKindChanged(RigidBody& body) {
    if (BodyRecord* r = body._record) {
        r->dirty = true;
        _changed = true;
    }
}

void BulletWorld::LayersChanged(int a, int b) {
    for (auto& c : _colliders)
        if (!c->removed && (c->layer == a || c->layer == b)) {
            c->dirty = true;
            _changed = true;
        }
}

void BulletWorld::PairChanged(Collider& a, Collider& b) {
    ColliderChanged(a);
    ColliderChanged(b);
}

// Scales the stored inertia by the mass, so a mass change needs no shape work: 0.5 per kilogram at
// 4 kg gives 2.
btVector3 BulletWorld::LocalInertia(const BodyRecord& b) const {
    return b.inertiaPerKilogram * b.component->Mass();
}

// Needs a record whose component is still set, since mass, gravity use and the masks are read from
// it.
void BulletWorld::ApplySettings(BodyRecord& b) {
    const RigidBody& c = *b.component;
    btRigidBody& r = *b.rigid;
    // Both bits are cleared first, so a body turned dynamic does not keep its kinematic flag.
    int flags = r.getCollisionFlags() & ~STATIC_OR_KINEMATIC;
    if (b.kinematic) {
        r.setMassProps(0, btVector3(0, 0, 0));
        flags |= KINEMATIC_FLAGS;
    } else {
        r.setMassProps(c.Mass(), LocalInertia(b));
    }
    // setMassProps marks a massless body static; kinematic bodies must stay in Bullet's moving list.
    r.setCollisionFlags(flags);
    // The world hands gravity out itself, so that Bullet never overrides a body's own choice.
    r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    r.setGravity(!b.kinematic && c.UseGravity() ? ToBullet(_gravity) : btVector3(0, 0, 0));
    r.setLinearFactor(ToBullet(c.LinearMask()));
    r.setAngularFactor(ToBullet(c.AngularMask()));
    // Bullet's damping follows a different formula from the components' drag, so it stays off.
    r.setDamping(0, 0);
    // setMassProps changes only the local inertia; this recomputes the world one for the current
    // rotation.
    r.updateInertiaTensor();
}

void BulletWorld::SetGravity(Vec3 gravity) {
    _gravity = gravity;
    _world->setGravity(ToBullet(gravity));
    // Bodies ignore the Bullet world's gravity, so each gets the new value itself. Records of
    // removed bodies have no component and are skipped.
    for (auto& b : _bodies)
        if (b->component)
            ApplySettings(*b);
}

void BulletWorld::SetFriction(float pairFriction) {
    // A pair value of 0.36 is stored as 0.6 on each object, and 0.6 × 0.6 gives 0.36 back.
    // Negative values count as 0.
    _friction = std::sqrt(std::max(0.0f, pairFriction));
    for (auto& b : _bodies)
        if (b->rigid)
            b->rigid->setFriction(_friction);
    for (auto& c : _colliders)
        if (c->object)
            c->object->setFriction(_friction);
}

// A body added since the last step has a record but is not counted until it enters the Bullet
// world.
int BulletWorld::BodyCount() const {
    return static_cast<int>(std::count_if(_bodies.begin(), _bodies.end(), [](const auto& b) { return b->inWorld; }));
}

int BulletWorld::ColliderCount() const {
    return static_cast<int>(
        std::count_if(_colliders.begin(), _colliders.end(), [](const auto& c) { return c->BulletObject(); }));
}

} // namespace Engine
