#include "engine/anim/ClipPlayer.h"

#include "engine/core/Scene.h"
#include "support/AnimFixture.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

namespace {

using Engine::ClipPlayer;
using Engine::SceneObject;
using Engine::Vec3;
using WrapMode = ClipPlayer::WrapMode;

/// Answers the clips' events, recording each call.
class BeatReceiver : public Engine::Behaviour {
    ENGINE_COMPONENT(BeatReceiver, Engine::Behaviour)
public:
    std::vector<int> ticks;
    bool destroyOnTick = false;
    void Tick(int n) {
        ticks.push_back(n);
        if (destroyOnTick)
            GetScene().DestroyImmediate(Owner());
    }
};
ENGINE_REGISTER(BeatReceiver) {
    t.Method("Tick", &BeatReceiver::Tick);
}

/// Drives a clip from a value each end of frame, the way a course follows the time gauge.
class GaugeDriver : public Engine::Behaviour {
    ENGINE_COMPONENT(GaugeDriver, Engine::Behaviour)
public:
    ClipPlayer* player = nullptr;
    std::vector<float> values; ///< one per frame; nothing is set once they run out
    size_t next = 0;

protected:
    void OnEndOfFrame() override {
        if (next < values.size()) {
            player->Play("Slide");
            player->SetTime("Slide", values[next++]);
        }
    }
};
ENGINE_REGISTER(GaugeDriver) {}

/// Records where its object stands in the per-frame and end-of-frame hooks.
class PoseProbe : public Engine::Behaviour {
    ENGINE_COMPONENT(PoseProbe, Engine::Behaviour)
public:
    std::vector<float> frameX, endX;

protected:
    void OnFrame() override { frameX.push_back(Owner()->LocalPosition().x); }
    void OnEndOfFrame() override { endX.push_back(Owner()->LocalPosition().x); }
};
ENGINE_REGISTER(PoseProbe) {}

// "Slide" moves the object from x 0 to 4 over 2 s and turns its child "Leaf" a quarter turn; events tick at 0 and 1.
constexpr const char* SLIDE = R"({"name": "Slide", "length": 2, "curves": [
    {"path": "", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [4, 0, 0]}]},
    {"path": "Leaf", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 90, 0]}]}],
    "events": [{"time": 0, "method": "Tick", "argument": 0}, {"time": 1, "method": "Tick", "argument": 1}]})";

class ClipPlayerTest : public TestSupport::SceneFixture {
protected:
    SceneObject* part = nullptr;
    SceneObject* leaf = nullptr;
    ClipPlayer* player = nullptr;
    BeatReceiver* receiver = nullptr;

    void SetUp() override {
        part = scene.CreateObject("Part");
        leaf = scene.CreateObject("Leaf", part);
        receiver = part->AddComponent<BeatReceiver>();
        player = part->AddComponent<ClipPlayer>();
        player->clips.push_back(TestSupport::Clip(SLIDE));
    }
    float X() const { return part->LocalPosition().x; }
    float LeafYaw() const { return leaf->LocalEulerAngles().y; }
};

TEST_F(ClipPlayerTest, SettingTheTimePosesAtOnceForEachWrapMode) {
    struct Case {
        WrapMode mode;
        float time, x;
        bool playingAfterFrame;
    } cases[] = {
        {WrapMode::Once, 0, 0, true},         {WrapMode::Once, 1, 2, true},
        {WrapMode::Once, 2, 4, false},        {WrapMode::Once, 3, 4, false}, // the end stops a clip that plays once
        {WrapMode::Loop, 0, 0, true},         {WrapMode::Loop, 1, 2, true},
        {WrapMode::Loop, 2, 4, true},         {WrapMode::Loop, 3, 2, true}, // the length itself shows the last frame
        {WrapMode::Loop, -0.5f, 3, true},     {WrapMode::ClampForever, 0, 0, true},
        {WrapMode::ClampForever, 1, 2, true}, {WrapMode::ClampForever, 2, 4, true},
        {WrapMode::ClampForever, 3, 4, true},
    };
    for (const Case& c : cases) {
        player->Stop();
        player->wrapMode = c.mode;
        player->Play("Slide");
        player->SetTime("Slide", c.time);
        EXPECT_FLOAT_EQ(X(), c.x) << static_cast<int>(c.mode) << " at " << c.time;
        EXPECT_EQ(player->GetTime("Slide"), c.time);
        Frames(1); // the frame after a set holds the time
        EXPECT_FLOAT_EQ(X(), c.x) << static_cast<int>(c.mode) << " at " << c.time;
        EXPECT_EQ(player->IsPlaying("Slide"), c.playingAfterFrame) << static_cast<int>(c.mode) << " at " << c.time;
    }
    EXPECT_EQ(player->GetLength("Slide"), 2.0f);
}

TEST_F(ClipPlayerTest, PlaysByTheClockFromItsFirstFrame) {
    player->wrapMode = WrapMode::Loop;
    player->speed = 2;
    player->Play("Slide");
    Frames(1);
    EXPECT_EQ(X(), 0.0f); // the frame that starts a clip shows its start
    Frames(30);
    EXPECT_NEAR(player->GetTime("Slide"), 1.0f, 1e-4f);
    EXPECT_NEAR(X(), 2.0f, 1e-3f);
    EXPECT_NEAR(LeafYaw(), 45.0f, 1e-2f);
    Frames(45); // 2.5 s of clip: the loop came round
    EXPECT_NEAR(X(), 1.0f, 1e-3f);

    player->wrapMode = WrapMode::Once;
    Frames(30);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FLOAT_EQ(X(), 4.0f); // a clip that plays once ends on its last frame
    EXPECT_EQ(player->GetTime("Slide"), 0.0f);
}

TEST_F(ClipPlayerTest, FollowsATimeSetEveryFrameBackwardsAsWellAsForwards) {
    auto* driver = part->AddComponent<GaugeDriver>();
    driver->player = player;
    driver->values = {0.5f, 1.5f, 1.2f, 0.4f, 0.4f, 0.0f, 1.9f};
    for (size_t i = 0; i < driver->values.size(); ++i) {
        Frames(1);
        EXPECT_FLOAT_EQ(X(), 2 * driver->values[i]) << "frame " << i;
        EXPECT_NEAR(LeafYaw(), 45 * driver->values[i], 1e-3f) << "frame " << i;
    }
    // Jumps call no events, however often the set time crosses one.
    EXPECT_TRUE(receiver->ticks.empty());
    // Left alone it plays on from the last time set, after the frame that holds it.
    Frames(2);
    EXPECT_NEAR(player->GetTime("Slide"), 1.9f + 1.0f / 60, 1e-5f);
}

TEST_F(ClipPlayerTest, PosesBetweenThePerFrameAndTheEndOfFrameHooks) {
    auto* probe = part->AddComponent<PoseProbe>();
    player->SetTime("Slide", 1);
    player->Play("Slide");
    Frames(1);
    ASSERT_EQ(probe->frameX.size(), 1u);
    EXPECT_EQ(probe->frameX[0], 0.0f);
    EXPECT_FLOAT_EQ(probe->endX[0], 2.0f);
}

TEST_F(ClipPlayerTest, EventsFireOncePerPassAlsoWhenAFrameJumpsOverThem) {
    player->wrapMode = WrapMode::Loop;
    player->Play("Slide");
    Frames(1 + 210); // 3.5 s: the start, then 1, 0 (2 s), 1 (3 s)
    EXPECT_EQ(receiver->ticks, (std::vector<int>{0, 1, 0, 1}));

    receiver->ticks.clear();
    frameTime = 4.75; // 3.5 -> 8.25 s: 0 (4), 1 (5), 0 (6), 1 (7), 0 (8)
    Frames(1);
    EXPECT_EQ(receiver->ticks, (std::vector<int>{0, 1, 0, 1, 0}));

    // Frames that end exactly on an event call it once, not again from the next frame.
    receiver->ticks.clear();
    player->SetTime("Slide", 0.5f);
    frameTime = 0.25;
    Frames(1 + 4); // held, then 0.75, 1.0, 1.25, 1.5
    EXPECT_EQ(receiver->ticks, (std::vector<int>{1}));

    // A clip that plays once passes its events once, even in one long frame, and again when played again.
    receiver->ticks.clear();
    player->wrapMode = WrapMode::Once;
    player->Stop();
    player->Play("Slide");
    frameTime = 10;
    Frames(3);
    EXPECT_FALSE(player->IsPlaying());
    player->Play("Slide");
    Frames(2);
    EXPECT_EQ(receiver->ticks, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(ClipPlayerTest, EventsWithoutAReceiverWarnOnceAndAHandlerMayDestroyThePlayer) {
    player->clips.push_back(
        TestSupport::Clip(R"({"name": "Odd", "length": 0.1, "events": [{"time": 0.05, "method": "Nobody"}]})"));
    player->wrapMode = WrapMode::Loop;
    player->Play("Odd");
    Frames(60);
    EXPECT_EQ(log.Count("no behaviour of the object answers the event 'Nobody'"), 1);

    const Engine::Handle<SceneObject> handle(part);
    receiver->destroyOnTick = true;
    player->Play("Slide");
    Frames(3);
    EXPECT_FALSE(handle);
}

TEST_F(ClipPlayerTest, StopDisableAndUnknownClips) {
    player->wrapMode = WrapMode::Loop;
    player->Play("Slide");
    Frames(31);
    const float x = X();
    player->Stop("Slide");
    Frames(10);
    EXPECT_EQ(X(), x); // the object keeps its last pose
    EXPECT_EQ(player->GetTime("Slide"), 0.0f);

    player->Play("Slide");
    player->SetEnabled(false);
    player->SetTime("Slide", 1.5f);
    Frames(10);
    EXPECT_EQ(X(), x); // a disabled player no longer moves its object
    EXPECT_EQ(player->GetTime("Slide"), 1.5f);
    player->SetEnabled(true);
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 3.0f);

    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(player->Play("Missing"));
        player->SetTime("Missing", 1);
    }
    EXPECT_EQ(log.Count("no clip named 'Missing'"), 1);
    EXPECT_EQ(player->GetLength("Missing"), 0.0f);
    EXPECT_TRUE(player->IsPlaying("Slide"));
}

TEST_F(ClipPlayerTest, CurvesAddressObjectsByPathAndDriveTheActiveFlag) {
    SceneObject* blade = scene.CreateObject("Blade", scene.CreateObject("Arm", part));
    player->clips = {TestSupport::Clip(R"({"name": "Spin", "length": 1, "curves": [
        {"path": "Arm/Blade", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [3, 1, 1]}]},
        {"path": "Arm/Gone", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}]},
        {"path": "Leaf", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.5, "value": false}]}]})")};
    player->Play("Spin");
    player->SetTime("Spin", 0.75f);
    EXPECT_FLOAT_EQ(blade->LocalScale().x, 2.5f);
    EXPECT_FALSE(leaf->ActiveSelf());
    player->SetTime("Spin", 0.25f);
    EXPECT_TRUE(leaf->ActiveSelf());
    EXPECT_EQ(log.Count("animates 'Arm/Gone', which is not under the animated object"), 1);
}

TEST_F(ClipPlayerTest, TemplateCopiesPlayOnTheirOwnTree) {
    player->playOnStart = true;
    player->wrapMode = WrapMode::ClampForever;
    player->Play();
    Frames(61);
    SceneObject* copy = scene.Instantiate(*part, nullptr);
    auto* copied = copy->GetComponent<ClipPlayer>();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->wrapMode, WrapMode::ClampForever);
    EXPECT_TRUE(copied->IsPlaying("Slide")); // played on start
    Frames(1);
    EXPECT_EQ(copy->LocalPosition().x, 0.0f);
    EXPECT_NEAR(X(), 2 + 2.0f / 60, 1e-3f); // the original plays on undisturbed
    copied->SetTime("Slide", 2);
    EXPECT_NEAR(copy->FindChild("Leaf")->LocalEulerAngles().y, 90, 1e-3f);
    EXPECT_NEAR(LeafYaw(), 45 + 45.0f / 60, 1e-2f);
}

} // namespace
