#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class BulletWorld;
class Behaviour;
class Collider;
class RigidBody;
struct ContactEvent;
struct ContactPoint;

/// Sees each contact message just before it is delivered, for tools that show what touched what (a debug
/// overlay). It only looks: it must not change the world or the objects, and it keeps no pointer past the call.
class ContactObserver {
public:
    enum class Kind { CollisionBegin, ZoneEnter, ZoneExit };
    virtual ~ContactObserver() = default;
    /// `a` and `b` are the two colliders of the pair, in the order the world found them.
    virtual void OnContact(Kind kind, const Collider& a, const Collider& b) = 0;
};

/// The physics of one scene (scene.System<PhysicsWorld>(), made on first use by any body, collider or joint). The scene
/// lives for the whole game, so its switches (layer pairs, ignored pairs) are game-wide.
///
/// Each physics step (Simulate, 0.02 s of game time, after the physics-step hooks): bodies and colliders that
/// joined, left or changed since the last step are rebuilt; transforms are read from the objects; the world is
/// stepped exactly once; dynamic bodies write their motion back; contacts are gathered. AfterSimulate then
/// delivers the contacts on the main thread, in the order they were found:
/// - OnCollisionBegin(Collision): two solid colliders start touching and at least one belongs to a dynamic
///   (non-kinematic) body. Sent to both sides.
/// - OnZoneEnter(other) / OnZoneExit(other): a zone and another collider (solid or zone) start or stop
///   overlapping, and at least one of them belongs to a body (kinematic counts). Sent to both sides.
/// Each side's message goes to the behaviours on its collider's object and, when different, on its body's object.
/// Handlers may change, enable, disable, add and destroy bodies and colliders, re-parent and destroy objects:
/// structural changes wait for the next step. A contact whose collider on either side was destroyed by an
/// earlier handler is dropped; one whose collider was merely disabled is still delivered.
///
/// Leaving silently: when a collider is disabled or destroyed, when its body changes kind so that the pair is no
/// longer reported, or when a layer switch or an ignored pair rules a touching pair out, the pair ends without a
/// message: no zone exit is sent to either side. A collider enabled again while still overlapping enters anew.
///
/// Two colliders touch while they are within a small contact distance of each other (about 2% of the smaller
/// one's size), the distance at which the solver starts to hold them apart. Colliders of one body never touch.
/// Identical scenes given identical inputs give identical results in the same build.
class PhysicsWorld final : public SceneSystem {
public:
    static constexpr Vec3 DEFAULT_GRAVITY{0, -9.81f, 0};
    static constexpr int LAYER_COUNT = 32;

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// World units per second², applied to every dynamic body that uses gravity; DEFAULT_GRAVITY to begin with.
    Vec3 Gravity() const;
    void SetGravity(Vec3 gravity);
    /// Friction of every touching pair of solids (Coulomb coefficient, 0 or more); 0.6 to begin with. Applies at
    /// once to everything in the world and to what joins it later.
    float Friction() const;
    void SetFriction(float friction);

    /// Switches collisions and zone reports between objects of layer `a` and layer `b` (0..31) on or off; all on
    /// to begin with. A layer out of range is logged and ignored. Takes effect at the next step.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    /// Makes the world ignore (or stop ignoring) contacts between two colliders of this scene, whether or not
    /// they are enabled now; it lasts as long as both exist. Takes effect at the next step.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool IsIgnoringCollision(const Collider& a, const Collider& b) const;

    /// Counters for tests, dumps and benchmarks.
    struct Stats {
        int bodies = 0;         ///< rigid bodies in the world
        int colliders = 0;      ///< colliders in the world
        int touchingPairs = 0;  ///< collider pairs touching after the last step
        int64_t steps = 0;      ///< steps simulated
        double stepSeconds = 0; ///< wall-clock seconds spent in all the steps so far (the cost of the physics)
    };
    Stats GetStats() const;

    /// The observer told of every contact message from now on (nullptr: none, as to begin with); not owned, and
    /// it must be removed before it is destroyed.
    void SetContactObserver(ContactObserver* observer) { _observer = observer; }

    void Simulate(float step) override;
    void AfterSimulate() override;

private:
    friend class Collider;
    friend class Joint;
    friend class RigidBody;

    BulletWorld& Internal() { return *_impl; }
    template <class Send>
    void Deliver(const Handle<Collider>& side, const Handle<Collider>& other, const Handle<RigidBody>& body,
                 Send&& send);
    void DeliverCollision(const ContactEvent& e, bool sideA);

    Scene& _scene;
    std::unique_ptr<BulletWorld> _impl;
    std::vector<ContactEvent> _delivering; ///< swapped with the gathered events, so no step allocates
    std::vector<ContactPoint> _deliveringPoints;
    std::vector<Handle<Behaviour>> _receivers; ///< reused for each message
    ContactObserver* _observer = nullptr;
    double _stepSeconds = 0;
};

} // namespace Engine
