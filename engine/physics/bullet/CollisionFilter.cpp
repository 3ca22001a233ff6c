/*
 * Answers whether two colliders may meet, first per broadphase pair and then, for compounds, per
 * child. needBroadphaseCollision turns each Bullet object into a Side; when both sides stand for
 * one collider, the full rule in Allows decides. Otherwise only the body and trigger rule is
 * applied there, and CompoundChildAllowed finishes the test with the records on the child shapes.
 * Allows reads a symmetric layer matrix and a set of ignored id pairs.
 */
#include "engine/physics/bullet/CollisionFilter.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

namespace Engine {

namespace {

// One side of a broadphase pair: the collider when the object stands for exactly one, and its body.
struct Side {
    const ColliderRecord* single = nullptr;
    const BodyRecord* body = nullptr;
    bool trigger = false;
    bool valid = false;
};

Side SideOf(const btCollisionObject* object) {
    Side s;
    switch (static_cast<ObjectKind>(object->getUserIndex())) {
    case ObjectKind::StaticSolid:
    case ObjectKind::Zone: {
        const auto* c = static_cast<const ColliderRecord*>(object->getUserPointer());
        s.single = c;
        s.body = c->body;
        s.trigger = c->trigger;
        s.valid = true;
        break;
    }
    case ObjectKind::Body: {
        const auto* b = static_cast<const BodyRecord*>(object->getUserPointer());
        // A body without solids has no shape to touch with.
        if (b->solids.empty())
            break;
        s.body = b;
        // A compound stands for several colliders, so no single one is named and the caller must
        // leave layers and ignored pairs to the child test.
        s.single = b->compound ? nullptr : b->solids.front();
        s.valid = true;
        break;
    }
    case ObjectKind::None:
        break;
    }
    return s;
}

bool KindsAllow(const BodyRecord* bodyA, bool triggerA, const BodyRecord* bodyB, bool triggerB) {
    if (bodyA && bodyA == bodyB)
        return false;
    // A trigger pair needs a body on at least one side, and a kinematic one is enough; two static
    // colliders do not pass.
    if (triggerA || triggerB)
        return bodyA || bodyB;
    const bool dynamicA = bodyA && !bodyA->kinematic;
    const bool dynamicB = bodyB && !bodyB->kinematic;
    return dynamicA || dynamicB;
}

bool CompoundChildAllowed(const btCollisionShape* shape0, const btCollisionShape* shape1) {
    const auto* a = static_cast<const ColliderRecord*>(shape0->getUserPointer());
    const auto* b = static_cast<const ColliderRecord*>(shape1->getUserPointer());
    // Without both records and a filter the child pair goes through, on the strength of the
    // broadphase test alone.
    if (!a || !b || !a->filter)
        return true;
    return a->filter->Allows(*a, *b);
}

} // namespace

CollisionFilter::CollisionFilter() {
    _layers.fill(~0u);
}

bool CollisionFilter::SetLayerCollision(int a, int b, bool collide) {
    // Reading one row is enough because both rows are written together below.
    if (LayersCollide(a, b) == collide)
        return false;
    const uint32_t bitA = 1u << a, bitB = 1u << b;
    if (collide) {
        // Layers 2 and 5 set bit 5 in row 2 and bit 2 in row 5, so LayersCollide gives the same
        // answer in either order.
        _layers[static_cast<size_t>(a)] |= bitB;
        _layers[static_cast<size_t>(b)] |= bitA;
    } else {
        _layers[static_cast<size_t>(a)] &= ~bitB;
        _layers[static_cast<size_t>(b)] &= ~bitA;
    }
    return true;
}

bool CollisionFilter::SetIgnored(uint32_t a, uint32_t b, bool ignore) {
    const uint64_t key = Key(a, b);
    return ignore ? _ignored.insert(key).second : _ignored.erase(key) != 0;
}

void CollisionFilter::Forget(uint32_t id) {
    if (_ignored.empty())
        return;
    // Key puts the smaller id in the high half, so this id may sit in either half and the whole
    // set is scanned.
    std::erase_if(_ignored, [id](uint64_t key) { return (key >> 32) == id || (key & 0xffffffffu) == id; });
}

bool CollisionFilter::Allows(const ColliderRecord& a, const ColliderRecord& b) const {
    return KindsAllow(a.body, a.trigger, b.body, b.trigger) && LayersCollide(a.layer, b.layer) &&
           !IsIgnored(a.id, b.id);
}

bool CollisionFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    // Two solids of which neither is dynamic never meet, whatever their records say; a mover sweeping over the
    // ground asks this of the same pair every step.
    constexpr int FIXED = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;
    const auto* objectA = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* objectB = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const int flagsA = objectA->getCollisionFlags(), flagsB = objectB->getCollisionFlags();
    // Pairs in which either object has no contact response go on to the record rules, because
    // KindsAllow lets a trigger meet a kinematic body.
    if ((flagsA & FIXED) && (flagsB & FIXED) && !((flagsA | flagsB) & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return false;
    const Side a = SideOf(objectA);
    const Side b = SideOf(objectB);
    if (!a.valid || !b.valid)
        return false;
    if (a.single && b.single)
        return Allows(*a.single, *b.single);
    // A compound: its children are tested one by one as Bullet visits them.
    return KindsAllow(a.body, a.trigger, b.body, b.trigger);
}

void CollisionFilter::InstallCompoundCallbacks() {
    gCompoundChildShapePairCallback = &CompoundChildAllowed;
    gCompoundCompoundChildShapePairCallback = &CompoundChildAllowed;
}

} // namespace Engine
