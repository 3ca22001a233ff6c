// Changes scripts make to objects without telling the physics: each step must still find them, including on
// objects at rest, which the world checks with the least work.
#include "PhysicsFixture.h"

#include <functional>

using namespace PhysicsTest;
using Engine::SceneObject;
using Kind = PhysicsFixture::Kind;

namespace {

struct ChangeCase {
    const char* name;
    std::function<void(SceneObject& ground, SceneObject& crate)> change;
    float height;    ///< where the crate's origin ends up
    float tolerance; ///< of the height
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class StillObjects : public PhysicsFixture, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(StillObjects, AChangeMadeWhileEverythingSleepsIsSeenAtTheNextStep) {
    const ChangeCase& c = GetParam();
    SceneObject* ground = Ground();
    SceneObject* crate = Box("Crate", {0, 0.5f, 0}, Kind::Dynamic);
    World().SetLayerCollision(3, 0, false);
    Steps(150);
    ASSERT_TRUE(Body(crate)->IsSleeping());
    c.change(*ground, *crate);
    // Awake, the crate shows what it now stands on.
    Body(crate)->WakeUp();
    Steps(100);
    EXPECT_NEAR(crate->Position().y, c.height, c.tolerance);
}

// Falling freely for the 100 steps: 0.5 - g·dt²·(1 + 2 + ... + 100).
constexpr float FELL_THROUGH = 0.5f - 9.81f * 0.02f * 0.02f * 5050;

const ChangeCase CHANGE_CASES[] = {
    // A layer switched off against the ground's lets the crate fall through.
    {"CrateLayer", [](SceneObject&, SceneObject& crate) { crate.SetLayer(3); }, FELL_THROUGH, 0.5f},
    {"GroundLayer", [](SceneObject& ground, SceneObject&) { ground.SetLayer(3); }, FELL_THROUGH, 0.5f},
    // A taller crate, or a thicker ground, rests on its new faces.
    {"CrateScale",
     [](SceneObject&, SceneObject& crate) {
         crate.SetLocalScale({1, 3, 1});
     },
     1.5f, 0.05f},
    {"GroundScale",
     [](SceneObject& ground, SceneObject&) {
         ground.SetLocalScale({1, 3, 1});
     },
     1.5f, 0.05f},
    {"CrateMoved",
     [](SceneObject&, SceneObject& crate) {
         crate.SetPosition({0, 3, 0});
     },
     0.5f, 0.05f},
    {"GroundMoved",
     [](SceneObject& ground, SceneObject&) {
         ground.SetPosition({0, 0, 0});
     },
     1.0f, 0.05f},
};

INSTANTIATE_TEST_SUITE_P(Physics, StillObjects, ::testing::ValuesIn(CHANGE_CASES),
                         [](const auto& param) { return std::string(param.param.name); });

struct MoverCase {
    const char* name;
    Kind kind;
};

void PrintTo(const MoverCase& c, std::ostream* os) {
    *os << c.name;
}

class Movers : public PhysicsFixture, public ::testing::WithParamInterface<MoverCase> {};

TEST_P(Movers, WhatAMoverLeftAtRestFallsAsleepOnceItStops) {
    Ground();
    SceneObject* crate = Box("Crate", {0, 0.5f, 0}, Kind::Dynamic);
    SceneObject* wall = Box("Wall", {-2, 1, 0}, GetParam().kind, {0.5f, 2, 4});
    Steps(150);
    // 1.4 m at 0.2 m/s, slow enough for the crate to stay against the wall, which must not keep it awake once it
    // stops.
    for (int i = 0; i < 350; ++i) {
        wall->Translate({0.004f, 0, 0});
        Steps(1);
    }
    Steps(200);
    EXPECT_TRUE(Body(crate)->IsSleeping());
}

const MoverCase MOVER_CASES[] = {{"StaticCollider", Kind::Static}, {"KinematicBody", Kind::Kinematic}};

INSTANTIATE_TEST_SUITE_P(Physics, Movers, ::testing::ValuesIn(MOVER_CASES),
                         [](const auto& param) { return std::string(param.param.name); });

using KindChanges = PhysicsFixture;

TEST_F(KindChanges, AKinematicBodyMadeDynamicWhileMovingFallsAndSleeps) {
    Ground();
    SceneObject* lift = Box("Lift", {0, 2, 0}, Kind::Kinematic);
    Steps(1);
    for (int i = 0; i < 10; ++i) {
        lift->Translate({0, 0.02f, 0});
        if (i == 5)
            Body(lift)->SetKinematic(false);
        Steps(1);
    }
    Steps(250);
    EXPECT_NEAR(lift->Position().y, 0.5f, 0.05f);
    EXPECT_TRUE(Body(lift)->IsSleeping());
}

} // namespace
