/*
 * Follows a moving hero with a rig whose FollowConstraint is loaded from a scene document, and
 * compares the two positions after whole frames. Runner moves the hero in the physics steps, so
 * the tests also fix the order within a frame: the physics steps first, then the constraint, then
 * a look-at that depends on the rig's place. Further tests cover axes left out, smoothing over
 * time and a target that is destroyed.
 */
#include "engine/anim/FollowConstraint.h"

#include "engine/anim/LookAtConstraint.h"
#include "engine/core/SceneFile.h"
#include "support/SceneFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using Engine::FollowConstraint;
using Engine::SceneObject;
using Engine::Vec3;

// Compares component by component. A tolerance of 0 demands exactly equal values, which the
// destroyed-target test uses to show that the rig did not move at all.
void ExpectAt(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// Stands for a runner's body: moves its object in the physics steps, as the physics world does.
class Runner : public Engine::Behaviour {
    ENGINE_COMPONENT(Runner, Engine::Behaviour)
public:
    Vec3 velocity{0, 0, 5};

protected:
    // Scaling by the step's time makes the speed 5 units per second by default, however many steps
    // a frame holds.
    void OnPhysicsStep() override { Owner()->Translate(velocity * GetTime().DeltaTime()); }
};
ENGINE_REGISTER(Runner) {}

class FollowTest : public TestSupport::SceneFixture {
protected:
    SceneObject* hero = nullptr;
    SceneObject* rig = nullptr;
    FollowConstraint* follow = nullptr;

    // The rig as a course writes it.
    void SetUp() override {
        // The document below names Runner as a component type, so the type must be registered
        // before the load.
        Engine::RegisterTypes<Runner>();
        std::string error;
        // The rig finds its target by the id "hero", not by the object's name. followX and followZ
        // are not written here and so keep their defaults, which the first test expects to be
        // true.
        ASSERT_TRUE(Engine::LoadSceneDocument(scene, Engine::Json::parse(R"({"objects": [
            {"name": "Hero", "id": "hero", "position": [0, 0, 0], "components": [{"type": "Runner"}]},
            {"name": "Rig", "position": [0, 4, -6], "components": [{"type": "FollowConstraint", "fields": {
                "target": {"ref": "hero"}, "offset": [0, 4, -6], "followY": false, "smoothTime": 0}}]}]})"),
                                              "Course.json", nullptr, false, error))
            << error;
        hero = scene.Find("Hero");
        rig = scene.Find("Rig");
        follow = rig->GetComponent<FollowConstraint>();
        ASSERT_TRUE(follow);
    }
};

TEST_F(FollowTest, RigidFollowShowsWhereThePhysicsStepsMovedTheTargetThisFrame) {
    EXPECT_EQ(follow->target.Get(), hero);
    EXPECT_TRUE(follow->followX && follow->followZ);
    // Checking after each frame catches a rig that trails behind: at 5 units per second, one frame
    // of 1/60 s is about 0.083 units, far above the tolerance.
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        ExpectAt(rig->Position(), hero->Position() + Vec3{0, 4, -6});
    }
    EXPECT_GT(hero->Position().z, 2.0f) << "the runner ran";
}

TEST_F(FollowTest, AxesLeftOutKeepTheFollowerOwnValue) {
    // The hero now moves on all three axes, so a rig that wrongly followed y would leave the
    // height of 10 set here.
    hero->GetComponent<Runner>()->velocity = {3, 2, 5};
    rig->SetPosition({0, 10, -6});
    Frames(20);
    const Vec3 h = hero->Position();
    ExpectAt(rig->Position(), {h.x, 10, h.z - 6});

    // Swapping the axes during play freezes x where it stands, while y goes straight to the hero's
    // height plus 4, since smoothTime is 0.
    follow->followX = false;
    follow->followY = true;
    const float x = rig->Position().x;
    Frames(5);
    EXPECT_NEAR(rig->Position().x, x, 1e-5f);
    EXPECT_NEAR(rig->Position().y, hero->Position().y + 4, 1e-4f);
}

TEST_F(FollowTest, SmoothingClosesTheGapAtTheSameRateAtAnyFrameRate) {
    // With the hero standing still the goal is fixed: {2, 0, 10} plus the offset {0, 4, -6} gives
    // {2, 4, 4}.
    hero->GetComponent<Runner>()->velocity = {};
    hero->SetPosition({2, 0, 10});
    follow->smoothTime = 0.25f;
    const Vec3 start = rig->Position();
    const Vec3 goal{2, 4, 4};
    const float gap = (goal - start).Length();
    struct Case {
        double frameTime;
        int frames;
    };
    // The gap starts at about 10.2. After 15 frames of 1/60 s, 0.25 s in all, about 3.75 of it
    // remains; after 8 frames of 1/30 s, about 0.267 s, some 3.51 remains.
    for (const Case c : {Case{1.0 / 60, 15}, Case{1.0 / 30, 8}}) {
        SCOPED_TRACE(c.frameTime);
        rig->SetPosition(start);
        frameTime = c.frameTime;
        Frames(c.frames);
        // After 0.25 s (one time constant) about 63% of the gap is closed whatever the frame rate.
        const double elapsed = c.frameTime * c.frames;
        EXPECT_NEAR((goal - rig->Position()).Length(), gap * std::exp(-elapsed / 0.25), 1e-3);
    }
    frameTime = 1.0 / 60;
    Frames(240);
    ExpectAt(rig->Position(), goal, 1e-3f);

    // While game time stands still an easing rig stands too.
    hero->SetPosition({0, 0, 20});
    // The hero's jump moves the goal to z 14, so a rig still at the old goal shows that no easing
    // happened.
    scene.GetTime().SetTimeScale(0);
    Frames(10);
    ExpectAt(rig->Position(), goal, 1e-3f);
}

TEST_F(FollowTest, ADestroyedTargetLeavesTheRigWhereItIs) {
    Frames(10);
    const Vec3 last = rig->Position();
    scene.DestroyImmediate(hero);
    Frames(10);
    ExpectAt(rig->Position(), last, 0);
    // Without a target the goal is the rig's own position, so nothing pulls it elsewhere.
    ExpectAt(follow->Goal(), last, 0);
    EXPECT_EQ(log.Count(""), 0) << "nothing to report";
}

TEST_F(FollowTest, ALookAtOnTheRigFacesFromTheFollowedPlace) {
    SceneObject* camera = scene.CreateObject("Camera", rig);
    camera->AddComponent<Engine::LookAtConstraint>()->SetSources({{hero, 1}});
    // The camera sits at its parent's place, so it looks from the rig to the hero, along the
    // reversed offset {0, -4, 6}. Were the look-at solved before the follow, it would aim from
    // last frame's place.
    Frames(12);
    const Vec3 towards = (hero->Position() - camera->Position()).Normalized();
    ExpectAt(camera->Forward(), towards);
    ExpectAt(towards, Vec3{0, -4, 6}.Normalized());
}

} // namespace
