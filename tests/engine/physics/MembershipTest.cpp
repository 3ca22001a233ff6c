/*
 * Checks when colliders and bodies count as part of the physics world: on enabling, disabling,
 * destroying, copying, reparenting and on gaining or losing a RigidBody. Tests change the scene,
 * run a few fixed steps and then read the world's stats, positions, velocities or the messages
 * gathered in `calls`. The last test makes such changes from inside contact handlers, while
 * messages are being delivered.
 */
#include "PhysicsFixture.h"

#include <algorithm>

using namespace PhysicsTest;
using Engine::RigidBody;
using Engine::SceneObject;
using Kind = PhysicsFixture::Kind;
using Strings = std::vector<std::string>;

namespace {

using Membership = PhysicsFixture;

// Compares whole strings, so "Crate:begin:Ground" does not also count the message of "Crate
// (Copy)".
int Count(const Strings& calls, const std::string& call) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

TEST_F(Membership, CollidersAndBodiesJoinWhenEnabledAndLeaveWhenDisabledOrDestroyed) {
    SceneObject* ground = Ground();
    SceneObject* box = Box("Box", {0, 0.5f, 0}, Kind::Dynamic);
    SceneObject* hidden = Box("Hidden", {5, 0.5f, 0}, Kind::Dynamic);
    // Switched off before the first step, so the counts below are the box's body and the colliders
    // of box and ground.
    hidden->SetActive(false);
    Steps(1);
    EXPECT_EQ(World().GetStats().bodies, 1);
    EXPECT_EQ(World().GetStats().colliders, 2);

    // Resting long enough to sleep, the box must still fall once the ground goes.
    Steps(150);
    // If the box were still awake, its fall would not show that losing the ground wakes it.
    ASSERT_TRUE(Body(box)->IsSleeping());
    ColliderOf(ground)->SetEnabled(false);
    Steps(10);
    // Ten steps are 0.2 s of free fall, from 0.5 down to about 0.28.
    EXPECT_LT(box->Position().y, 0.3f);
    EXPECT_FALSE(ColliderOf(ground)->IsInWorld());

    hidden->SetActive(true);
    scene.DestroyImmediate(box);
    Steps(1);
    // Hidden has come back, the box is destroyed and the ground is still disabled, which leaves
    // one of each.
    EXPECT_EQ(World().GetStats().bodies, 1);
    EXPECT_EQ(World().GetStats().colliders, 1);
}

TEST_F(Membership, ACopyJoinsOnItsOwnCreation) {
    Ground();
    SceneObject* original = Box("Crate", {0, 3, 0}, Kind::Dynamic);
    Listen(original);
    Steps(1);
    // The copy is made after the original has begun to fall. It brings its own listener, whose
    // messages reach the same `calls`.
    SceneObject* copy = scene.Instantiate(*original, nullptr, {4, 3, 0}, Engine::Quat::Identity());
    Steps(60);
    EXPECT_EQ(World().GetStats().bodies, 2);
    EXPECT_NEAR(copy->Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(copy->Position().x, 4, 0.01f);
    EXPECT_EQ(Count(calls, "Crate:begin:Ground"), 1);
    EXPECT_EQ(Count(calls, "Crate (Copy):begin:Ground"), 1);
}

TEST_F(Membership, LeavingAZoneByDisablingOrDestroyingSendsNoExit) {
    World().SetGravity({});
    SceneObject* zone = Box("Water", {0, 0, 0}, Kind::Static, {4, 4, 4}, true);
    SceneObject* swimmer = Ball("Swimmer", {0, 0, 0}, Kind::Dynamic);
    // The balls are 1 apart with radii 0.5 and 0.3, so both are in the water without touching each
    // other.
    SceneObject* diver = Ball("Diver", {1, 0, 0}, Kind::Dynamic, 0.3f);
    Listen(zone);
    Listen(swimmer);
    Steps(2);
    EXPECT_EQ(Count(calls, "Swimmer:enter:Water"), 1);
    EXPECT_EQ(Count(calls, "Water:enter:Diver"), 1);

    // The swimmer never moves; it leaves the zone just by losing its collider.
    ColliderOf(swimmer)->SetEnabled(false);
    Steps(2);
    ColliderOf(swimmer)->SetEnabled(true);
    Steps(2);
    scene.Destroy(diver);
    Steps(2);
    EXPECT_EQ(Count(calls, "Swimmer:enter:Water"), 2) << "enabled again inside: a fresh enter";
    for (const auto& c : calls)
        EXPECT_EQ(c.find(":exit:"), std::string::npos) << c;

    // The same holds when the zone itself is switched off, as a finish line does after its first enter.
    ColliderOf(zone)->SetEnabled(false);
    Steps(2);
    for (const auto& c : calls)
        EXPECT_EQ(c.find(":exit:"), std::string::npos) << c;
    // The pairs must be forgotten as well, not merely kept silent.
    EXPECT_EQ(World().GetStats().touchingPairs, 0);
}

TEST_F(Membership, AddingABodyToAStaticColliderMakesItFallWithTheForcesGivenAtOnce) {
    SceneObject* rock = Box("Rock", {0, 10, 0}, Kind::Static);
    Steps(2);
    EXPECT_EQ(rock->Position().y, 10);
    auto* body = rock->AddComponent<RigidBody>();
    body->SetMass(2);
    // With angular drag the spin would fall short of the exact value checked below.
    body->SetAngularDrag(0);
    // Given before the new body has seen a step, so force and impulse must be kept until the first
    // one. 300 N on 2 kg for 0.02 s gives 3 m/s, and the impulse of 10 over an inertia of 1/3
    // gives 30 rad/s.
    body->AddForce({300, 0, 0});
    body->AddTorque({0, 10, 0}, RigidBody::ForceMode::Impulse);
    Steps(1);
    const float dt = Engine::Time::FIXED_STEP;
    EXPECT_NEAR(body->Velocity().x, 300 * dt / 2, 1e-4f);
    EXPECT_NEAR(body->Velocity().y, -9.81f * dt, 1e-4f);
    // A unit box of 2 kg: inertia m·(1² + 1²)/12 = 1/3.
    EXPECT_NEAR(body->AngularVelocityRadians().y, 30, 1e-2f);
}

TEST_F(Membership, AChildColliderFollowsItsNearestBodyThroughReparentingAndBodyRemoval) {
    World().SetGravity({});
    SceneObject* first = Box("First", {0, 0, 0}, Kind::Dynamic);
    SceneObject* second = Box("Second", {0, 0, 10}, Kind::Dynamic);
    SceneObject* arm = Box("Arm", {0, 0, 0}, Kind::Static, {0.5f, 0.5f, 0.5f}, false, first);
    arm->SetLocalPosition({2, 0, 0});
    SceneObject* probe = Ball("Probe", {2, 0, 5}, Kind::Dynamic, 0.2f);
    ContactLog* probeLog = Listen(probe);
    // Shoots the probe and returns its first collision with the arm, or null if it missed. The
    // pointer leads into the log's vector, which the next call clears, so use it before shooting
    // again.
    auto hitBy = [&](Vec3 from, Vec3 velocity) {
        probeLog->collisions.clear();
        probe->SetPosition(from);
        Body(probe)->SetVelocity(velocity);
        Steps(30);
        auto it = std::find_if(probeLog->collisions.begin(), probeLog->collisions.end(),
                               [&](const Engine::Collision& c) { return c.object == arm; });
        return it == probeLog->collisions.end() ? static_cast<const Engine::Collision*>(nullptr) : &*it;
    };

    Steps(1);
    const Engine::Collision* c = hitBy({2, 0, 3}, {0, 0, -10});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->body, Body(first));

    arm->SetParent(second);
    arm->SetLocalPosition({2, 0, 0});
    // The first hit set First moving; both bodies are stopped so that any later speed of Second
    // comes from the next hit.
    Body(first)->SetVelocity({});
    Body(second)->SetVelocity({});
    c = hitBy({2, 0, 13}, {0, 0, -10});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->body, Body(second));
    EXPECT_GT(Body(second)->Velocity().Length(), 0.1f) << "the hit on the arm moved its new body";

    // Removes the component alone. The arm keeps its parent but has no body above it any more.
    scene.DestroyImmediate(Body(second));
    Steps(1);
    const Vec3 at = arm->Position();
    // The hit turned Second, so come from where nothing else stands in the way.
    c = hitBy(at + Vec3{3, 0, 0}, {-10, 0, 0});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->body, nullptr);
    EXPECT_EQ(arm->Position(), at) << "static now: hits no longer move it";
}

TEST_F(Membership, AKinematicBoneTurnedDynamicStartsAtRestWithTheForceGiven) {
    SceneObject* hero = scene.CreateObject("Hero");
    SceneObject* hips = Box("Hips", {0, 3, 0}, Kind::Kinematic, Vec3::One(), false, hero);
    Steps(1);
    // Carried by its parent, the kinematic bone moves at 5 m/s.
    for (int i = 0; i < 5; ++i) {
        hero->Translate({0.1f, 0, 0});
        Steps(1);
    }
    // 0.1 m in a step of 0.02 s.
    EXPECT_NEAR(Body(hips)->Velocity().x, 5, 1e-3f);
    RigidBody* bone = Body(hips);
    bone->SetKinematic(false);
    bone->AddForce({0, 1000, 0});
    Steps(1);
    const float dt = Engine::Time::FIXED_STEP;
    // The speed from being carried is dropped on the change to dynamic, while the force given
    // after it counts in full.
    EXPECT_NEAR(bone->Velocity().x, 0, 1e-5f);
    EXPECT_NEAR(bone->Velocity().y, (1000 - 9.81f) * dt, 1e-3f);
}

TEST_F(Membership, HandlersMayRebuildTheWorldWhileContactsAreDelivered) {
    Ground();
    SceneObject* hero = Box("Hero", {0, 0.5f, 0}, Kind::Dynamic);
    SceneObject* bystander = Box("Bystander", {0, 3, 5}, Kind::Static);
    SceneObject* wall = Box("Wall", {2, 1, 0}, Kind::Static, {0.5f, 2, 4});
    SceneObject* zone = Box("Zone", {2, 1, 0}, Kind::Static, {1, 3, 4}, true);
    SceneObject* other = scene.CreateObject("Other");
    ContactLog* heroLog = Listen(hero);
    // The hero also begins contact with the ground, hence the check for the wall. The wall is
    // destroyed while its own message is being handled, so `c` is not used after that.
    heroLog->onBegin = [&](const Engine::Collision& c) {
        if (c.object != wall)
            return;
        scene.DestroyImmediate(wall);
        bystander->AddComponent<RigidBody>();
        // Off and on again within one handler: the hero's collider leaves and rejoins while its
        // contact is being reported.
        ColliderOf(hero)->SetEnabled(false);
        ColliderOf(hero)->SetEnabled(true);
        zone->SetParent(other);
    };
    // The zone's face is at x = 1.5 and the wall's at 1.75, so the hero enters the zone, which
    // switches itself off, before hitting the wall.
    heroLog->onEnter = [&](Engine::Collider& z) { z.SetEnabled(false); };
    Steps(2);
    for (int i = 0; i < 40; ++i) {
        // Just the sideways speed is forced; keeping y leaves gravity and the ground at work. 40
        // steps of 0.08 m make 3.2 m, so little may be lost at the wall.
        Body(hero)->SetVelocity({4, Body(hero)->Velocity().y, 0});
        Steps(1);
    }
    EXPECT_EQ(Count(calls, "Hero:begin:Wall"), 1);
    EXPECT_EQ(Count(calls, "Hero:enter:Zone"), 1);
    EXPECT_GT(hero->Position().x, 3) << "the wall is gone";
    ASSERT_TRUE(Body(bystander));
    EXPECT_LT(bystander->Position().y, 2.5f) << "the bystander got a body and fell";
    // The hero and the bystander, whose body was added in the handler.
    EXPECT_EQ(World().GetStats().bodies, 2);
}

} // namespace
