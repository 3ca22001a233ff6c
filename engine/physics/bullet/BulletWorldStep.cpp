// One step: the scene read into Bullet, Bullet stepped, its motion written back and the contacts gathered.

#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/bullet/BulletWorld.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Kinematic bodies and moving static solids: Bullet derives their velocity from the change of transform, so a
// moving one pushes like a real mover. Still, they sleep once they stop, so that what rests on them can sleep too.
// That decision is the world's: while they move Bullet's own deactivation is off, which also spares it the test
// each step.
void StopFollowing(btRigidBody& r) {
    r.setLinearVelocity(btVector3(0, 0, 0));
    r.setAngularVelocity(btVector3(0, 0, 0));
    r.forceActivationState(ISLAND_SLEEPING);
}

// Calling it twice in one step changes nothing more. `place` gives Bullet's placement for the object's.
template <class Place>
void FollowTransform(btRigidBody& r, const Pose& pose, Pose& last, int64_t& movedAt, int64_t step, Place place) {
    if (!pose.SamePlacement(last)) {
        r.setWorldTransform(place(pose));
        if (r.getActivationState() != DISABLE_DEACTIVATION)
            r.forceActivationState(DISABLE_DEACTIVATION);
        r.setDeactivationTime(0);
        last = pose;
        movedAt = step;
    } else if (movedAt == step - 1) {
        StopFollowing(r);
    }
}

bool Near(const Pose& a, const Pose& b) {
    constexpr float EPSILON = 1e-5f;
    const Vec3 d = a.position - b.position;
    const float sign = a.rotation.x * b.rotation.x + a.rotation.y * b.rotation.y + a.rotation.z * b.rotation.z +
                                   a.rotation.w * b.rotation.w <
                               0
                           ? -1.0f
                           : 1.0f;
    return d.LengthSquared() < EPSILON * EPSILON && std::fabs(a.rotation.x - sign * b.rotation.x) < EPSILON &&
           std::fabs(a.rotation.y - sign * b.rotation.y) < EPSILON &&
           std::fabs(a.rotation.z - sign * b.rotation.z) < EPSILON &&
           std::fabs(a.rotation.w - sign * b.rotation.w) < EPSILON;
}

ObjectState StateOf(const SceneObject& o) {
    return {o.LocalPosition(), o.LocalRotation(), o.LocalScale(), o.Layer()};
}

} // namespace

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
    // Most objects are top-level and still. For those one bit-for-bit comparison of what the object reads now with
    // what it read when last found in order stands for the full reading (ReadCollider, ReadBody), each of whose
    // comparisons would come out as it did then. What may still be due: a static solid that moved in the last step
    // stops; a kinematic body that did is read in full, which stops it; a body that may be awake is noted.
    for (ColliderRecord* cp : _loose) {
        ColliderRecord& c = *cp;
        const SceneObject& owner = *c.owner;
        if (c.chain.Depth() == 0 && !owner.Parent() && StateOf(owner).SameBits(c.seen)) {
            if (c.movedAt == _step - 1 && c.object && !c.trigger)
                StopFollowing(*btRigidBody::upcast(c.object.get()));
            continue;
        }
        ReadCollider(c);
    }
    for (BodyScan& scan : _scans) {
        const SceneObject& owner = *scan.owner;
        if (scan.shallow && !scan.compound && !scan.moving && !owner.Parent() && StateOf(owner).SameBits(scan.seen)) {
            if (scan.awake)
                NoteAwake(scan);
            continue;
        }
        ReadBody(scan);
    }
    return !_changed;
}

void BulletWorld::ReadCollider(ColliderRecord& c) {
    const SceneObject& owner = *c.owner;
    if (ColliderMoved(c, owner, c.chain))
        return;
    if (c.chain.Depth() == 0)
        c.seen = StateOf(owner);
    if (!c.object)
        return;
    const Pose pose = ColliderPose(c);
    if (!c.trigger) {
        FollowTransform(*btRigidBody::upcast(c.object.get()), pose, c.lastPose, c.movedAt, _step,
                        [](const Pose& p) { return ToBullet(p); });
    } else if (!pose.SamePlacement(c.lastPose)) {
        c.object->setWorldTransform(ToBullet(pose));
        c.lastPose = pose;
    }
}

void BulletWorld::ReadBody(BodyScan& scan) {
    const SceneObject& owner = *scan.owner;
    BodyRecord& b = *scan.record;
    Vec3 scale;
    bool same;
    if (scan.shallow) {
        same = owner.Parent() == nullptr;
        scale = owner.LocalScale();
    } else {
        same = b.chain.Matches(owner, scale);
    }
    if (!same) {
        // Re-parenting a body changes nothing Bullet knows of but the order of writing transforms back; its own
        // collider must be rebuilt, though.
        b.chain.Capture(owner);
        b.depth = b.chain.Depth();
        scan.shallow = b.depth == 0;
        if (b.direct) {
            b.direct->dirty = _changed = true;
            return;
        }
    } else if (b.direct && (b.direct->layer != owner.Layer() || !(scale == b.direct->builtScale))) {
        b.direct->dirty = _changed = true;
        return;
    }
    Pose pose;
    if (scan.shallow) {
        pose.position = owner.LocalPosition();
        pose.rotation = owner.LocalRotation();
    } else {
        pose = b.chain.Placement();
    }
    if (scan.kinematic) {
        FollowTransform(*b.rigid, pose, b.lastPose, b.movedAt, _step,
                        [&b](const Pose& p) { return BodyTransform(b, p); });
        scan.seen.position = b.lastPose.position;
        scan.seen.rotation = b.lastPose.rotation;
        scan.moving = b.movedAt == _step;
    } else if (!(pose.position == scan.seen.position) || !(pose.rotation == scan.seen.rotation)) {
        // A script moved the object: the body goes where it was put, keeping its velocity.
        b.rigid->setCenterOfMassTransform(BodyTransform(b, pose));
        b.rigid->activate(true);
        Remember(b, pose);
        scan.awake = true;
    }
    // What was read now equals what was built and placed, so it may stand for them in the next step's comparison.
    if (scan.shallow)
        scan.seen = StateOf(owner);
    if (scan.compound) {
        bool moved = false;
        for (size_t i = 0; i < b.solids.size(); ++i) {
            ColliderRecord& s = *b.solids[i];
            // A solid on the body's own object keeps its place in it (changes to it rebuild the body); one below
            // moved when its placement changed by more than the rounding that turning the body brings, which would
            // otherwise keep the body from ever falling asleep.
            if (s.dirty || s.owner == b.owner)
                continue;
            const Pose local = PlacementInBody(s, pose);
            if (!Near(local, s.lastPose)) {
                // The centre stays as built until the body is rebuilt, as when a collider's values change.
                b.compound->updateChildTransform(static_cast<int>(i), b.inverseCentre * ToBullet(local), false);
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
    if (scan.awake)
        NoteAwake(scan);
}

void BulletWorld::NoteAwake(BodyScan& scan) {
    BodyRecord& b = *scan.record;
    if (b.rigid->isActive()) {
        b.awakeAt = _step;
        _awakeBefore.push_back(&b);
    } else {
        scan.awake = false;
    }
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
        const btTransform t = ObjectTransform(*b, b->rigid->getWorldTransform());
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
