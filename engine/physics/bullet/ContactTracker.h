#pragma once

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/physics/bullet/PhysicsRecords.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {

/// One contact message gathered in a step, waiting for delivery. Points belong to collision beginnings, with
/// normals pointing towards side a.
struct ContactEvent {
    enum class Kind : uint8_t { CollisionBegin, ZoneEnter, ZoneExit };
    Kind kind = Kind::CollisionBegin;
    Handle<Collider> a, b;
    Handle<RigidBody> bodyA, bodyB;
    Vec3 velocityA, velocityB;
    uint32_t firstPoint = 0;
    uint32_t pointCount = 0;
};

/// Knows which collider pairs touch, step to step, and turns the changes into contact messages. After each step
/// it reads Bullet's contact manifolds: a pair with any point (Bullet keeps points within its contact distance,
/// the distance at which its solver starts to act) touches; one not found any more has ended. Pairs whose two
/// sides are asleep are neither read nor ended, so a resting world costs one pass over the manifolds and pairs.
class ContactTracker {
public:
    /// Room for a busy course's touching pairs and one step's messages from the start.
    static constexpr size_t PAIRS = 128, EVENTS = 64, POINTS = 256;
    ContactTracker();

    /// Reads the manifolds after step number `step`.
    void Gather(btDispatcher& dispatcher, int64_t step);
    /// Drops every pair of a collider that is leaving, without messages, and wakes what it touched.
    void Forget(const ColliderRecord& collider);
    /// After a rebuild: drops, without messages, the pairs of rebuilt colliders (marked `touched`) for which
    /// `drop` says so, and takes note of the new Bullet objects of the others.
    void Refresh(const std::function<bool(const ColliderRecord&, const ColliderRecord&)>& drop);
    /// Hands the gathered messages over (swapping buffers, so that nothing is allocated in steady state).
    void TakeEvents(std::vector<ContactEvent>& events, std::vector<ContactPoint>& points);
    int TouchingPairs() const { return static_cast<int>(_pairs.size()); }

private:
    struct Pair {
        uint64_t key;
        ColliderRecord* a;
        ColliderRecord* b;
        const btCollisionObject* objectA; ///< kept here so that the end scan touches no record
        const btCollisionObject* objectB;
        uint32_t stamp;
    };

    void Touch(const btPersistentManifold& manifold, ColliderRecord& a, ColliderRecord& b);
    void RemoveMarked();
    void Begin(const btPersistentManifold& manifold, ColliderRecord& a, ColliderRecord& b);
    Vec3 VelocityOf(const ColliderRecord& c) const;
    void EndUnseen();
    int Find(uint64_t key) const;
    void Insert(const Pair& pair);
    void Place(int index);
    void RebuildIndex();

    std::vector<Pair> _pairs;
    std::vector<int32_t> _slots; ///< open addressing over _pairs; -1 is empty
    uint32_t _stamp = 0;
    int64_t _step = 0;
    std::vector<ContactEvent> _events;
    std::vector<ContactPoint> _points;
};

} // namespace Engine
