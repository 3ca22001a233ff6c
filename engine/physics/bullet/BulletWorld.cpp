#include "engine/physics/bullet/BulletWorld.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/bullet/ShapeFactory.h"

#include <algorithm>

namespace Engine {

namespace {

constexpr int KINEMATIC_FLAGS = btCollisionObject::CF_KINEMATIC_OBJECT;
constexpr int STATIC_OR_KINEMATIC = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;
// Above this many solids a compound keeps a tree of its children.
constexpr size_t COMPOUND_TREE_FROM = 8;

// Kinematic bodies and moving static solids: Bullet derives their velocity from the change of transform, so a
// moving one pushes like a real mover. Still, they sleep once they stop, so that what rests on them can sleep too.
// Calling it twice in one step changes nothing more.
void FollowTransform(btRigidBody& r, const Pose& pose, Pose& last, int64_t& movedAt, int64_t step) {
    if (!pose.SamePlacement(last)) {
        r.setWorldTransform(ToBullet(pose));
        r.forceActivationState(ACTIVE_TAG);
        r.setDeactivationTime(0);
        last = pose;
        movedAt = step;
    } else if (movedAt == step - 1) {
        r.setLinearVelocity(btVector3(0, 0, 0));
        r.setAngularVelocity(btVector3(0, 0, 0));
        r.forceActivationState(ISLAND_SLEEPING);
    }
}

} // namespace

BulletWorld::BulletWorld()
    : _configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      _dispatcher(std::make_unique<btCollisionDispatcher>(_configuration.get())),
      _broadphase(std::make_unique<btDbvtBroadphase>()),
      _solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      _world(std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _configuration.get())),
      _gravity(PhysicsWorld::DEFAULT_GRAVITY) {
    _world->setGravity(ToBullet(_gravity));
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&_filter);
}

BulletWorld::~BulletWorld() {
    // Bullet objects leave the world before their shapes and the world go.
    for (auto& b : _bodies)
        if (b->inWorld)
            _world->removeRigidBody(b->rigid.get());
    for (auto& c : _colliders)
        if (c->object)
            _world->removeCollisionObject(c->object.get());
    _bodies.clear();
    _colliders.clear();
}

// ---- Reports from the components -------------------------------------------------------------------------------

uint32_t BulletWorld::IdOf(Collider& collider) {
    if (!collider._physicsId)
        collider._physicsId = _nextColliderId++;
    return collider._physicsId;
}

void BulletWorld::AddCollider(Collider& collider) {
    if (collider._record)
        return;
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
    r->kinematic = body.IsKinematic();
    btRigidBody::btRigidBodyConstructionInfo info(body.Mass(), nullptr, &_emptyShape);
    info.m_friction = FRICTION;
    r->rigid = std::make_unique<btRigidBody>(info);
    r->rigid->setUserIndex(static_cast<int>(ObjectKind::Body));
    r->rigid->setUserPointer(r.get());
    body._record = r.get();
    ApplySettings(*r);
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

btVector3 BulletWorld::LocalInertia(const BodyRecord& b) const {
    const float mass = b.component->Mass();
    const btCollisionShape* shape = b.rigid->getCollisionShape();
    if (shape == &_emptyShape)
        return btVector3(mass / 6, mass / 6, mass / 6);
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    return inertia;
}

void BulletWorld::ApplySettings(BodyRecord& b) {
    const RigidBody& c = *b.component;
    btRigidBody& r = *b.rigid;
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
    r.setDamping(0, 0);
    r.updateInertiaTensor();
}

void BulletWorld::SetGravity(Vec3 gravity) {
    _gravity = gravity;
    _world->setGravity(ToBullet(gravity));
    for (auto& b : _bodies)
        if (b->component)
            ApplySettings(*b);
}

int BulletWorld::BodyCount() const {
    return static_cast<int>(std::count_if(_bodies.begin(), _bodies.end(), [](const auto& b) { return b->inWorld; }));
}

int BulletWorld::ColliderCount() const {
    return static_cast<int>(
        std::count_if(_colliders.begin(), _colliders.end(), [](const auto& c) { return c->BulletObject(); }));
}

// ---- Structure --------------------------------------------------------------------------------------------------

BodyRecord* BulletWorld::FindBody(const SceneObject& from) const {
    for (const SceneObject* o = &from; o; o = o->Parent())
        for (const auto& component : o->Components())
            if (const auto* body = dynamic_cast<const RigidBody*>(component.get()); body && body->_record)
                return body->_record;
    return nullptr;
}

void BulletWorld::ProcessChanges() {
    if (!_changed)
        return;
    _changed = false;

    // Bodies that left go first, so that their colliders can find their new owners.
    for (auto& b : _bodies) {
        if (!b->removed)
            continue;
        if (b->inWorld) {
            _world->removeRigidBody(b->rigid.get());
            b->inWorld = false;
        }
        for (ColliderRecord* s : b->solids) {
            s->body = nullptr;
            s->dirty = true;
        }
        b->solids.clear();
    }
    if (!_bodyChanges.empty()) {
        for (auto& c : _colliders)
            if (!c->removed && std::any_of(_bodyChanges.begin(), _bodyChanges.end(),
                                           [&](const SceneObject* o) { return c->chain.Contains(o); }))
                c->dirty = true;
        _bodyChanges.clear();
    }
    for (auto& c : _colliders) {
        if (c->removed) {
            Detach(*c);
            _contacts.Forget(*c);
        } else if (c->dirty) {
            Detach(*c);
            Attach(*c);
            c->dirty = false;
            c->touched = true;
        }
    }
    for (auto& b : _bodies)
        if (!b->removed && b->dirty)
            Rebuild(*b);

    // Pairs that rebuilt colliders can no longer make end without a message (see PhysicsWorld).
    _contacts.Refresh([this](const ColliderRecord& a, const ColliderRecord& b) {
        return !a.BulletObject() || !b.BulletObject() || !_filter.Allows(a, b);
    });
    for (auto& c : _colliders)
        c->touched = false;

    std::erase_if(_bodies, [](const auto& b) { return b->removed; });
    std::erase_if(_colliders, [](const auto& c) { return c->removed; });
    _loose.clear();
    for (auto& c : _colliders)
        if (!c->direct && !c->invalid)
            _loose.push_back(c.get());
    RebuildScans();
}

void BulletWorld::RebuildScans() {
    _scans.clear();
    for (auto& bp : _bodies) {
        BodyRecord& b = *bp;
        BodyScan s;
        s.owner = b.owner;
        s.record = &b;
        s.position = b.lastPose.position;
        s.rotation = b.lastPose.rotation;
        if (b.direct) {
            s.hasDirect = true;
            s.directScale = b.direct->builtScale;
            s.directLayer = b.direct->layer;
        }
        s.shallow = b.chain.Depth() == 0;
        s.kinematic = b.kinematic;
        s.compound = b.compound != nullptr;
        s.awake = !b.kinematic && b.rigid->isActive();
        b.scan = static_cast<uint32_t>(_scans.size());
        _scans.push_back(s);
    }
}

void BulletWorld::MarkAwake(BodyRecord& body) {
    if (body.scan < _scans.size() && _scans[body.scan].record == &body)
        _scans[body.scan].awake = true;
}

void BulletWorld::Remember(BodyRecord& body, const Pose& pose) {
    body.lastPose = pose;
    if (body.scan < _scans.size() && _scans[body.scan].record == &body) {
        _scans[body.scan].position = pose.position;
        _scans[body.scan].rotation = pose.rotation;
    }
}

void BulletWorld::Detach(ColliderRecord& c) {
    if (c.object) {
        _world->removeCollisionObject(c.object.get());
        c.object.reset();
    }
    if (BodyRecord* b = c.body) {
        auto it = std::find(b->solids.begin(), b->solids.end(), &c);
        if (it != b->solids.end()) {
            b->solids.erase(it);
            if (b->direct == &c)
                b->direct = nullptr;
            b->dirty = true;
            // Out of the world until rebuilt: its shape may be about to change under it.
            if (b->inWorld) {
                _world->removeRigidBody(b->rigid.get());
                b->inWorld = false;
            }
        }
    }
    c.body = nullptr;
    c.childIndex = -1;
    c.direct = false;
}

void BulletWorld::Attach(ColliderRecord& c) {
    const Collider& collider = *c.collider;
    const SceneObject& owner = *collider.Owner();
    c.chain.Capture(owner);
    c.layer = owner.Layer();
    c.trigger = collider.IsTrigger();
    c.center = collider.Center();
    c.builtScale = c.chain.LossyScale();
    c.shape.reset();
    std::string error;
    c.shape = ShapeFactory::Build(collider, c.builtScale, error);
    if (!c.shape) {
        if (!c.invalid)
            Log::Error(collider.Type().Name() + " on '" + PathOf(&owner) + "': " + error +
                       "; it stays out of the physics until its values change");
        c.invalid = true;
        return;
    }
    c.invalid = false;
    c.shape->setUserPointer(&c);
    c.body = FindBody(owner);

    if (c.trigger) {
        auto zone = std::make_unique<btCollisionObject>();
        zone->setCollisionShape(c.shape.get());
        zone->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        zone->setUserIndex(static_cast<int>(ObjectKind::Zone));
        zone->setUserPointer(&c);
        c.lastPose = ColliderPose(c);
        zone->setWorldTransform(ToBullet(c.lastPose));
        _world->addCollisionObject(zone.get());
        c.object = std::move(zone);
        return;
    }
    if (BodyRecord* b = c.body) {
        auto at = std::lower_bound(b->solids.begin(), b->solids.end(), c.id,
                                   [](const ColliderRecord* s, uint32_t id) { return s->id < id; });
        b->solids.insert(at, &c);
        b->dirty = true;
        if (b->inWorld) {
            _world->removeRigidBody(b->rigid.get());
            b->inWorld = false;
        }
        return;
    }
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c.shape.get());
    info.m_friction = FRICTION;
    auto solid = std::make_unique<btRigidBody>(info);
    solid->setCollisionFlags((solid->getCollisionFlags() & ~STATIC_OR_KINEMATIC) | KINEMATIC_FLAGS);
    solid->setUserIndex(static_cast<int>(ObjectKind::StaticSolid));
    solid->setUserPointer(&c);
    c.lastPose = ColliderPose(c);
    solid->setCenterOfMassTransform(ToBullet(c.lastPose));
    _world->addRigidBody(solid.get());
    solid->forceActivationState(ISLAND_SLEEPING);
    c.object = std::move(solid);
}

void BulletWorld::Rebuild(BodyRecord& b) {
    if (b.inWorld) {
        _world->removeRigidBody(b.rigid.get());
        b.inWorld = false;
    }
    btRigidBody& r = *b.rigid;
    const SceneObject& owner = *b.owner;
    b.chain.Capture(owner);
    b.depth = b.chain.Depth();

    // The old compound goes only after the body holds its new shape.
    const std::unique_ptr<btCompoundShape> old = std::move(b.compound);
    b.direct = nullptr;
    if (b.solids.empty()) {
        r.setCollisionShape(&_emptyShape);
    } else if (b.solids.size() == 1 && b.solids[0]->owner == &owner && b.solids[0]->center == Vec3{}) {
        b.solids[0]->childIndex = -1;
        b.solids[0]->direct = true;
        b.direct = b.solids[0];
        r.setCollisionShape(b.solids[0]->shape.get());
    } else {
        b.compound =
            std::make_unique<btCompoundShape>(b.solids.size() > COMPOUND_TREE_FROM, static_cast<int>(b.solids.size()));
        const Pose bodyPose = b.chain.WorldPose();
        for (size_t i = 0; i < b.solids.size(); ++i) {
            ColliderRecord& s = *b.solids[i];
            s.lastPose = PlacementInBody(s, bodyPose);
            s.childIndex = static_cast<int>(i);
            b.compound->addChildShape(ToBullet(s.lastPose), s.shape.get());
        }
        r.setCollisionShape(b.compound.get());
    }
    for (ColliderRecord* s : b.solids)
        s->touched = true;

    b.kinematic = b.component->IsKinematic();
    ApplySettings(b);
    if (!b.built) {
        Remember(b, b.chain.Placement());
        r.setCenterOfMassTransform(ToBullet(b.lastPose));
        b.built = true;
    }
    if (!b.kinematic && b.pendingTorqueImpulse.LengthSquared() > 0) {
        r.applyTorqueImpulse(ToBullet(b.pendingTorqueImpulse));
        b.pendingTorqueImpulse = {};
    }
    _world->addRigidBody(&r);
    b.inWorld = true;
    if (b.kinematic)
        r.forceActivationState(b.movedAt == _step ? ACTIVE_TAG : ISLAND_SLEEPING);
    else
        r.activate(true);
    b.dirty = false;
}

Pose BulletWorld::ColliderPose(const ColliderRecord& c) const {
    Pose p = c.chain.WorldPose();
    p.position = p.position + p.rotation * Scale(c.center, p.scale);
    return p;
}

Pose BulletWorld::PlacementInBody(const ColliderRecord& c, const Pose& bodyPose) const {
    const Pose world = ColliderPose(c);
    const Quat inverse = bodyPose.rotation.Inverse();
    Pose local;
    local.position = inverse * (world.position - bodyPose.position);
    local.rotation = (inverse * world.rotation).Normalized();
    local.scale = world.scale;
    return local;
}

// ---- Stepping ---------------------------------------------------------------------------------------------------

bool BulletWorld::ColliderMoved(ColliderRecord& c, const SceneObject& owner, const HierarchyChain& chain) {
    // Re-parenting, layers and scales reach no hook, so each step compares them with what was built.
    Vec3 scale;
    if (chain.Matches(owner, scale) && c.layer == owner.Layer() && scale == c.builtScale)
        return false;
    c.dirty = true;
    _changed = true;
    return true;
}

bool BulletWorld::ReadScene() {
    _awakeBefore.clear();
    for (ColliderRecord* cp : _loose) {
        ColliderRecord& c = *cp;
        if (ColliderMoved(c, *c.owner, c.chain) || !c.object)
            continue;
        const Pose pose = ColliderPose(c);
        if (!c.trigger) {
            FollowTransform(*btRigidBody::upcast(c.object.get()), pose, c.lastPose, c.movedAt, _step);
        } else if (!pose.SamePlacement(c.lastPose)) {
            c.object->setWorldTransform(ToBullet(pose));
            c.lastPose = pose;
        }
    }
    for (BodyScan& scan : _scans) {
        const SceneObject& owner = *scan.owner;
        Vec3 scale;
        bool same;
        if (scan.shallow) {
            same = owner.Parent() == nullptr;
            scale = owner.LocalScale();
        } else {
            same = scan.record->chain.Matches(owner, scale);
        }
        if (!same) {
            // Re-parenting a body changes nothing Bullet knows of but the order of writing transforms back; its
            // own collider must be rebuilt, though.
            BodyRecord& b = *scan.record;
            b.chain.Capture(owner);
            b.depth = b.chain.Depth();
            scan.shallow = b.depth == 0;
            if (scan.hasDirect) {
                b.direct->dirty = _changed = true;
                continue;
            }
        } else if (scan.hasDirect && (scan.directLayer != owner.Layer() || !(scale == scan.directScale))) {
            scan.record->direct->dirty = _changed = true;
            continue;
        }
        Pose pose;
        if (scan.shallow) {
            pose.position = owner.LocalPosition();
            pose.rotation = owner.LocalRotation();
        } else {
            pose = scan.record->chain.Placement();
        }
        if (scan.kinematic) {
            BodyRecord& b = *scan.record;
            FollowTransform(*b.rigid, pose, b.lastPose, b.movedAt, _step);
            scan.position = b.lastPose.position;
            scan.rotation = b.lastPose.rotation;
        } else if (!(pose.position == scan.position) || !(pose.rotation == scan.rotation)) {
            // A script moved the object: the body goes where it was put, keeping its velocity.
            BodyRecord& b = *scan.record;
            b.rigid->setCenterOfMassTransform(ToBullet(pose));
            b.rigid->activate(true);
            Remember(b, pose);
            scan.awake = true;
        }
        if (scan.compound) {
            BodyRecord& b = *scan.record;
            bool moved = false;
            for (size_t i = 0; i < b.solids.size(); ++i) {
                ColliderRecord& s = *b.solids[i];
                if (s.dirty)
                    continue;
                const Pose local = PlacementInBody(s, pose);
                if (!local.SamePlacement(s.lastPose)) {
                    b.compound->updateChildTransform(static_cast<int>(i), ToBullet(local), false);
                    s.lastPose = local;
                    moved = true;
                }
            }
            if (moved) {
                b.compound->recalculateLocalAabb();
                b.rigid->activate(true);
                scan.awake = !scan.kinematic;
            }
        }
        if (!scan.awake)
            continue;
        BodyRecord& b = *scan.record;
        if (b.rigid->isActive()) {
            b.awakeAt = _step;
            _awakeBefore.push_back(&b);
        } else {
            scan.awake = false;
        }
    }
    return !_changed;
}

void BulletWorld::ApplyDrag(float seconds) {
    for (BodyRecord* b : _awakeBefore) {
        btRigidBody& r = *b->rigid;
        if (b->pendingAngularAcceleration.LengthSquared() > 0) {
            r.setAngularVelocity(r.getAngularVelocity() +
                                 ToBullet(b->pendingAngularAcceleration * seconds) * r.getAngularFactor());
            b->pendingAngularAcceleration = {};
        }
        const RigidBody& c = *b->component;
        if (c.Drag() > 0)
            r.setLinearVelocity(r.getLinearVelocity() / (1 + c.Drag() * seconds));
        if (c.AngularDrag() > 0)
            r.setAngularVelocity(r.getAngularVelocity() / (1 + c.AngularDrag() * seconds));
        b->preStepVelocity = FromBullet(r.getLinearVelocity());
    }
}

void BulletWorld::WriteScene() {
    // Moved in this step: what was awake before it, and what the step woke. Bullet's own list of moving bodies is
    // hot in the cache after the step, so it is cheaper to scan than the records.
    _moved.clear();
    for (BodyRecord* b : _awakeBefore) {
        _moved.push_back(b);
        if (!b->rigid->isActive())
            _scans[b->scan].awake = false;
    }
    const auto& moving = _world->getNonStaticRigidBodies();
    for (int i = 0; i < moving.size(); ++i) {
        const btRigidBody* r = moving[i];
        if (!r->isActive() || r->getUserIndex() != static_cast<int>(ObjectKind::Body))
            continue;
        auto* b = static_cast<BodyRecord*>(r->getUserPointer());
        if (b->kinematic || b->awakeAt == _step)
            continue;
        _scans[b->scan].awake = true;
        _moved.push_back(b);
    }
    // Parents first: a child's world placement is written relative to where its parent now is.
    if (std::any_of(_moved.begin(), _moved.end(), [](const BodyRecord* b) { return b->depth > 0; }))
        std::sort(_moved.begin(), _moved.end(), [](const BodyRecord* a, const BodyRecord* b) {
            return a->depth != b->depth ? a->depth < b->depth : a->id < b->id;
        });
    for (BodyRecord* b : _moved) {
        const btTransform& t = b->rigid->getWorldTransform();
        b->owner->SetPositionAndRotation(FromBullet(t.getOrigin()), FromBullet(t.getRotation()));
        // What the object reports now, so that next step only a script's move counts as a change.
        Remember(*b, b->chain.Placement());
    }
}

void BulletWorld::Step(float seconds) {
    ++_step;
    ProcessChanges();
    // Reading the scene finds what no hook reported (re-parenting, layers, scales); those are rebuilt and read
    // again, which changes nothing that was already read.
    if (!ReadScene()) {
        ProcessChanges();
        ReadScene();
    }
    ApplyDrag(seconds);
    _world->stepSimulation(seconds, 0, seconds);
    WriteScene();
    _contacts.Gather(*_dispatcher, _step);
}

} // namespace Engine
