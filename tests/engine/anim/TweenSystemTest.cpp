/*
 * Runs tweens on a scene object and on a Swatch component, stepping the scene by frames and
 * checking the values written and the number of end callbacks. A tween belongs to a target, which
 * decides when it dies and what CountOf and StopAll act on. The fixture's done counter is fed by
 * the callbacks that CountDone builds, so a test can tell a finished tween from a stopped one.
 */
#include "engine/anim/TweenSystem.h"

#include "engine/core/Scene.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

namespace {

using Engine::Color;
using Engine::Easing;
using Engine::SceneObject;
using Engine::TweenSystem;
using Engine::Vec3;

/// Stands for a UI image: a colour and a fill amount set through the generic tween.
class Swatch : public Engine::Behaviour {
    ENGINE_COMPONENT(Swatch, Engine::Behaviour)
public:
    Color color;
    float fill = 0;
    int writes = 0;
};
ENGINE_REGISTER(Swatch) {}

class TweenTest : public TestSupport::SceneFixture {
protected:
    SceneObject* icon = nullptr;
    Swatch* swatch = nullptr;
    int done = 0;

    void SetUp() override {
        icon = scene.CreateObject("State");
        swatch = icon->AddComponent<Swatch>();
    }
    TweenSystem& Tweens() { return scene.System<TweenSystem>(); }
    // Starts from the fill the swatch has now, not from a given value. The lambdas hold a raw
    // pointer, which is valid just as long as the swatch lives; naming the swatch as target ends
    // the tween with it.
    Engine::TweenId Fill(float to, float duration, Engine::TweenOptions options = {}) {
        Swatch* s = swatch;
        return Tweens().To<float>(
            *swatch, [s] { return s->fill; }, [s](const float& v) { s->fill = v, ++s->writes; }, to, duration,
            std::move(options));
    }
    // The false selects game time, which stops with the time scale; true would select real time.
    Engine::TweenOptions CountDone(Easing easing = Easing::Linear) {
        return {easing, false, [this] { ++done; }};
    }
};

TEST_F(TweenTest, ScaleEasesToExactlyItsEndAndCallsBackOnce) {
    icon->SetLocalScale({0, 0, 0});
    // 0.125 is exact in binary, so four frames make up the 0.5 s without rounding and the later
    // checks can ask for exact values.
    frameTime = 0.125;
    // This tween starts between frames, so the first frame already advances it. Two frames reach
    // half the duration, where OutBounce gives 0.765625.
    TweenSystem::Scale(*icon, {1.2f, 1.2f, 1}, 0.5f, CountDone(Easing::OutBounce));
    Frames(2);
    EXPECT_NEAR(icon->LocalScale().x, 1.2f * 0.765625f, 1e-5f);
    EXPECT_EQ(icon->LocalScale().z, 0.765625f);
    EXPECT_EQ(done, 0);
    Frames(2);
    EXPECT_EQ(icon->LocalScale(), (Vec3{1.2f, 1.2f, 1}));
    EXPECT_EQ(done, 1);
    // A value set by hand after the end must survive, which shows that the finished tween no
    // longer writes.
    icon->SetLocalScale({2, 2, 2});
    Frames(3);
    EXPECT_EQ(icon->LocalScale().x, 2.0f);
    EXPECT_EQ(done, 1);
}

/// Starts a fill tween from its per-frame hook, as screens do.
class FillOnFrame : public Engine::Behaviour {
    ENGINE_COMPONENT(FillOnFrame, Engine::Behaviour)
public:
    Swatch* swatch = nullptr;

protected:
    void OnFrame() override {
        Swatch* s = swatch;
        TweenSystem::Of(*this).Start<float>(*s, 0, 1, 1, [s](const float& v) { s->fill = v; });
        // Switching itself off keeps the hook from starting another tween in the next frame.
        SetEnabled(false);
    }
};
ENGINE_REGISTER(FillOnFrame) {}

TEST_F(TweenTest, ATweenStartedInAFrameShowsItsStartInThatFrame) {
    // 0.5 differs from the tween's start of 0, so the check after one frame proves that the start
    // was written.
    swatch->fill = 0.5f;
    icon->AddComponent<FillOnFrame>()->swatch = swatch;
    Frames(1);
    EXPECT_EQ(swatch->fill, 0.0f);
    // The starting frame used up no time, so 30 frames of 1/60 s are exactly half of the 1 s
    // duration.
    Frames(30);
    EXPECT_NEAR(swatch->fill, 0.5f, 1e-5f);
}

TEST_F(TweenTest, GenericTweensDriveColoursFromTheirCurrentValue) {
    swatch->color = {1, 1, 1, 0};
    Swatch* s = swatch;
    Tweens().To<Color>(
        *swatch, [s] { return s->color; }, [s](const Color& c) { s->color = c; }, Color{0, 1, 0, 1}, 1.5f, CountDone());
    RunFor(0.75);
    EXPECT_NEAR(swatch->color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(swatch->color.a, 0.5f, 1e-4f);
    RunFor(0.75);
    // One frame to spare, because the summed frame times can fall just short of 1.5 s.
    Frames(1);
    EXPECT_EQ(swatch->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, GameTimeStopsWithTheTimeScaleRealTimeRunsOn) {
    Fill(1, 0.5f, CountDone());
    SceneObject* other = scene.CreateObject("Other");
    // Adding 10 here and 1 for the fill lets the single counter tell which of the two tweens has
    // ended.
    TweenSystem::LocalPosition(*other, {0, 4, 0}, 0.5f, {Easing::Linear, true, [this] { done += 10; }});
    // One frame gets the fill under way, so the freeze is tested on a tween in progress.
    Frames(1);
    const float fill = swatch->fill;
    scene.GetTime().SetTimeScale(0);
    RunFor(1);
    EXPECT_EQ(swatch->fill, fill);
    EXPECT_EQ(other->LocalPosition().y, 4.0f);
    EXPECT_EQ(done, 10);
    scene.GetTime().SetTimeScale(1);
    RunFor(0.5);
    EXPECT_EQ(swatch->fill, 1.0f);
    EXPECT_EQ(done, 11);
}

TEST_F(TweenTest, ATweenDiesWithItsTarget) {
    int fillWrites = 0, moveWrites = 0;
    Swatch* s = swatch;
    Tweens().Start<float>(
        *swatch, 0, 1, 1, [s, &fillWrites](const float& v) { s->fill = v, ++fillWrites; }, CountDone());
    SceneObject* parent = scene.CreateObject("Parent");
    SceneObject* child = scene.CreateObject("Child", parent);
    Tweens().Start<Vec3>(
        *child, {}, {5, 0, 0}, 1, [child, &moveWrites](const Vec3& p) { child->SetPosition(p), ++moveWrites; },
        CountDone());
    // Half a second at 60 frames per second gives one write per frame, 30 for each tween.
    RunFor(0.5);
    EXPECT_EQ(fillWrites, 30);
    EXPECT_EQ(moveWrites, 30);

    // Destroyed at once, and destroyed at the end of the frame: neither gets another write or its callback.
    scene.DestroyImmediate(static_cast<Engine::Component*>(swatch));
    scene.Destroy(parent);
    // The parent goes at the end of the frame, yet the tweens of its child already stop counting.
    EXPECT_EQ(Tweens().CountOf(*child), 0);
    RunFor(1);
    EXPECT_EQ(fillWrites, 30);
    EXPECT_EQ(moveWrites, 30);
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, StoppingAllTweensOfATargetLeavesThemOrJumpsToTheEnd) {
    SceneObject* other = scene.CreateObject("Other");
    Fill(1, 1, CountDone());
    TweenSystem::Scale(*icon, {3, 3, 3}, 1, CountDone());
    TweenSystem::Scale(*other, {3, 3, 3}, 1);
    RunFor(0.5);
    // The fill tween is not counted although its swatch sits on icon: a component is a target of
    // its own.
    EXPECT_EQ(Tweens().CountOf(*icon), 1);

    EXPECT_EQ(Tweens().StopAll(*swatch), 1); // left where it is, no callback
    const float fill = swatch->fill;
    EXPECT_EQ(Tweens().StopAll(*icon, true), 1); // jumps to the end and calls back
    EXPECT_EQ(icon->LocalScale(), (Vec3{3, 3, 3}));
    EXPECT_EQ(done, 1);
    RunFor(1);
    EXPECT_EQ(swatch->fill, fill);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(other->LocalScale(), (Vec3{3, 3, 3})); // another target's tween ran on
}

TEST_F(TweenTest, CallbacksMayChainTweensAndZeroDurationsEndAtOnce) {
    Engine::TweenId second = 0;
    // This callback leaves done alone, so the single count expected at the end comes from the
    // chained tween.
    Fill(1, 0.25f, {Easing::Linear, false, [&] {
                        EXPECT_EQ(Tweens().CountOf(*swatch), 0); // the finishing tween no longer counts
                        second = Fill(0.5f, 0.25f, CountDone());
                    }});
    RunFor(0.25);
    Frames(1);
    EXPECT_EQ(swatch->fill, 1.0f);
    EXPECT_TRUE(Tweens().IsRunning(second));
    RunFor(0.25);
    Frames(1);
    EXPECT_EQ(swatch->fill, 0.5f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Tweens().IsRunning(second));

    // With no duration to run through, one frame is enough for both the end value and the
    // callback.
    Fill(2, 0, CountDone());
    Frames(1);
    EXPECT_EQ(swatch->fill, 2.0f);
    EXPECT_EQ(done, 2);
}

} // namespace
