/*
 * Checks how forces, torques, drag, gravity, constraints, explosions and friction change a body's
 * motion, against values worked out by hand. Most tests share one free ball made in Motion's
 * SetUp: they push it, run fixed steps and compare its velocity or position. Two tables feed
 * parameterised tests, one row a test. Forces and torques are read after a step, while the table
 * of explosions reads the velocity straight after the call. The sliding box at the end builds its
 * own scene with ground and gravity.
 */
#include "PhysicsFixture.h"

#include <cmath>

using namespace PhysicsTest;
using Engine::RigidBody;
using Engine::SceneObject;
using Kind = PhysicsFixture::Kind;
using Mode = RigidBody::ForceMode;

namespace {

// Length of one step in seconds. The numbers worked out below take it as 0.02, which the gravity
// test bears out: 50 steps give one second's fall speed.
constexpr float DT = Engine::Time::FIXED_STEP;

// The tolerance holds for each axis on its own, not for the distance between the two vectors.
void ExpectNear(Vec3 got, Vec3 want, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// A ball of mass 2 and radius 0.5 (inertia 2/5·m·r² = 0.2) floating free: no gravity, no drag.
class Motion : public PhysicsFixture {
protected:
    SceneObject* ball = nullptr;
    RigidBody* body = nullptr;
    // The closing step runs without any force, so a test starts with a ball that has been through
    // the simulation and is still at rest.
    void SetUp() override {
        World().SetGravity({});
        ball = Ball("Ball", {0, 5, 0}, Kind::Dynamic);
        body = Body(ball);
        body->SetMass(2);
        body->SetAngularDrag(0);
        Steps(1);
    }
};

struct ForceCase {
    const char* name;
    bool torque;
    Mode mode;
    Vec3 input;
    Vec3 change; ///< of the velocity (or angular velocity) over one step
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << c.name;
}

// Force and Acceleration are scaled by the step, Impulse and VelocityChange are not; Force and
// Impulse are divided by the mass, or by the inertia for torques. With 10 on mass 2 the four give
// 0.1, 0.2, 5 and 10; a torque of 1 on inertia 0.2 gives 0.1, 0.02, 5 and 1.
const ForceCase FORCE_CASES[] = {
    {"Force", false, Mode::Force, {10, 0, 0}, {10 * DT / 2, 0, 0}},
    {"Acceleration", false, Mode::Acceleration, {10, 0, 0}, {10 * DT, 0, 0}},
    {"Impulse", false, Mode::Impulse, {10, 0, 0}, {5, 0, 0}},
    {"VelocityChange", false, Mode::VelocityChange, {10, 0, 0}, {10, 0, 0}},
    {"TorqueForce", true, Mode::Force, {0, 1, 0}, {0, DT / 0.2f, 0}},
    {"TorqueAcceleration", true, Mode::Acceleration, {0, 1, 0}, {0, DT, 0}},
    {"TorqueImpulse", true, Mode::Impulse, {0, 1, 0}, {0, 1 / 0.2f, 0}},
    {"TorqueVelocityChange", true, Mode::VelocityChange, {0, 1, 0}, {0, 1, 0}},
};

class ForceModes : public Motion, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityAsTheAnalyticLaw) {
    const ForceCase& c = GetParam();
    if (c.torque)
        body->AddTorque(c.input, c.mode);
    else
        body->AddForce(c.input, c.mode);
    Steps(1);
    ExpectNear(c.torque ? body->AngularVelocityRadians() : body->Velocity(), c.change, 1e-4f);
    // Applied once: the next step changes nothing more.
    Steps(1);
    ExpectNear(c.torque ? body->AngularVelocityRadians() : body->Velocity(), c.change, 1e-4f);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Physics, ForceModes, ::testing::ValuesIn(FORCE_CASES),
                         [](const auto& param) { return std::string(param.param.name); });

// Setting the velocity must not discard the waiting force: x gains 100 · 0.02 / 2 = 1 while z
// keeps the 3 set afterwards.
TEST_F(Motion, AForceAddsToAVelocitySetLaterInTheSameStep) {
    body->AddForce({100, 0, 0});
    body->SetVelocity({0, 0, 3});
    Steps(1);
    ExpectNear(body->Velocity(), {100 * DT / 2, 0, 3}, 1e-4f);
}

TEST_F(Motion, DragDividesTheVelocityEachStep) {
    body->SetDrag(10);
    body->SetVelocity({12, 0, 0});
    Steps(2);
    // The divisor is 1 + drag · step = 1 + 10 · 0.02 = 1.2, so 12 becomes 10 and then 8.33.
    // Multiplying by 1 - 0.2 instead would give 7.68.
    ExpectNear(body->Velocity(), {12 / 1.2f / 1.2f, 0, 0}, 1e-4f);
}

TEST_F(Motion, GravityPullsOnlyBodiesThatUseIt) {
    World().SetGravity(Engine::PhysicsWorld::DEFAULT_GRAVITY);
    SceneObject* floating = Ball("Floating", {5, 5, 0}, Kind::Dynamic);
    Body(floating)->SetUseGravity(false);
    Steps(50);
    EXPECT_NEAR(body->Velocity().y, -9.81f, 1e-3f);
    EXPECT_EQ(Body(floating)->Velocity().y, 0);
    EXPECT_EQ(floating->Position().y, 5);
}

TEST_F(Motion, Mask116KeepsHeightAndRotationThroughForcesAndHits) {
    World().SetGravity(Engine::PhysicsWorld::DEFAULT_GRAVITY);
    SceneObject* glider = Box("Glider", {0, 2, 0}, Kind::Dynamic);
    RigidBody* g = Body(glider);
    g->SetConstraints(RigidBody::FreezePositionY | RigidBody::FreezeRotation);
    ASSERT_EQ(g->Constraints(), 116);
    g->SetVelocity({3, 5, 0});
    // The frozen axis is dropped as the velocity is set, before any step has run.
    EXPECT_EQ(g->Velocity(), (Vec3{3, 0, 0}));
    g->AddTorque({50, 50, 50}, Mode::Impulse);
    // A ball flying into its upper corner would tip and lift a free box.
    SceneObject* hit = Ball("Hit", {0.3f, 2.4f, -3}, Kind::Dynamic, 0.3f);
    Body(hit)->SetUseGravity(false);
    Body(hit)->SetVelocity({0, 0, 20});
    // The ball needs about 3 / 20 = 0.15 s, some 8 steps, to arrive, so most of the 40 steps come
    // after the hit. Undisturbed, the glider would travel 3 · 0.8 = 2.4 in x; the limit of 1.5
    // leaves room for what the hit costs it.
    Steps(40);
    EXPECT_EQ(glider->Position().y, 2);
    EXPECT_LT(Engine::Angle(glider->Rotation(), Engine::Quat::Identity()), 1e-3f);
    EXPECT_GT(glider->Position().x, 1.5f);
    EXPECT_GT(std::fabs(glider->Position().z), 0.01f) << "the hit pushed it sideways";
}

struct ExplosionCase {
    const char* name;
    Vec3 position;
    float upwards;
    float radius;
    Vec3 change; ///< velocity given by an impulse blast of strength 10 at the origin, mass 2
};

void PrintTo(const ExplosionCase& c, std::ostream* os) {
    *os << c.name;
}

// Strength falls as 1 - distance / radius: at 4 of 8 the 10 becomes 5, and mass 2 makes that 2.5.
// The upwards value of 4 aims the push as if from 4 below the centre, here 45°, but leaves the
// strength at 2.5. A radius of 0 means no falloff, and a body at the very centre is pushed up.
const ExplosionCase EXPLOSION_CASES[] = {
    {"AtTheCentreStraightUp", {0, 0, 0}, 0, 8, {0, 5, 0}},
    {"HalfRadiusHalfStrength", {4, 0, 0}, 0, 8, {2.5f, 0, 0}},
    {"AtTheRadiusNothing", {8, 0, 0}, 0, 8, {0, 0, 0}},
    {"BeyondTheRadiusNothing", {0, 0, 9}, 0, 8, {0, 0, 0}},
    {"UpwardsModifierLiftsTheDirection", {4, 0, 0}, 4, 8, {2.5f / std::sqrt(2.0f), 2.5f / std::sqrt(2.0f), 0}},
    {"NoRadiusFullStrength", {0, 0, 100}, 0, 0, {0, 0, 5}},
};

class Explosions : public Motion, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(Explosions, FallOffLinearlyAlongTheLineFromTheCentre) {
    const ExplosionCase& c = GetParam();
    // The blast must use this new position at once, as no step runs before it or before the
    // velocity is read.
    ball->SetPosition(c.position);
    body->AddExplosionForce(10, {0, 0, 0}, c.radius, c.upwards, Mode::Impulse);
    ExpectNear(body->Velocity(), c.change, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Physics, Explosions, ::testing::ValuesIn(EXPLOSION_CASES),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Motion, AnExplosionInForceModeActsOverOneStep) {
    ball->SetPosition({4, 0, 0});
    body->AddExplosionForce(500, {0, 0, 0}, 8);
    Steps(1);
    // Half the radius leaves 250 of the 500, and over one step on mass 2 that gives 250 · 0.02 / 2
    // = 2.5.
    ExpectNear(body->Velocity(), {250 * DT / 2, 0, 0}, 1e-4f);
}

TEST_F(Motion, KinematicBodiesTakeNoForces) {
    body->SetKinematic(true);
    Steps(1);
    body->AddForce({0, 100, 0}, Mode::VelocityChange);
    body->SetVelocity({1, 1, 1});
    // Radius 0 rules out falloff, so distance cannot be why the ball stays put.
    body->AddExplosionForce(100, {0, 0, 0}, 0, 0, Mode::VelocityChange);
    Steps(5);
    EXPECT_EQ(ball->Position(), (Vec3{0, 5, 0}));
}

} // namespace

namespace {

// A box slid along the ground comes to rest after v²/(2μg), μ the world's friction, also when the friction is
// changed after the box and the ground are in the world.
TEST_F(PhysicsFixture, ASlidingBoxStopsAfterTheDistanceItsFrictionGives) {
    World().SetGravity(Engine::PhysicsWorld::DEFAULT_GRAVITY);
    EXPECT_FLOAT_EQ(World().Friction(), 0.6f);
    Ground();
    SceneObject* box = Box("Slider", {0, 0.5f, 0}, Kind::Dynamic);
    RigidBody* body = Body(box);
    // Without rotation the box can only slide, not tip, which the distance formula assumes. The 20
    // steps then let it settle on the ground.
    body->SetConstraints(RigidBody::FreezeRotation);
    Steps(20);
    for (const float mu : {1.0f, 0.5f}) {
        SCOPED_TRACE(mu);
        World().SetFriction(mu);
        // The second round starts where the first ended, so the distance is measured afresh: 9 /
        // 19.62 = 0.46 for friction 1 and 0.92 for 0.5. Stopping takes v / (μg), at most 0.61 s,
        // well within the 2 s run.
        const float x0 = box->Position().x;
        body->SetVelocity({3, 0, 0});
        Steps(100);
        EXPECT_NEAR(box->Position().x - x0, 9 / (2 * mu * 9.81f), 0.05f);
        EXPECT_NEAR(body->Velocity().x, 0, 1e-3f);
    }
}

} // namespace
