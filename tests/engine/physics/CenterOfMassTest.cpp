#include "PhysicsFixture.h"
#include "engine/core/SceneFile.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsTypes.h"

#include <cmath>
#include <string>
#include <vector>

using namespace PhysicsTest;
using Engine::BoxCollider;
using Engine::HingeJoint;
using Engine::Quat;
using Engine::RigidBody;
using Engine::SceneObject;
using Kind = PhysicsFixture::Kind;

namespace CentreTest {

constexpr float DT = Engine::Time::FIXED_STEP;
constexpr float RAD2DEG = 57.2957795f;

void ExpectNear(Vec3 got, Vec3 want, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

BoxCollider* AddBox(SceneObject* o, Vec3 size, Vec3 center, bool trigger = false) {
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetCenter(center);
    box->SetTrigger(trigger);
    return box;
}

// Degrees the object has turned about +Z.
float TurnAboutZ(const SceneObject* o) {
    const Quat r = o->Rotation();
    return 2 * std::atan2(r.z, r.w) * RAD2DEG;
}

class CenterOfMass : public PhysicsFixture {
public:
    CenterOfMass() { Engine::RegisterPhysicsTypes(); }

    /// A dynamic body with no collider of its own, at the origin.
    RigidBody* Bare(const std::string& name, Vec3 position = {}) {
        SceneObject* o = scene.CreateObject(name);
        o->SetPosition(position);
        auto* body = o->AddComponent<RigidBody>();
        body->SetAngularDrag(0);
        return body;
    }
    /// Hangs `body` from a kinematic post by a hinge about +Z at the body's own origin.
    HingeJoint* Hang(RigidBody* body) {
        SceneObject* post = Box("Post", body->Owner()->Position(), Kind::Kinematic, {0.05f, 0.05f, 0.05f});
        auto* hinge = body->Owner()->AddComponent<HingeJoint>();
        hinge->SetAxis({0, 0, 1});
        hinge->SetLowerAngle(-120);
        hinge->SetUpperAngle(120);
        hinge->SetConnectedBody(Body(post));
        return hinge;
    }
};

/// A body whose centre of mass is known, and the inertia per kilogram about +Z through it.
struct CentreCase {
    const char* name;
    void (*build)(CenterOfMass& f, RigidBody& body);
    Vec3 centre;
    float inertiaZ;
};

void PrintTo(const CentreCase& c, std::ostream* os) {
    *os << c.name;
}

const CentreCase CENTRE_CASES[] = {
    {"ABoxOffsetDown",
     [](CenterOfMass&, RigidBody& b) {
         AddBox(b.Owner(), {0.2f, 1, 0.2f}, {0, -0.5f, 0});
     },
     {0, -0.5f, 0},
     (0.04f + 1) / 12},
    // Volumes 1 and 8: the centroid sits 8/9 of the way to the big box.
    {"TwoBoxesOfDifferentVolume",
     [](CenterOfMass&, RigidBody& b) {
         AddBox(b.Owner(), {1, 1, 1}, {0, -0.5f, 0});
         AddBox(b.Owner(), {2, 2, 2}, {0, -2, 0});
     },
     {0, -2 + 1.5f / 9, 0},
     (1 * 2.0f / 12 + 8 * 8.0f / 12) / 9 + (1 * 1.5f * 8 / 9 * 1.5f * 8 / 9 + 8 * (1.5f / 9) * (1.5f / 9)) / 9},
    {"AColliderOnAChildObject",
     [](CenterOfMass& f, RigidBody& b) {
         SceneObject* child = f.scene.CreateObject("Child", b.Owner());
         child->SetLocalPosition({0, -0.6f, 0});
         AddBox(child, {0.2f, 0.8f, 0.2f}, {0, -0.1f, 0});
     },
     {0, -0.7f, 0},
     (0.04f + 0.64f) / 12},
    {"TriggersAndDisabledCollidersWeighNothing",
     [](CenterOfMass&, RigidBody& b) {
         AddBox(b.Owner(), {0.2f, 1, 0.2f}, {0, -0.5f, 0});
         AddBox(b.Owner(), {3, 3, 3}, {0, 4, 0}, true);
         AddBox(b.Owner(), {3, 3, 3}, {0, -4, 0})->SetEnabled(false);
     },
     {0, -0.5f, 0},
     (0.04f + 1) / 12},
    // The centre moves; the inertia stays the box's about its own centroid.
    {"AnOverride",
     [](CenterOfMass&, RigidBody& b) {
         AddBox(b.Owner(), {0.2f, 1, 0.2f}, {0, -0.5f, 0});
         b.SetCenterOfMass({0, -0.8f, 0});
     },
     {0, -0.8f, 0},
     (0.04f + 1) / 12},
};

class Centres : public CenterOfMass, public ::testing::WithParamInterface<CentreCase> {};

// Hung by a hinge at its origin and let go 30° from hanging straight, the body swings as a physical pendulum about
// the hinge: a period of 2π·√(I/(m·g·d)), I about the hinge, d from the hinge to the centre, lengthened by the
// amplitude θ by 1 + θ²/16 + 11θ⁴/3072. (A smaller swing would fall asleep.)
TEST_P(Centres, AreTheCollidersCentroidAndTheBodySwingsAboutItsHingeAsAPhysicalPendulum) {
    const CentreCase& c = GetParam();
    World().SetGravity({});
    RigidBody* body = Bare("Pendulum", {0, 5, 0});
    c.build(*this, *body);
    Steps(1);
    ExpectNear(body->CenterOfMass(), c.centre, 1e-4f);
    ExpectNear(body->WorldCenterOfMass(), Vec3{0, 5, 0} + c.centre, 1e-4f);
    World().SetGravity(Engine::PhysicsWorld::DEFAULT_GRAVITY);

    Hang(body);
    body->Owner()->SetRotation(Quat::Euler(0, 0, 30));
    float previous = TurnAboutZ(body->Owner()), drift = 0;
    std::vector<float> downwards; // seconds at which the swing passed the vertical going clockwise
    for (int i = 1; i <= 600 && downwards.size() < 4; ++i) {
        Steps(1);
        const float angle = TurnAboutZ(body->Owner());
        if (previous > 0 && angle <= 0)
            downwards.push_back((i - 1 + previous / (previous - angle)) * DT);
        previous = angle;
        drift = std::max(drift, Distance(body->Owner()->Position(), {0, 5, 0}));
    }
    ASSERT_EQ(downwards.size(), 4u) << "the body tips under gravity and swings";
    const float d = c.centre.Length();
    const float amplitude = 30 / RAD2DEG;
    const float period = 2 * Engine::PI * std::sqrt((c.inertiaZ + d * d) / (9.81f * d)) *
                         (1 + amplitude * amplitude / 16 + 11 * std::pow(amplitude, 4.0f) / 3072);
    EXPECT_NEAR((downwards[3] - downwards[0]) / 3, period, 0.02f * period);
    EXPECT_LT(drift, 0.01f) << "the object's origin stays on the hinge";
}

INSTANTIATE_TEST_SUITE_P(Physics, Centres, ::testing::ValuesIn(CENTRE_CASES),
                         [](const auto& p) { return std::string(p.param.name); });

// Resting on the ground under its colliders, not under its origin: nothing to tip it over, and it falls asleep.
TEST_F(CenterOfMass, AnOffCentreBodyDroppedFlatLandsWithoutSpinningAndSleeps) {
    Ground();
    RigidBody* body = Bare("Plank", {0, 1.5f, 0});
    AddBox(body->Owner(), {1, 0.2f, 0.6f}, {1.2f, 0, 0.3f});
    float spin = 0, tilt = 0;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        spin = std::max(spin, body->AngularVelocityRadians().Length());
        tilt = std::max(tilt, Engine::Angle(body->Owner()->Rotation(), Quat::Identity()));
    }
    EXPECT_LT(spin, 0.1f);
    EXPECT_LT(tilt, 1.0f);
    ExpectNear(body->Owner()->Position(), {0, 0.1f, 0}, 0.02f);
    EXPECT_LT(body->Velocity().Length(), 0.01f);
    Steps(150);
    EXPECT_TRUE(body->IsSleeping());
}

// Velocity and constraints are the centre's: a free body spun turns about its centre, which stays put while its
// object's origin circles it; pushed at the centre it does not turn, pushed off it it does.
TEST_F(CenterOfMass, ABodyTurnsAboutItsCentreAndForcesActThere) {
    World().SetGravity({});
    RigidBody* body = Bare("Free");
    AddBox(body->Owner(), {1, 0.2f, 0.2f}, {1, 0, 0});
    body->SetAngularVelocityRadians({0, 0, Engine::PI / 2});
    Steps(static_cast<int>(std::lround(1 / DT))); // a quarter turn
    ExpectNear(body->WorldCenterOfMass(), {1, 0, 0}, 0.01f);
    ExpectNear(body->Owner()->Position(), {1, -1, 0}, 0.01f);
    EXPECT_LT(body->Velocity().Length(), 1e-3f);

    body->SetAngularVelocityRadians({});
    body->AddForce({0, 10, 0}, RigidBody::ForceMode::Impulse);
    Steps(1);
    ExpectNear(body->Velocity(), {0, 10, 0}, 1e-3f);
    EXPECT_LT(body->AngularVelocityRadians().Length(), 1e-4f);

    body->SetVelocity({});
    const Vec3 centre = body->WorldCenterOfMass();
    body->AddForceAtPosition({1, 0, 0}, centre + Vec3{0, 0.5f, 0}, RigidBody::ForceMode::Impulse);
    Steps(1);
    ExpectNear(body->Velocity(), {1, 0, 0}, 1e-3f);
    EXPECT_LT(body->AngularVelocityRadians().z, -0.5f) << "pushed above its centre, it turns clockwise";

    // Rotations frozen: the centre and the origin keep their distance along frozen axes alike.
    body->SetVelocity({});
    body->SetAngularVelocityRadians({});
    body->SetConstraints(RigidBody::FreezeRotation | RigidBody::FreezePositionY);
    const Vec3 origin = body->Owner()->Position();
    body->AddForceAtPosition({0, 50, 0}, body->WorldCenterOfMass() + Vec3{0.5f, 0, 0}, RigidBody::ForceMode::Impulse);
    Steps(20);
    ExpectNear(body->Owner()->Position(), origin, 1e-4f);
}

// A changed collider moves the centre at the next step; the object stays where it was, and a hinge holding it
// still holds it at its origin.
TEST_F(CenterOfMass, CollidersChangingMoveTheCentreAndNeverTheObject) {
    RigidBody* body = Bare("Arm", {0, 5, 0});
    BoxCollider* box = AddBox(body->Owner(), {0.2f, 1, 0.2f}, {0, -0.5f, 0});
    Hang(body);
    body->Owner()->SetRotation(Quat::Euler(0, 0, 30));
    Steps(10);
    const Vec3 before = body->Owner()->Position();
    const Quat turned = body->Owner()->Rotation();

    box->SetCenter({0, -1, 0});
    Steps(1);
    ExpectNear(body->CenterOfMass(), {0, -1, 0}, 1e-4f);
    ExpectNear(body->Owner()->Position(), before, 0.01f);
    EXPECT_LT(Engine::Angle(body->Owner()->Rotation(), turned), 5.0f);

    BoxCollider* weight = AddBox(body->Owner(), {0.2f, 0.2f, 0.2f}, {0.4f, -1, 0});
    Steps(1);
    EXPECT_GT(body->CenterOfMass().x, 0.01f);
    weight->SetEnabled(false);
    box->SetEnabled(false);
    Steps(1);
    ExpectNear(body->CenterOfMass(), {}, 1e-4f);
    box->SetEnabled(true);
    Steps(60);
    ExpectNear(body->CenterOfMass(), {0, -1, 0}, 1e-4f);
    EXPECT_LT(Distance(body->Owner()->Position(), {0, 5, 0}), 0.01f);
    EXPECT_TRUE(body->Owner()->GetComponent<HingeJoint>()->IsActive());
}

// A kinematic body off its centre follows its object exactly, and what lands on it lands on its collider.
TEST_F(CenterOfMass, AKinematicBodyFollowsItsObjectWithItsCollidersInPlace) {
    RigidBody* shelf = Bare("Shelf");
    shelf->SetKinematic(true);
    AddBox(shelf->Owner(), {1, 0.2f, 1}, {2, 0, 0});
    Steps(1);
    for (int i = 1; i <= 30; ++i) {
        shelf->Owner()->SetPosition({0.02f * i, 1, 0});
        Steps(1);
        ExpectNear(shelf->Owner()->Position(), {0.02f * i, 1, 0}, 1e-5f);
    }
    SceneObject* ball = Ball("Ball", {2.6f, 2, 0}, Kind::Dynamic, 0.1f);
    Steps(100);
    EXPECT_NEAR(ball->Position().y, 1.2f, 0.02f) << "resting on the shelf";
}

TEST_F(CenterOfMass, TheOverrideLoadsFromSceneFilesAndCopiesWithItsBody) {
    std::string error;
    ASSERT_TRUE(Engine::LoadSceneDocument(scene, Engine::Json::parse(R"({"objects": [
        {"name": "Set", "id": 1, "components": [
            {"type": "RigidBody", "id": 2, "fields": {"centerOfMass": [0, -1, 0.5]}},
            {"type": "BoxCollider", "id": 3}]},
        {"name": "Unset", "id": 4, "components": [
            {"type": "RigidBody", "id": 5, "fields": {"centerOfMass": [1, 1, 1], "overrideCenterOfMass": false}},
            {"type": "BoxCollider", "id": 6, "fields": {"center": [0, 2, 0]}}]}]})"),
                                          "Bodies.json", nullptr, false, error))
        << error;
    RigidBody* set = Body(scene.Find("Set"));
    RigidBody* unset = Body(scene.Find("Unset"));
    EXPECT_TRUE(set->OverridesCenterOfMass());
    EXPECT_FALSE(unset->OverridesCenterOfMass());
    RigidBody* setCopy = Body(scene.Instantiate(*set->Owner()));
    RigidBody* unsetCopy = Body(scene.Instantiate(*unset->Owner()));
    Steps(1);
    for (RigidBody* b : {set, setCopy})
        ExpectNear(b->CenterOfMass(), {0, -1, 0.5f}, 1e-5f);
    for (RigidBody* b : {unset, unsetCopy}) {
        EXPECT_FALSE(b->OverridesCenterOfMass());
        ExpectNear(b->CenterOfMass(), {0, 2, 0}, 1e-5f);
    }
    set->SetOverridesCenterOfMass(false);
    Steps(1);
    ExpectNear(set->CenterOfMass(), {}, 1e-5f);
}

} // namespace CentreTest
