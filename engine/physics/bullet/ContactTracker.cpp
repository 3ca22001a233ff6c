/*
 * Turns Bullet's manifolds into begin, enter and exit messages by comparing the pairs found after
 * a step with those already kept. Gather raises a stamp, Touch puts it on a pair seen again or
 * begins a new one, and EndUnseen drops awake pairs whose stamp stayed behind. Pairs lie densely
 * in a vector with a hash index of positions beside it, so a removal marks keys with zero and then
 * rebuilds the index. Pairs hold raw record and object pointers, so Forget and Refresh must have
 * dealt with removed or rebuilt colliders before the next Gather.
 */
#include "engine/physics/bullet/ContactTracker.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/bullet/CollisionFilter.h"

#include <algorithm>

namespace Engine {

namespace {

// The collider a manifold point belongs to on one side; `index` names the child of a compound.
ColliderRecord* ColliderOf(const btCollisionObject* object, int index) {
    switch (static_cast<ObjectKind>(object->getUserIndex())) {
    case ObjectKind::StaticSolid:
    case ObjectKind::Zone:
        return static_cast<ColliderRecord*>(object->getUserPointer());
    case ObjectKind::Body: {
        auto* body = static_cast<BodyRecord*>(object->getUserPointer());
        if (body->solids.empty())
            return nullptr;
        if (!body->compound)
            return body->solids.front();
        // An index outside the child list gives no collider, and Gather then skips the point.
        return index >= 0 && static_cast<size_t>(index) < body->solids.size() ? body->solids[static_cast<size_t>(index)]
                                                                              : nullptr;
    }
    case ObjectKind::None:
        break;
    }
    return nullptr;
}

Handle<RigidBody> BodyOf(const ColliderRecord& c) {
    return c.body && c.body->component ? Handle<RigidBody>(c.body->component) : Handle<RigidBody>();
}

size_t Hash(uint64_t key, size_t mask) {
    // The multiplication spreads both ids over the high bits, the shift brings those down, and the
    // mask, one less than a power of two, picks the slot.
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 29) & mask;
}

} // namespace

// How fast a side moved into the step: dynamic bodies as they entered it (at rest when asleep), kinematic ones and
// static solids as the step's motion of their transform.
Vec3 ContactTracker::VelocityOf(const ColliderRecord& c) const {
    if (const BodyRecord* b = c.body) {
        if (b->kinematic)
            return FromBullet(b->rigid->getLinearVelocity());
        // The step has already changed the rigid body's velocity by the time Gather runs, so the
        // value saved before it is used, and only if it was saved for this very step.
        return b->awakeAt == _step ? b->preStepVelocity : Vec3{};
    }
    if (const btRigidBody* r = btRigidBody::upcast(c.object.get()))
        return FromBullet(r->getLinearVelocity());
    return {};
}

// Grown only when a run beats its busiest step so far, which would otherwise be the frame of the first contacts.
ContactTracker::ContactTracker() : _slots(2 * PAIRS, -1) {
    _pairs.reserve(PAIRS);
    _events.reserve(EVENTS);
    _points.reserve(POINTS);
}

void ContactTracker::Gather(btDispatcher& dispatcher, int64_t step) {
    // Both must be set before the first Touch: the stamp marks pairs as seen, and VelocityOf
    // compares awakeAt with the step.
    ++_stamp;
    _step = step;
    // Fetched once: the dispatcher is only known by its interface here, and the array does not change meanwhile.
    btPersistentManifold* const* manifolds = dispatcher.getInternalManifoldPointer();
    const int manifoldCount = dispatcher.getNumManifolds();
    for (int i = 0; i < manifoldCount; ++i) {
        const btPersistentManifold& m = *manifolds[i];
        const int count = m.getNumContacts();
        if (count == 0)
            continue;
        const btCollisionObject* o0 = m.getBody0();
        const btCollisionObject* o1 = m.getBody1();
        if (!o0->isActive() && !o1->isActive())
            continue;
        // A manifold normally serves one collider pair, but the points name their compound children, so follow them.
        const ColliderRecord* lastA = nullptr;
        const ColliderRecord* lastB = nullptr;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& p = m.getContactPoint(j);
            ColliderRecord* a = ColliderOf(o0, p.m_index0);
            ColliderRecord* b = ColliderOf(o1, p.m_index1);
            // Only the previous point's pair is remembered; a pair that returns later in the
            // manifold is merely stamped again.
            if (!a || !b || (a == lastA && b == lastB))
                continue;
            lastA = a;
            lastB = b;
            Touch(m, *a, *b);
        }
    }
    EndUnseen();
}

void ContactTracker::Touch(const btPersistentManifold& manifold, ColliderRecord& a, ColliderRecord& b) {
    // The key ignores order, so the pair is found even if Bullet swaps the two bodies.
    const int found = Find(CollisionFilter::Key(a.id, b.id));
    if (found >= 0) {
        Pair& p = _pairs[static_cast<size_t>(found)];
        p.stamp = _stamp;
        return;
    }
    Begin(manifold, a, b);
}

void ContactTracker::Begin(const btPersistentManifold& manifold, ColliderRecord& a, ColliderRecord& b) {
    if (!a.collider || !b.collider)
        return;
    Insert({CollisionFilter::Key(a.id, b.id), &a, &b, manifold.getBody0(), manifold.getBody1(), _stamp});
    ContactEvent e;
    e.kind = a.trigger || b.trigger ? ContactEvent::Kind::ZoneEnter : ContactEvent::Kind::CollisionBegin;
    e.a = a.collider;
    e.b = b.collider;
    e.bodyA = BodyOf(a);
    e.bodyB = BodyOf(b);
    if (e.kind == ContactEvent::Kind::CollisionBegin) {
        e.velocityA = VelocityOf(a);
        e.velocityB = VelocityOf(b);
        // Events refer to their points by position in the shared buffer, so the points of one
        // event must be pushed in a single run.
        e.firstPoint = static_cast<uint32_t>(_points.size());
        for (int j = 0; j < manifold.getNumContacts() && e.pointCount < Collision::MAX_POINTS; ++j) {
            const btManifoldPoint& p = manifold.getContactPoint(j);
            // The manifold may also carry points of other compound children, which belong to
            // another pair's event.
            if (ColliderOf(manifold.getBody0(), p.m_index0) != &a || ColliderOf(manifold.getBody1(), p.m_index1) != &b)
                continue;
            _points.push_back({FromBullet((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5)),
                               FromBullet(p.m_normalWorldOnB), static_cast<float>(p.getDistance())});
            ++e.pointCount;
        }
    }
    _events.push_back(e);
}

void ContactTracker::EndUnseen() {
    bool ended = false;
    for (Pair& p : _pairs) {
        // Gather skips manifolds whose two objects are asleep, so their pairs keep an old stamp
        // while still touching and must survive here.
        if (p.stamp == _stamp || (!p.objectA->isActive() && !p.objectB->isActive()))
            continue;
        // Solid pairs end without a message; only pairs with a trigger report an exit.
        if ((p.a->trigger || p.b->trigger) && p.a->collider && p.b->collider) {
            ContactEvent e;
            e.kind = ContactEvent::Kind::ZoneExit;
            e.a = p.a->collider;
            e.b = p.b->collider;
            e.bodyA = BodyOf(*p.a);
            e.bodyB = BodyOf(*p.b);
            _events.push_back(e);
        }
        p.key = 0;
        ended = true;
    }
    if (ended)
        RemoveMarked();
}

void ContactTracker::RemoveMarked() {
    std::erase_if(_pairs, [](const Pair& p) { return p.key == 0; });
    // Erasing shifts later pairs down, so the positions held in the index are no longer right.
    RebuildIndex();
}

void ContactTracker::Forget(const ColliderRecord& collider) {
    bool dropped = false;
    for (Pair& p : _pairs) {
        if (p.a != &collider && p.b != &collider)
            continue;
        // A body resting on something that vanishes must fall rather than sleep on in mid-air.
        const ColliderRecord& other = p.a == &collider ? *p.b : *p.a;
        if (btCollisionObject* o = other.BulletObject(); o && other.IsDynamicSolid())
            o->activate(true);
        p.key = 0;
        dropped = true;
    }
    if (dropped)
        RemoveMarked();
}

void ContactTracker::Refresh(const std::function<bool(const ColliderRecord&, const ColliderRecord&)>& drop) {
    bool dropped = false;
    for (Pair& p : _pairs) {
        if (!p.a->touched && !p.b->touched)
            continue;
        if (drop(*p.a, *p.b)) {
            p.key = 0;
            dropped = true;
        } else {
            // A rebuild may have replaced the Bullet objects, and EndUnseen asks these pointers
            // whether they are active.
            p.objectA = p.a->BulletObject();
            p.objectB = p.b->BulletObject();
        }
    }
    if (dropped)
        RemoveMarked();
}

void ContactTracker::TakeEvents(std::vector<ContactEvent>& events, std::vector<ContactPoint>& points) {
    events.clear();
    points.clear();
    // The caller's cleared vectors become the next gathering buffers and bring their capacity
    // along.
    std::swap(events, _events);
    std::swap(points, _points);
}

int ContactTracker::Find(uint64_t key) const {
    if (_slots.empty())
        return -1;
    const size_t mask = _slots.size() - 1;
    // Insert keeps at least half the slots empty, so the probe always meets either the key or a
    // free slot.
    for (size_t h = Hash(key, mask);; h = (h + 1) & mask) {
        const int32_t i = _slots[h];
        if (i < 0)
            return -1;
        if (_pairs[static_cast<size_t>(i)].key == key)
            return i;
    }
}

void ContactTracker::Insert(const Pair& pair) {
    _pairs.push_back(pair);
    // With 256 slots, the 129th pair gives 258 and doubles the table to 512; the rebuild also
    // places the new pair.
    if (_pairs.size() * 2 > _slots.size())
        RebuildIndex();
    else
        Place(static_cast<int>(_pairs.size()) - 1);
}

void ContactTracker::Place(int index) {
    const size_t mask = _slots.size() - 1;
    size_t h = Hash(_pairs[static_cast<size_t>(index)].key, mask);
    while (_slots[h] >= 0)
        h = (h + 1) & mask;
    _slots[h] = index;
}

void ContactTracker::RebuildIndex() {
    // The table never shrinks, so a rebuild after a removal refills it without allocating.
    size_t capacity = std::max<size_t>(_slots.size(), 64);
    while (capacity < _pairs.size() * 2)
        capacity *= 2;
    if (capacity != _slots.size())
        _slots.assign(capacity, -1);
    else
        std::fill(_slots.begin(), _slots.end(), -1);
    for (size_t i = 0; i < _pairs.size(); ++i)
        Place(static_cast<int>(i));
}

} // namespace Engine
