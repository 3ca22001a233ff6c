// The world's structure: turning the changes the components reported into Bullet objects, shapes and compounds.

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/bullet/BulletWorld.h"
#include "engine/physics/bullet/ShapeFactory.h"

#include <algorithm>

namespace Engine {

namespace {

// Above this many solids a compound keeps a tree of its children.
constexpr size_t COMPOUND_TREE_FROM = 8;

} // namespace

// Walks from the object itself up through its parents, so the nearest body wins. A RigidBody
// without a record is passed over and the search goes on above it. Null makes Attach build a
// static solid.
BodyRecord* BulletWorld::FindBody(const SceneObject& from) const {
    for (const SceneObject* o = &from; o; o = o->Parent())
        for (const auto& component : o->Components())
            if (const auto* body = dynamic_cast<const RigidBody*>(component.get()); body && body->_record)
                return body->_record;
    return nullptr;
}

// Applies the reported changes in a fixed order: joints let go, removed bodies release their
// solids, dirty colliders detach and attach, dirty bodies are rebuilt, and joints are made again.
// Contacts are refreshed while the removed records still exist; the erasing comes after, and the
// raw-pointer lists are filled last.
void BulletWorld::ProcessChanges() {
    if (!_changed)
        return;
    // Cleared before the work, so that when ReadScene finds it set afterwards, Step knows a second
    // pass is due.
    _changed = false;

    // Constraints go while the records they point to are still alive: ReleaseJoints reads the
    // removed flag of both bodies.
    ReleaseJoints();
    // Bodies that left go first, so that their colliders can find their new owners.
    for (auto& b : _bodies) {
        if (!b->removed)
            continue;
        if (b->inWorld) {
            _world->removeRigidBody(b->rigid.get());
            b->inWorld = false;
        }
        for (ColliderRecord* s : b->solids) {
            // With its body cleared here, the solid's Detach below leaves the departing record
            // alone, and Attach looks for another body further up.
            s->body = nullptr;
            s->dirty = true;
        }
        b->solids.clear();
    }
    // A body that came or went can change the owner of a collider whose chain holds that object,
    // so those colliders are attached afresh.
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
    // Runs after all colliders are attached, so a body that lost or gained several solids is
    // rebuilt once.
    for (auto& b : _bodies)
        if (!b->removed && b->dirty)
            Rebuild(*b);
    // Needs the rebuilt bodies back in the world and their recentred flags still set, since a
    // moved centre makes a constraint's frames stale. The flags are cleared right after.
    UpdateJoints();
    for (auto& b : _bodies)
        b->recentred = false;

    // Pairs that rebuilt colliders can no longer make end without a message (see PhysicsWorld).
    _contacts.Refresh([this](const ColliderRecord& a, const ColliderRecord& b) {
        return !a.BulletObject() || !b.BulletObject() || !_filter.Allows(a, b);
    });
    for (auto& c : _colliders)
        c->touched = false;

    std::erase_if(_bodies, [](const auto& b) { return b->removed; });
    std::erase_if(_colliders, [](const auto& c) { return c->removed; });
    // A direct collider is left out because ReadBody checks its layer and scale. Solids inside a
    // compound stay in, with no object of their own, so that re-parenting, layers and scales are
    // still noticed.
    _loose.clear();
    for (auto& c : _colliders)
        if (!c->direct && !c->invalid)
            _loose.push_back(c.get());
    RebuildScans();
}

// Scans hold raw record pointers and are filled from scratch after the erasing. Without a direct
// collider the scale and layer keep their defaults; ReadBody fills them in for a top-level body.
void BulletWorld::RebuildScans() {
    _scans.clear();
    for (auto& bp : _bodies) {
        BodyRecord& b = *bp;
        BodyScan s;
        s.owner = b.owner;
        s.record = &b;
        s.seen.position = b.lastPose.position;
        s.seen.rotation = b.lastPose.rotation;
        if (b.direct) {
            s.seen.scale = b.direct->builtScale;
            s.seen.layer = b.direct->layer;
        }
        s.shallow = b.chain.Depth() == 0;
        s.kinematic = b.kinematic;
        s.compound = b.compound != nullptr;
        s.awake = !b.kinematic && b.rigid->isActive();
        // A kinematic body that moved in step 41 has to be read in full in step 42, where
        // FollowTransform stops it if it stands still. The comparison also takes in step 42
        // itself, for a rebuild between the two readings of one step.
        s.moving = b.kinematic && b.movedAt >= _step - 1;
        b.scan = static_cast<uint32_t>(_scans.size());
        _scans.push_back(s);
    }
}

void BulletWorld::MarkAwake(BodyRecord& body) {
    // The index may be out of date, as scans are refilled at the end of ProcessChanges; it counts
    // if the entry points back to this body.
    if (body.scan < _scans.size() && _scans[body.scan].record == &body)
        _scans[body.scan].awake = true;
}

// Keeps the record and its scan in agreement, so that a placement the world wrote itself isn't
// taken for a script's move.
void BulletWorld::Remember(BodyRecord& body, const Pose& pose) {
    body.lastPose = pose;
    if (body.scan < _scans.size() && _scans[body.scan].record == &body) {
        _scans[body.scan].seen.position = pose.position;
        _scans[body.scan].seen.rotation = pose.rotation;
    }
}

// Undoes Attach for both kinds of collider: one with a Bullet object of its own, and a solid that
// is part of a body. It leaves the shape in place; Attach replaces that later.
void BulletWorld::Detach(ColliderRecord& c) {
    if (c.object) {
        _world->removeCollisionObject(c.object.get());
        c.object.reset();
    }
    if (BodyRecord* b = c.body) {
        auto it = std::find(b->solids.begin(), b->solids.end(), &c);
        // A trigger below a body has its body set but isn't among the solids, so removing it
        // doesn't cause a rebuild.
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

// Builds the shape at the current world scale, then takes one of three ways: a trigger becomes a
// zone, a solid under a body joins its list and waits for Rebuild, and a solid without one becomes
// a static solid.
void BulletWorld::Attach(ColliderRecord& c) {
    const Collider& collider = *c.collider;
    const SceneObject& owner = *collider.Owner();
    c.chain.Capture(owner);
    // The last reading belongs to the old build; for a top-level object ReadCollider takes a new
    // one once chain, layer and scale match.
    c.seen = {};
    c.layer = owner.Layer();
    c.trigger = collider.IsTrigger();
    c.center = collider.Center();
    c.builtScale = c.chain.LossyScale();
    c.shape.reset();
    std::string error;
    c.shape = ShapeFactory::Build(collider, c.builtScale, error);
    if (!c.shape) {
        // Reported once: the flag stays set through further failed builds until one succeeds.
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
        // Solids stay sorted by id whatever order they attach in: with 3 and 7 present, 5 goes
        // between them. Rebuild and ReadBody both use the position in this list as the compound's
        // child index.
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
    // Zero mass makes Bullet flag the body as static; the flags are then swapped so that it can be
    // moved by its transform.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c.shape.get());
    info.m_friction = _friction;
    auto solid = std::make_unique<btRigidBody>(info);
    solid->setCollisionFlags((solid->getCollisionFlags() & ~STATIC_OR_KINEMATIC) | KINEMATIC_FLAGS);
    // The user pointer is a collider here, not a body. WriteScene checks this index before it
    // casts the pointer to a BodyRecord.
    solid->setUserIndex(static_cast<int>(ObjectKind::StaticSolid));
    solid->setUserPointer(&c);
    c.lastPose = ColliderPose(c);
    solid->setCenterOfMassTransform(ToBullet(c.lastPose));
    _world->addRigidBody(solid.get());
    // Starts asleep, as it hasn't moved yet; FollowTransform changes the state when it does.
    solid->forceActivationState(ISLAND_SLEEPING);
    c.object = std::move(solid);
}

// Works with the body out of the world, since shape, mass and centre all change. Placements come
// first because MassFrame reads them, then the centre, the shape that depends on it, and last the
// body's transform and activation.
void BulletWorld::Rebuild(BodyRecord& b) {
    if (b.inWorld) {
        _world->removeRigidBody(b.rigid.get());
        b.inWorld = false;
    }
    btRigidBody& r = *b.rigid;
    const SceneObject& owner = *b.owner;
    b.chain.Capture(owner);
    b.depth = b.chain.Depth();

    // Where the object stands now, so that a body whose centre moves keeps its object in place.
    const btTransform object = ObjectTransform(b, r.getCenterOfMassTransform());
    // Taken before MassFrame overwrites the centre.
    const btVector3 oldCentre = b.centre.getOrigin();

    // The old compound goes only after the body holds its new shape.
    const std::unique_ptr<btCompoundShape> old = std::move(b.compound);
    b.direct = nullptr;
    const Pose bodyPose = b.chain.WorldPose();
    // For a body's solid lastPose is its placement within the body, not in the world as for a
    // static solid or a zone.
    for (ColliderRecord* s : b.solids)
        s->lastPose = PlacementInBody(*s, bodyPose);
    MassFrame(b);
    if (b.solids.empty()) {
        r.setCollisionShape(&_emptyShape);
    } else if (!b.offCentre && b.solids.size() == 1 && b.solids[0]->owner == &owner && b.solids[0]->center == Vec3{}) {
        // A lone centred solid serves as the body's shape without a compound.
        b.solids[0]->childIndex = -1;
        b.solids[0]->direct = true;
        b.direct = b.solids[0];
        r.setCollisionShape(b.solids[0]->shape.get());
    } else {
        b.compound =
            std::make_unique<btCompoundShape>(b.solids.size() > COMPOUND_TREE_FROM, static_cast<int>(b.solids.size()));
        for (size_t i = 0; i < b.solids.size(); ++i) {
            ColliderRecord& s = *b.solids[i];
            s.childIndex = static_cast<int>(i);
            // Children are placed from the centre of mass: with an unturned centre at (0, 1, 0), a
            // solid at (0, 1.5, 0) goes in at (0, 0.5, 0).
            b.compound->addChildShape(b.inverseCentre * ToBullet(s.lastPose), s.shape.get());
        }
        r.setCollisionShape(b.compound.get());
    }
    for (ColliderRecord* s : b.solids)
        s->touched = true;

    b.kinematic = b.component->IsKinematic();
    ApplySettings(b);
    if (!b.built) {
        Remember(b, b.chain.Placement());
        r.setCenterOfMassTransform(BodyTransform(b, b.lastPose));
        b.built = true;
    } else if (b.recentred) {
        // The object stays where it is and moves on as it did: the new centre takes the velocity of its point.
        const btVector3 w = r.getAngularVelocity();
        // The way from the old centre to the new, in world axes. Spinning at (0, 0, 2) with a
        // shift of (1, 0, 0), the new centre gains a velocity of (0, 2, 0).
        const btVector3 shift = object.getBasis() * (b.centre.getOrigin() - oldCentre);
        r.setCenterOfMassTransform(object * b.centre);
        r.setLinearVelocity(r.getLinearVelocity() + w.cross(shift));
    }
    if (!b.kinematic && b.pendingTorqueImpulse.LengthSquared() > 0) {
        r.applyTorqueImpulse(ToBullet(b.pendingTorqueImpulse));
        b.pendingTorqueImpulse = {};
    }
    _world->addRigidBody(&r);
    b.inWorld = true;
    if (b.kinematic) {
        // ReadScene may have moved the body earlier in this step; its second reading would see no
        // change and wouldn't undo a sleep forced here.
        r.forceActivationState(b.movedAt == _step ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    } else {
        // A kinematic body made dynamic may still have Bullet's deactivation off, which activate() leaves alone.
        if (r.getActivationState() == DISABLE_DEACTIVATION)
            r.forceActivationState(ACTIVE_TAG);
        r.activate(true);
    }
    b.dirty = false;
}

// Finds the centre of mass with its principal axes, and the inertia for a mass of one. Each
// solid's lastPose must already be its placement in the body.
void BulletWorld::MassFrame(BodyRecord& b) const {
    const RigidBody& body = *b.component;
    btTransform centre = btTransform::getIdentity();
    // Kept when there are no solids; Bullet takes a zero inertia as one that can't be turned.
    btVector3 inertia(1.0f / 6, 1.0f / 6, 1.0f / 6);
    if (b.solids.size() == 1 && b.solids[0]->owner == b.owner && b.solids[0]->center == Vec3{} &&
        ShapeFactory::SolidOf(*b.solids[0]->shape).centroid == Vec3{}) {
        // The common case, one centred solid on the body's own object: its shape's frame is the principal one.
        b.solids[0]->shape->calculateLocalInertia(1, inertia);
    } else if (!b.solids.empty()) {
        // Solids of uniform density: each weighs its share of the volume. The tensor about the centroid is each
        // solid's own, turned into the object's axes, plus its share moved out to its own centroid.
        float total = 0;
        btVector3 moment(0, 0, 0);
        for (const ColliderRecord* s : b.solids) {
            const ShapeFactory::Solid solid = ShapeFactory::SolidOf(*s->shape);
            total += solid.volume;
            moment += solid.volume * (ToBullet(s->lastPose) * ToBullet(solid.centroid));
        }
        // Volumes 1 at x = 0 and 3 at x = 4 give a moment of 12 over a total of 4, so the centroid
        // is at x = 3.
        const btVector3 centroid = moment / total;
        btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (const ColliderRecord* s : b.solids) {
            const ShapeFactory::Solid solid = ShapeFactory::SolidOf(*s->shape);
            const btScalar share = solid.volume / total;
            btVector3 own(0, 0, 0);
            s->shape->calculateLocalInertia(share, own);
            const btMatrix3x3 turn(ToBullet(s->lastPose.rotation));
            tensor += turn.scaled(own) * turn.transpose();
            // In that example the offsets are -3 and 1 with shares 0.25 and 0.75, which adds 2.25
            // + 0.75 = 3 about Y and Z and nothing about X.
            const btVector3 d = ToBullet(s->lastPose) * ToBullet(solid.centroid) - centroid;
            const btScalar d2 = d.length2();
            tensor += btMatrix3x3(share * (d2 - d.x() * d.x()), -share * d.x() * d.y(), -share * d.x() * d.z(),
                                  -share * d.y() * d.x(), share * (d2 - d.y() * d.y()), -share * d.y() * d.z(),
                                  -share * d.z() * d.x(), -share * d.z() * d.y(), share * (d2 - d.z() * d.z()));
        }
        btMatrix3x3 axes = btMatrix3x3::getIdentity();
        // Bullet takes the inertia as three diagonal values, so the body's frame is turned to the
        // axes where the tensor has no other terms.
        tensor.diagonalize(axes, btScalar(1e-5), 20);
        centre = btTransform(axes, centroid);
        inertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
    }
    // An override moves the centre only: the mass keeps the spread its solids give it.
    if (body.OverridesCenterOfMass())
        centre.setOrigin(ToBullet(body.CenterOfMassOverride()));
    // A turn of the axes counts as well as a shift. The first build doesn't, having no earlier
    // centre to move from.
    b.recentred = b.built && !(centre == b.centre);
    b.centre = centre;
    b.inverseCentre = centre.inverse();
    b.offCentre = !(centre == btTransform::getIdentity());
    b.inertiaPerKilogram = inertia;
}

// The offset is scaled before it is turned: a centre of (0, 1, 0) at scale 2, turned 90 degrees
// about Z, lands at (-2, 0, 0) from the object.
Pose BulletWorld::ColliderPose(const ColliderRecord& c) const {
    Pose p = c.chain.WorldPose();
    p.position = p.position + p.rotation * Scale(c.center, p.scale);
    return p;
}

// Undoes the body's position and rotation but keeps the world scale, which the shape was built
// with. Normalizing keeps rounding in the product from building up in the rotation.
Pose BulletWorld::PlacementInBody(const ColliderRecord& c, const Pose& bodyPose) const {
    const Pose world = ColliderPose(c);
    const Quat inverse = bodyPose.rotation.Inverse();
    Pose local;
    local.position = inverse * (world.position - bodyPose.position);
    local.rotation = (inverse * world.rotation).Normalized();
    local.scale = world.scale;
    return local;
}

} // namespace Engine
