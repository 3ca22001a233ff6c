/*
 * Checks the physics world from outside, by the positions, velocities, messages and logged errors
 * that a scene shows. The tests cover pushing a sleeping body, repeating a whole run, nested
 * bodies, a zone carried by a body, the resting height of collider shapes, and refused settings.
 * Tables of cases feed the pushing and resting tests, while RunCourse builds a scene of its own,
 * apart from the fixture's, so that two runs can be compared.
 */
#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConvexMeshCollider.h"

#include <cstring>

using namespace PhysicsTest;
using Engine::RigidBody;
using Engine::SceneObject;
using Kind = PhysicsFixture::Kind;

namespace {

using Worlds = PhysicsFixture;

struct PusherCase {
    const char* name;
    Kind kind;
    bool byParent; ///< moved through an animated parent rather than directly
};

// GoogleTest finds this through argument lookup, so it has to stay in the struct's namespace;
// otherwise failures show the case as raw bytes.
void PrintTo(const PusherCase& c, std::ostream* os) {
    *os << c.name;
}

class Pushers : public PhysicsFixture, public ::testing::WithParamInterface<PusherCase> {};

TEST_P(Pushers, AMovedTransformPushesASleepingBody) {
    const PusherCase& c = GetParam();
    Ground();
    SceneObject* crate = Box("Crate", {0, 0.5f, 0}, Kind::Dynamic);
    SceneObject* course = scene.CreateObject("Course");
    // Course sits at the origin, so the wall starts at x = -2 in every case and moving either
    // object shifts it equally.
    SceneObject* wall = Box("Wall", {-2, 1, 0}, c.kind, {0.5f, 2, 4}, false, course);
    Steps(150);
    // The push proves nothing about waking unless the crate is asleep first.
    ASSERT_TRUE(Body(crate)->IsSleeping());
    // 2 m/s towards the crate for 2 s.
    SceneObject* moved = c.byParent ? course : wall;
    for (int i = 0; i < 100; ++i) {
        moved->Translate({0.04f, 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(wall->Position().x, 2, 1e-4f);
    // The crate's near face stays ahead of the wall's far face (-2 + 4 + 0.25 + 0.5).
    EXPECT_NEAR(crate->Position().x, 2.75f, 0.1f);
    EXPECT_NEAR(crate->Position().y, 0.5f, 0.05f);
    // The crate has to take on the wall's 2 m/s, even from a wall without a body, whose speed
    // shows only in its changing transform.
    EXPECT_NEAR(Body(crate)->Velocity().x, 2, 0.3f);
}

const PusherCase PUSHER_CASES[] = {
    {"StaticCollider", Kind::Static, false},
    {"StaticColliderUnderAnAnimatedParent", Kind::Static, true},
    {"KinematicBody", Kind::Kinematic, false},
};

// The case name becomes part of the test's name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Physics, Pushers, ::testing::ValuesIn(PUSHER_CASES),
                         [](const auto& param) { return std::string(param.param.name); });

// A pile of boxes falling on each other, a sweeping kinematic paddle and a zone: every step's positions,
// rotations and messages, for comparison bit for bit.
std::vector<float> RunCourse(std::vector<std::string>& messages) {
    Engine::Scene scene;
    const auto add = [&](const std::string& name, Vec3 at, Vec3 size, Kind kind, bool zone) {
        SceneObject* o = scene.CreateObject(name);
        o->SetPosition(at);
        // The tilt comes from the position, so it repeats exactly: Box0 at x = -1.3, z = -0.7 gets
        // angles of -9.1 and -7.7, while the ground and the zone, at x = z = 0, stay level.
        o->SetRotation(Engine::Quat::Euler(at.x * 7, at.z * 11, 0));
        auto* box = o->AddComponent<Engine::BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(zone);
        if (kind != Kind::Static)
            o->AddComponent<RigidBody>()->SetKinematic(kind == Kind::Kinematic);
        auto* log = o->AddComponent<ContactLog>();
        // One list for all objects, so the order of messages between them is compared too.
        log->calls = &messages;
        return o;
    };
    add("Ground", {0, -0.5f, 0}, {30, 1, 30}, Kind::Static, false);
    add("Zone", {0, 1, 0}, {3, 2, 3}, Kind::Static, true);
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < 24; ++i)
        boxes.push_back(
            add("Box" + std::to_string(i),
                {static_cast<float>(i % 4) * 0.9f - 1.3f, 1.0f + i * 0.6f, static_cast<float>(i % 3) * 0.7f - 0.7f},
                {0.8f, 0.5f, 0.6f}, Kind::Dynamic, false));
    SceneObject* paddle = add("Paddle", {-4, 0.5f, 0}, {0.3f, 1, 4}, Kind::Kinematic, false);
    std::vector<float> out;
    for (int frame = 0; frame < 200; ++frame) {
        // Set before the frame so that its step sees the move. The sweep runs from -4 to 4 near
        // frame 52, then back to -12 near frame 157.
        paddle->SetPosition({-4 + 8 * std::sin(frame * 0.03f), 0.5f, 0});
        scene.Frame(Engine::Time::FIXED_STEP);
        for (SceneObject* b : boxes) {
            const Vec3 p = b->Position();
            const Engine::Quat q = b->Rotation();
            // Seven floats for each of 24 boxes over 200 frames: 33600 in all.
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
    }
    return out;
}

TEST_F(Worlds, TheSameRunTwiceGivesTheSamePositions) {
    std::vector<std::string> first, second;
    const std::vector<float> a = RunCourse(first);
    const std::vector<float> b = RunCourse(second);
    // memcmp below reads the first vector's length from both, so a difference in size must stop
    // the test here.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    EXPECT_EQ(first, second);
    // Two empty message lists would also be equal.
    EXPECT_GT(first.size(), 20u) << "the run should be eventful";
}

TEST_F(Worlds, ANestedBodyIsWrittenBackAfterItsParent) {
    World().SetGravity({0, -5, 0});
    SceneObject* parent = scene.CreateObject("Parent");
    SceneObject* child = scene.CreateObject("Child", parent);
    child->SetLocalPosition({3, 0, 0});
    // The child's body joins first, so only its depth puts it after its parent.
    for (SceneObject* o : {child, parent}) {
        o->AddComponent<Engine::BoxCollider>();
        o->AddComponent<RigidBody>();
    }
    // Moving the parent takes the child along to (3, 10, 0), so both start at the same height.
    parent->SetPosition({0, 10, 0});
    Steps(50);
    // Both fall freely for 1 s: 2.5 m.
    EXPECT_NEAR(parent->Position().y, 7.5f, 0.05f);
    // Written before its parent, the child would be carried along by the parent's move on top of
    // its own fall.
    EXPECT_NEAR(child->Position().y, 7.5f, 0.05f);
    EXPECT_NEAR(child->Position().x, 3, 1e-4f);
}

TEST_F(Worlds, AZoneOnAMovingBodyIsWhereTheBodyIs) {
    // Without gravity the runner keeps to the x axis at a steady 0.1 per step.
    World().SetGravity({});
    SceneObject* runner = Ball("Runner", {0, 0, 0}, Kind::Dynamic, 0.1f);
    // The sensor has no body of its own; it moves only as a child of the runner.
    SceneObject* sensor = Box("Sensor", {0, 0, 0}, Kind::Static, Vec3::One(), true, runner);
    Box("Post", {5, 0, 0}, Kind::Static, {1, 1, 1});
    // Stays at -1 if no message comes, which fails the check at the end.
    float enteredAt = -1;
    Listen(sensor)->onEnter = [&](Engine::Collider&) { enteredAt = runner->Position().x; };
    Steps(1);
    Body(runner)->SetVelocity({5, 0, 0});
    Steps(60);
    // The faces meet with the runner at x = 4. The first step that begins with them overlapping (at 4.1) finds
    // it, and has moved the runner on by 0.1 when the message comes; a zone lagging one step behind its body
    // would be heard at 4.3.
    EXPECT_NEAR(enteredAt, 4.2f, 0.02f);
}

struct RestCase {
    const char* name;
    std::function<void(SceneObject&)> build;
    float height; ///< of the resting object's origin above the ground
};

void PrintTo(const RestCase& c, std::ostream* os) {
    *os << c.name;
}

class Shapes : public PhysicsFixture, public ::testing::WithParamInterface<RestCase> {};

TEST_P(Shapes, RestAtTheirSizeAboveTheGround) {
    const RestCase& c = GetParam();
    Ground();
    SceneObject* o = scene.CreateObject("Shape");
    o->SetPosition({0, 3, 0});
    c.build(*o);
    // Added after build, when the colliders, including those on children, are already there.
    // Frozen rotation keeps shapes that stand on a point from tipping over.
    o->AddComponent<RigidBody>()->SetConstraints(RigidBody::FreezeRotation);
    // 2.4 s, ample for a drop of 3 m that takes about 0.8 s.
    Steps(120);
    EXPECT_NEAR(o->Position().y, c.height, 0.03f);
}

const RestCase REST_CASES[] = {
    {"Box",
     [](SceneObject& o) {
         o.AddComponent<Engine::BoxCollider>()->SetSize({1, 0.4f, 1});
     },
     0.2f},
    {"BoxScaledByItsObject",
     [](SceneObject& o) {
         // The default box is 1 high, so a scale of 3 puts the origin 1.5 above its lower face.
         o.SetLocalScale({2, 3, 2});
         o.AddComponent<Engine::BoxCollider>();
     },
     1.5f},
    {"BoxWithCentre",
     [](SceneObject& o) {
         // The box spans 0.5 to 1.5 above the origin, so the origin rests 0.5 below the ground.
         o.AddComponent<Engine::BoxCollider>()->SetCenter({0, 1, 0});
     },
     -0.5f},
    {"Sphere", [](SceneObject& o) { o.AddComponent<Engine::SphereCollider>()->SetRadius(0.3f); }, 0.3f},
    {"CapsuleUpright", [](SceneObject& o) { o.AddComponent<Engine::CapsuleCollider>(); }, 1.0f},
    {"CapsuleAlongX",
     [](SceneObject& o) {
         auto* c = o.AddComponent<Engine::CapsuleCollider>();
         c->SetDirection(Engine::CapsuleCollider::Direction::X);
         // Lying down, the capsule's height above the ground depends on its radius alone.
         c->SetRadius(0.25f);
     },
     0.25f},
    {"ConvexHull",
     [](SceneObject& o) {
         // The lowest point, at -0.7, is a single vertex that carries the whole hull.
         o.AddComponent<Engine::ConvexMeshCollider>()->SetPoints(
             {{0, -0.7f, 0}, {0.5f, 0.3f, 0.5f}, {-0.5f, 0.3f, 0.5f}, {0.5f, 0.3f, -0.5f}, {-0.5f, 0.3f, -0.5f}});
     },
     0.7f},
    {"CompoundOfTwoChildren",
     [](SceneObject& o) {
         for (float x : {-1.0f, 1.0f}) {
             SceneObject* leg = o.GetScene().CreateObject("Leg", &o);
             // Each leg reaches from -0.5 down to -1.5, and both belong to the body on the parent.
             leg->SetLocalPosition({x, -1, 0});
             leg->AddComponent<Engine::BoxCollider>()->SetSize({0.5f, 1, 0.5f});
         }
     },
     1.5f},
};

INSTANTIATE_TEST_SUITE_P(Physics, Shapes, ::testing::ValuesIn(REST_CASES),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Worlds, RejectedValuesAreLoggedOnceAndKeepWhatWasThere) {
    SceneObject* o = Box("Crate", {0, 1, 0}, Kind::Dynamic);
    RigidBody* body = Body(o);
    body->SetMass(-1);
    body->SetDrag(-2);
    // Only the unknown bit is dropped here; the valid one beside it still takes effect.
    body->SetConstraints(1 | RigidBody::FreezePositionY);
    static_cast<Engine::BoxCollider*>(ColliderOf(o))->SetSize({1, -1, 1});
    // 32 is one past the last layer.
    World().SetLayerCollision(8, 32, false);
    EXPECT_EQ(body->Mass(), 1);
    EXPECT_EQ(body->Drag(), 0);
    EXPECT_EQ(body->Constraints(), RigidBody::FreezePositionY);
    EXPECT_EQ(static_cast<Engine::BoxCollider*>(ColliderOf(o))->Size(), Vec3::One());
    // One error each for mass, drag, constraints and size.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "'Crate'"), 4);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "layers are 0..31"), 1);

    SceneObject* flat = scene.CreateObject("Flat");
    auto* hull = flat->AddComponent<Engine::ConvexMeshCollider>();
    // All four points have y = 0, so they enclose no volume.
    hull->SetPoints({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}});
    // Several steps, to show that the failed hull is reported once and not again at each step.
    Steps(5);
    EXPECT_FALSE(hull->IsInWorld());
    EXPECT_EQ(
        log.Count(Engine::LogLevel::Error, "ConvexMeshCollider on 'Flat': the convex mesh points all lie in one plane"),
        1);
    // Raising one point to y = 1 makes a tetrahedron, and new points are enough for the hull to be
    // tried again.
    hull->SetPoints({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}});
    Steps(1);
    EXPECT_TRUE(hull->IsInWorld());
}

} // namespace
