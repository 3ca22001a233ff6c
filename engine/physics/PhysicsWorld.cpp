/*
 * Fronts the BulletWorld for one scene and turns the contacts it gathers into messages to
 * behaviours. Simulate runs and times one step; AfterSimulate then takes the gathered events and
 * sends each to both sides, through DeliverCollision for solid contacts and straight through
 * Deliver for zones. Handlers may destroy objects in the middle of this, so events and receivers
 * are held by Handle and looked up again before use. The event, point and receiver buffers are
 * members reused from one step to the next.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/bullet/BulletMemory.h"
#include "engine/physics/bullet/BulletWorld.h"

#include <chrono>
#include <string>

namespace Engine {

// Both installs come before the BulletWorld is made, so that whatever it sets up while being
// constructed already finds them in place.
PhysicsWorld::PhysicsWorld(Scene& scene) : _scene(scene) {
    BulletMemory::Install();
    CollisionFilter::InstallCompoundCallbacks();
    _impl = std::make_unique<BulletWorld>();
    // The tracker's buffers come here in exchange for these, so both sides start with the same room.
    _delivering.reserve(ContactTracker::EVENTS);
    _deliveringPoints.reserve(ContactTracker::POINTS);
}

// Defined here because deleting the BulletWorld needs its full type, which the header only
// declares.
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::Gravity() const {
    return _impl->Gravity();
}
void PhysicsWorld::SetGravity(Vec3 gravity) {
    _impl->SetGravity(gravity);
}

float PhysicsWorld::Friction() const {
    return _impl->Friction();
}

void PhysicsWorld::SetFriction(float friction) {
    _impl->SetFriction(friction);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= LAYER_COUNT || b < 0 || b >= LAYER_COUNT) {
        Log::Error("PhysicsWorld: layers are 0..31, got " + std::to_string(a) + " and " + std::to_string(b));
        return;
    }
    // The world is told only when the filter returns true for the switch.
    if (_impl->Filter().SetLayerCollision(a, b, collide))
        _impl->LayersChanged(a, b);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a >= LAYER_COUNT || b < 0 || b >= LAYER_COUNT)
        return false;
    return _impl->Filter().LayersCollide(a, b);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b)
        return;
    if (&a.GetScene() != &_scene || &b.GetScene() != &_scene) {
        Log::Error("PhysicsWorld: cannot ignore a pair of colliders from another scene");
        return;
    }
    // Remembered on colliders that never joined too, so that their destruction forgets the pair.
    for (Collider* c : {&a, &b})
        if (!c->_world)
            c->_world = this;
    if (_impl->Filter().SetIgnored(_impl->IdOf(a), _impl->IdOf(b), ignore))
        _impl->PairChanged(a, b);
}

// An id of 0 means the collider has not needed one yet. IgnoreCollision gets ids for both
// colliders, so a pair with a 0 in it was never ignored.
bool PhysicsWorld::IsIgnoringCollision(const Collider& a, const Collider& b) const {
    return a._physicsId && b._physicsId && _impl->Filter().IsIgnored(a._physicsId, b._physicsId);
}

PhysicsWorld::Stats PhysicsWorld::GetStats() const {
    Stats s;
    s.bodies = _impl->BodyCount();
    s.colliders = _impl->ColliderCount();
    s.touchingPairs = _impl->Contacts().TouchingPairs();
    s.steps = _impl->Steps();
    s.stepSeconds = _stepSeconds;
    return s;
}

void PhysicsWorld::Simulate(float step) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(step > 0)) {
        Log::Error("PhysicsWorld: a physics step must last more than 0 s");
        return;
    }
    // A steady clock never runs backwards, so the running total cannot shrink when the system time
    // is changed.
    const auto start = std::chrono::steady_clock::now();
    _impl->Step(step);
    _stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sends one side's message to the behaviours on its collider's object, then to those on its body's
// object. With a collider on a hand and the body on the arm above it, the hand's behaviours hear
// it first. `side` must be alive on entry, since its owner is read without a check.
template <class Send>
void PhysicsWorld::Deliver(const Handle<Collider>& side, const Handle<Collider>& other, const Handle<RigidBody>& body,
                           Send&& send) {
    // Receivers are taken first: handlers may add or remove components on these very objects.
    _receivers.clear();
    auto collect = [this](const SceneObject& object) {
        for (const auto& component : object.Components())
            if (auto* b = dynamic_cast<Behaviour*>(component.get()))
                _receivers.emplace_back(b);
    };
    SceneObject* own = side->Owner();
    collect(*own);
    // When the body sits on the collider's own object, collecting again would send each message
    // there twice.
    if (const RigidBody* b = body.Get(); b && b->Owner() != own)
        collect(*b->Owner());
    // An earlier receiver may destroy either collider; the rest then hear nothing of this contact.
    for (const auto& h : _receivers)
        if (Behaviour* b = h.Get(); b && side && other)
            send(*b);
}

// Builds the Collision as one side sees it; `sideA` picks which collider is the receiver. The
// relative velocity is other minus own: with A moving at (2, 0, 0) and B at rest, A receives (-2,
// 0, 0) and B receives (2, 0, 0).
void PhysicsWorld::DeliverCollision(const ContactEvent& e, bool sideA) {
    const Handle<Collider>& selfHandle = sideA ? e.a : e.b;
    const Handle<Collider>& otherHandle = sideA ? e.b : e.a;
    Collider* self = selfHandle.Get();
    Collider* other = otherHandle.Get();
    if (!self || !other)
        return;
    Collision c;
    c.collider = other;
    c.object = other->Owner();
    c.body = (sideA ? e.bodyB : e.bodyA).Get();
    c.thisCollider = self;
    c.relativeVelocity = sideA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
    c.pointCount = static_cast<int>(e.pointCount);
    for (uint32_t i = 0; i < e.pointCount; ++i) {
        // All events share one point array, each owning a run of it: firstPoint 4 with pointCount
        // 2 reads entries 4 and 5. The point is copied because both sides read the same entry,
        // whose normal points towards A and is turned round for B only.
        ContactPoint p = _deliveringPoints[e.firstPoint + i];
        if (!sideA)
            p.normal = -p.normal;
        c.points[i] = p;
    }
    Deliver(selfHandle, otherHandle, sideA ? e.bodyA : e.bodyB, [&c](Behaviour& b) { b.SendCollisionBegin(c); });
}

void PhysicsWorld::AfterSimulate() {
    // The events leave the tracker before the first handler runs, so the loop walks a list of its
    // own.
    _impl->Contacts().TakeEvents(_delivering, _deliveringPoints);
    for (const ContactEvent& e : _delivering) {
        // The observer hears of the pair once, ahead of both sides, and not at all if an earlier
        // handler has destroyed either collider.
        if (_observer)
            if (const Collider* a = e.a.Get(), *b = e.b.Get(); a && b)
                _observer->OnContact(e.kind == ContactEvent::Kind::CollisionBegin
                                         ? ContactObserver::Kind::CollisionBegin
                                     : e.kind == ContactEvent::Kind::ZoneEnter ? ContactObserver::Kind::ZoneEnter
                                                                               : ContactObserver::Kind::ZoneExit,
                                     *a, *b);
        switch (e.kind) {
        case ContactEvent::Kind::CollisionBegin:
            // A's side goes first. The second call looks both handles up again, so if A's handlers
            // destroy a collider, B's side hears nothing.
            DeliverCollision(e, true);
            DeliverCollision(e, false);
            break;
        case ContactEvent::Kind::ZoneEnter:
        case ContactEvent::Kind::ZoneExit: {
            const bool enter = e.kind == ContactEvent::Kind::ZoneEnter;
            for (const bool sideA : {true, false}) {
                const Handle<Collider>& self = sideA ? e.a : e.b;
                const Handle<Collider>& other = sideA ? e.b : e.a;
                // With either collider gone neither side has anything left to hear, so this leaves
                // the loop over sides and the next event follows.
                if (!self || !other)
                    break;
                // Deliver tests `other` before each send, so the lambda can dereference it even
                // when an earlier receiver destroyed things.
                Deliver(self, other, sideA ? e.bodyA : e.bodyB, [&other, enter](Behaviour& b) {
                    if (enter)
                        b.SendZoneEnter(*other);
                    else
                        b.SendZoneExit(*other);
                });
            }
            break;
        }
        }
    }
}

} // namespace Engine
