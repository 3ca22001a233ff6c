/*
 * Loads a whole scene from JSON and checks that clip players, a controller and a constraint are
 * set up from their field names and work together over many frames. The fixture registers the
 * component types, then fills the asset map, and Load turns the document into objects whose fields
 * look up clips and graph in that map. CourseListener counts clip events and also drives the door,
 * so calls from game code are part of every simulated frame. The second test repeats the scene
 * with more objects and checks that, after a warm-up, frames make no allocations.
 */
#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationTypes.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/LookAtConstraint.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/SceneFile.h"
#include "support/AllocationCounter.h"
#include "support/AnimFixture.h"
#include "support/SceneFixture.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {

using Engine::SceneObject;

/// Answers the events of the course's and the character's clips.
class CourseListener : public Engine::Behaviour {
    ENGINE_COMPONENT(CourseListener, Engine::Behaviour)
public:
    int beats = 0;
    void Beat() { ++beats; }

protected:
    // The component also sits on Saw and Hero, which have no child named "Door", so only the one
    // on Course drives the door.
    void OnEndOfFrame() override {
        // Drives the door from a gauge that sweeps back and forth, as the time control does.
        if (auto* door = Owner()->FindChild("Door")) {
            auto* player = door->GetComponent<Engine::ClipPlayer>();
            // A cycle of 120 frames: f = 30 gives 0.5, f = 60 gives 1, f = 90 gives 0.5 again, and
            // f = 119 gives 1/60, so the time runs up and down without a jump.
            const int64_t f = GetTime().FrameCount() % 120;
            player->Play("Swing");
            player->SetTime("Swing", static_cast<float>(f < 60 ? f : 120 - f) / 60.0f);
        }
    }
};
ENGINE_REGISTER(CourseListener) {
    t.Method("Beat", &CourseListener::Beat);
}

class AnimationSceneTest : public TestSupport::SceneFixture {
protected:
    // The comma expression registers the types while the fixture is constructed, before SetUp and
    // before a scene document names them.
    bool typesRegistered = (Engine::RegisterAnimationTypes(), Engine::RegisterTypes<CourseListener>(), true);
    TestSupport::MapAssets assets;

    void SetUp() override {
        // The curve has no "path", so it turns the player's own object.
        assets.assets["Anim/Saw"] =
            TestSupport::Clip(R"({"name": "Saw", "length": 1, "curves": [{"property": "rotation",
            "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 360]}]}],
            "events": [{"time": 0.5, "method": "Beat"}]})");
        assets.assets["Anim/Swing"] =
            TestSupport::Clip(R"({"name": "Swing", "length": 1, "curves": [{"property": "position",
            "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 3, 0]}]}]})");
        assets.assets["Anim/Run"] = TestSupport::Clip(R"({"name": "Run", "length": 0.5, "curves": [
            {"path": "Hips", "property": "position", "keys": [{"time": 0, "value": [0, 1, 0]}, {"time": 0.5, "value": [0, 2, 0]}]}],
            "events": [{"time": 0.25, "method": "Beat"}]})");
        // The graph needs "Anim/Run" in the map already, so it comes last. Its exit-time
        // transitions lead from Run to Idle and back without further triggers, which keeps the
        // controller changing states for as long as a test runs.
        assets.assets["Anim/Hero"] = TestSupport::Graph(R"({
            "parameters": [{"name": "Start", "type": "trigger"}, {"name": "Run", "type": "float", "default": 1}],
            "states": [{"name": "Idle"}, {"name": "Run", "clip": "Anim/Run", "speedParameter": "Run"}],
            "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Start"}], "duration": 0.2},
                            {"from": "Run", "to": "Idle", "exitTime": 2.5, "duration": 0.2},
                            {"from": "Idle", "to": "Run", "exitTime": 0.3, "duration": 0.2}]})",
                                                        assets);
    }

    SceneObject* Load(const char* json) {
        // EXPECT is used because ASSERT cannot return from a function with a result; callers
        // therefore assert the returned pointer themselves.
        std::string error;
        EXPECT_TRUE(Engine::LoadSceneDocument(scene, Engine::Json::parse(json), "Course.json", &assets, false, error))
            << error;
        return scene.Find("Course");
    }
};

// The marker refers to the saw by "id", not by name. With the saw at x = 10 and the marker at the
// origin, the direction to look in is +x.
constexpr const char* COURSE = R"({"objects": [{"name": "Course", "id": 1,
    "components": [{"type": "CourseListener"}],
    "children": [
        {"name": "Saw", "id": 2, "position": [10, 0, 0], "components": [{"type": "CourseListener"},
            {"type": "ClipPlayer", "fields": {"clips": ["Anim/Saw"], "wrapMode": "loop", "speed": 2, "playOnStart": true}}]},
        {"name": "Door", "components": [{"type": "ClipPlayer", "fields": {"clips": ["Anim/Swing"], "wrapMode": "clampForever"}}]},
        {"name": "Stuck", "components": [{"type": "ClipPlayer", "enabled": false, "fields": {"clips": ["Anim/Saw"], "playOnStart": true}}]},
        {"name": "Hero", "components": [{"type": "CourseListener"},
            {"type": "AnimationController", "fields": {"graph": "Anim/Hero", "speed": 0.5}}],
            "children": [{"name": "Hips"}]},
        {"name": "Marker", "components": [{"type": "LookAtConstraint",
            "fields": {"sourceObjects": [{"ref": 2}], "sourceWeights": [0.5], "rotationOffset": [0, 180, 0]}}]}]}]})";

TEST_F(AnimationSceneTest, SceneFilesSetUpThePlayersByTheirFieldNames) {
    SceneObject* course = Load(COURSE);
    ASSERT_TRUE(course);
    auto* saw = course->FindChild("Saw")->GetComponent<Engine::ClipPlayer>();
    EXPECT_EQ(saw->wrapMode, Engine::ClipPlayer::WrapMode::Loop);
    auto* hero = course->FindChild("Hero")->GetComponent<Engine::AnimationController>();
    hero->SetTrigger("Start");
    Frames(1 + 45); // 0.75 s at speed 2: the saw has turned one and a half times
    // 0.75 s at speed 2 is 1.5 passes, so 540 degrees, which reads as 180. The event at 0.5 is met
    // at 0.5 and again at 1.5, hence two beats.
    EXPECT_NEAR(course->FindChild("Saw")->LocalEulerAngles().z, 180, 1e-2f);
    EXPECT_EQ(course->FindChild("Saw")->GetComponent<CourseListener>()->beats, 2);
    EXPECT_FALSE(course->FindChild("Stuck")->GetComponent<Engine::ClipPlayer>()->IsPlaying()); // never enabled
    EXPECT_EQ(course->FindChild("Stuck")->LocalRotation(), Engine::Quat::Identity());
    EXPECT_EQ(hero->CurrentState(), "Run");
    // At speed 0.5 the clip has advanced 0.375 s of its 0.5 s, so y is well on its way from 1 to
    // 2.
    EXPECT_GT(course->FindPath("Hero/Hips")->LocalPosition().y, 1.0f);
    // The marker turns its back to the saw (the offset), as a world-space label facing the camera does.
    EXPECT_NEAR(course->FindChild("Marker")->Forward().x, -1, 1e-4f);
}

TEST_F(AnimationSceneTest, SteadyStateFramesAllocateNothing) {
    SceneObject* course = Load(COURSE);
    ASSERT_TRUE(course);
    // The copies bring their own player and listener, so an allocation per object or per event
    // would show up many times over.
    for (int i = 0; i < 20; ++i)
        scene.Instantiate(*course->FindChild("Saw"), course);
    auto* hero = course->FindChild("Hero")->GetComponent<Engine::AnimationController>();
    hero->SetTrigger("Start");
    auto* tweens = &scene.System<Engine::TweenSystem>();
    // At 100 seconds these tweens outlast the 360 frames of the test and are still running while
    // allocations are counted.
    for (int i = 0; i < 10; ++i)
        Engine::TweenSystem::Scale(*course->FindChild("Marker"), {2, 2, 2}, 100.0f);
    (void)tweens;
    Frames(120); // every binding made, the controller through its transitions both ways
    // The counter runs on from earlier work, so only the difference across the next 240 frames
    // counts.
    const long long before = TestSupport::Allocations();
    Frames(240);
    EXPECT_EQ(TestSupport::Allocations() - before, 0);
    // Shows that the controller really played and sent events; an idle scene would pass the
    // allocation check without proving anything.
    EXPECT_GT(course->FindChild("Hero")->GetComponent<CourseListener>()->beats, 4);
}

} // namespace
