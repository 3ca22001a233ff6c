/*
 * Checks callbacks that fire after a delay, a frame or a condition, along with timed calls by
 * method name and delayed destruction. Each test starts some of them on a probe, changes the time
 * scale or the life of the owner, then advances the scene and counts what fired. Game-time delays
 * follow the time scale and real-time ones ignore it. Waits end when their owner is deactivated,
 * while timed calls by name carry on.
 */
#include "Probes.h"

using namespace CoreTest;

namespace {

using Waits = CoreFixture;

TEST_F(Waits, TimeScaleZeroFreezesGameTimeWaitsButNotRealTimeOnes) {
    Probe* p = AddProbe("p");
    Frames(1);
    int game = 0, real = 0;
    p->WaitSeconds(0.5f, [&] { ++game; });
    p->WaitRealSeconds(0.5f, [&] { ++real; });
    scene.GetTime().SetTimeScale(0);
    RunFor(2.0);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1) << "exactly once";
    EXPECT_EQ(scene.GetTime().DeltaTime(), 0.0f);

    scene.GetTime().SetTimeScale(1);
    // The two seconds spent at scale 0 added nothing, so the wait still needs its full 0.5 s: 0.45
    // falls short and a further 0.1 passes it.
    RunFor(0.45);
    EXPECT_EQ(game, 0) << "the game-time wait only counts scaled time";
    RunFor(0.1);
    EXPECT_EQ(game, 1);
}

TEST_F(Waits, SlowMotionStretchesGameTimeWaits) {
    Probe* p = AddProbe("p");
    int done = 0;
    p->WaitSeconds(1.0f, [&] { ++done; });
    scene.GetTime().SetTimeScale(0.5f);
    // At half speed 1.9 s of real time is 0.95 s of game time. The next 0.15 s brings the total to
    // 2.05 s, or 1.025 s of game time, just past the wait.
    RunFor(1.9);
    EXPECT_EQ(done, 0);
    RunFor(0.15);
    EXPECT_EQ(done, 1);
}

TEST_F(Waits, DieWithDeactivationEvenIfReactivatedAndWithDestruction) {
    Probe* a = AddProbe("a");
    Probe* b = AddProbe("b");
    int fromA = 0, fromB = 0;
    a->WaitSeconds(0.1f, [&] { ++fromA; });
    b->WaitRealSeconds(0.1f, [&] { ++fromB; });
    a->Owner()->SetActive(false);
    // Both changes happen without a frame in between, so the wait has to be dropped by the
    // deactivation itself; a check made at the next frame would find the object active again.
    a->Owner()->SetActive(true);
    scene.DestroyImmediate(b->Owner());
    RunFor(0.5);
    EXPECT_EQ(fromA, 0);
    EXPECT_EQ(fromB, 0);
    // A wait started after the reactivation runs as usual.
    a->WaitSeconds(0.1f, [&] { ++fromA; });
    RunFor(0.2);
    EXPECT_EQ(fromA, 1);
}

TEST_F(Waits, NeverCompleteInTheFrameThatStartedThem) {
    Probe* p = AddProbe("p");
    std::vector<int64_t> firedAt;
    p->onFrame = [&](Probe& self) {
        if (self.GetTime().FrameCount() == 2) {
            // Even a wait of zero seconds is held back: both callbacks start in frame 2 and fire
            // in frame 3. A callback that starts another wait of zero therefore can't loop within
            // one frame.
            self.WaitSeconds(0, [&] { firedAt.push_back(scene.GetTime().FrameCount()); });
            self.WaitFrame([&] { firedAt.push_back(scene.GetTime().FrameCount()); });
        }
    };
    Frames(4);
    EXPECT_EQ(firedAt, (std::vector<int64_t>{3, 3}));
}

TEST_F(Waits, StoppedWaitsNeverCallBack) {
    Probe* p = AddProbe("p");
    int calls0 = 0;
    const Engine::WaitId id = p->WaitSeconds(0.1f, [&] { ++calls0; });
    p->WaitWhile([] { return true; }, [&] { ++calls0; });
    p->StopWait(id);
    p->StopAllWaits();
    RunFor(0.5);
    EXPECT_EQ(calls0, 0);
}

TEST_F(Waits, TimedCallsByName) {
    Probe* p = AddProbe("p");
    p->Invoke("Bump", 0.2f);
    p->Invoke("Bump", 0.3f);
    p->Invoke("Bump", 0.4f);
    EXPECT_TRUE(p->IsInvoking("Bump"));
    RunFor(0.25);
    EXPECT_EQ(p->count, 1);
    // The first call fired at 0.2 s. Cancelling by name removes both that remain, due at 0.3 and
    // 0.4 s, not just the next one.
    p->CancelInvoke("Bump");
    EXPECT_FALSE(p->IsInvoking("Bump"));
    RunFor(0.5);
    EXPECT_EQ(p->count, 1);

    p->Invoke("Bump", 0.1f);
    p->Owner()->SetActive(false);
    RunFor(0.2);
    EXPECT_EQ(p->count, 2) << "timed calls keep running while the object is inactive";

    p->Invoke("NoSuchMethod", 0.1f);
    // The name is looked up when the call is scheduled, so the error appears at once and nothing
    // is left pending.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "has no method 'NoSuchMethod'"), 1);
    EXPECT_FALSE(p->IsInvoking("NoSuchMethod"));
}

// What a dump lists: every wait still to fire with its clock and due time, and none of those that will never fire.
TEST_F(Waits, PendingWaitsListWhatIsStillToFireOnItsClock) {
    using Clock = Engine::Scene::PendingWait::Clock;
    Probe* p = AddProbe("p");
    Probe* gone = AddProbe("gone");
    Probe* off = AddProbe("off");
    RunFor(1.0);
    const double now = scene.GetTime().PreciseSeconds(), realNow = scene.GetTime().PreciseRealSeconds();
    p->WaitSeconds(2.5f, [] {});
    p->WaitRealSeconds(1.0f, [] {});
    p->WaitFrame([] {});
    p->WaitWhile([] { return true; }, [] {});
    p->Invoke("Bump", 0.5f);
    // Started and stopped at once, so it must not appear in the list.
    p->StopWait(p->WaitSeconds(3.0f, [] {}));
    gone->WaitSeconds(1.0f, [] {});
    // Destroy without a delay leaves the object's removal for later, yet its wait must already be
    // gone from the list read below.
    scene.Destroy(gone->Owner());
    off->WaitSeconds(1.0f, [] {});
    off->Invoke("Bump", 1.0f);
    // Deactivation ends the one-second wait but not the timed call, so this probe adds one row
    // instead of two.
    off->Owner()->SetActive(false);

    struct Row {
        const Engine::Behaviour* owner;
        Clock clock;
        double due;
        std::string method;
    };
    std::vector<Row> rows;
    for (const auto& w : scene.PendingWaits())
        rows.push_back({w.owner, w.clock, w.due, std::string(w.method)});
    // Rows are compared by index, so the order matters: it is the order in which the delays were
    // started. Frame and condition waits have no due time and report 0.
    const std::vector<Row> expected = {
        {p, Clock::Game, now + 2.5, ""}, {p, Clock::Real, realNow + 1.0, ""}, {p, Clock::Frame, 0, ""},
        {p, Clock::Condition, 0, ""},    {p, Clock::Game, now + 0.5, "Bump"}, {off, Clock::Game, now + 1.0, "Bump"}};
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].owner, expected[i].owner);
        EXPECT_EQ(rows[i].clock, expected[i].clock);
        EXPECT_NEAR(rows[i].due, expected[i].due, 1e-6);
        EXPECT_EQ(rows[i].method, expected[i].method);
    }
    Frames(1);
    // Of the six rows only the frame wait has fired. The condition stays true and the earliest
    // timed call is 0.5 s away, which leaves five.
    EXPECT_EQ(scene.PendingWaits().size(), 5u) << "the frame wait fired, and the gone and stopped ones were dropped";
}

} // namespace

namespace {

// The clocks under every time scale the game uses: 0 while covered, slow motion, normal. Each row starts a
// one-second wait in game time, one in real time, a one-second timed call and a one-second delayed destruction,
// then runs `realSeconds` of real time.
TEST_F(Waits, EveryDelayFollowsItsClockUnderEachTimeScale) {
    // Game time done is scale times real seconds, against a delay of 1: 0.5 * 1.1 = 0.55 is too
    // short, 0.5 * 2.1 = 1.05 is enough, and at scale 0 even 30 s adds nothing.
    const struct {
        float scale;
        double realSeconds;
        bool gameTimeDone;
    } cases[] = {
        {1.0f, 1.1, true}, {0.5f, 1.1, false}, {0.5f, 2.1, true}, {0.0f, 1.1, false}, {0.0f, 30.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", " << c.realSeconds << " s");
        Probe* p = AddProbe("p");
        Engine::SceneObject* doomed = scene.CreateObject("doomed");
        Engine::Handle<Engine::SceneObject> doomedHandle(doomed);
        Frames(1);
        int game = 0, real = 0;
        p->WaitSeconds(1.0f, [&] { ++game; });
        p->WaitRealSeconds(1.0f, [&] { ++real; });
        p->Invoke("Bump", 1.0f);
        scene.Destroy(doomed, 1.0f);
        // The scale changes after the delays have started, so a delay must follow the clock as it
        // runs and can't fix its real end time at the start.
        scene.GetTime().SetTimeScale(c.scale);
        RunFor(c.realSeconds);
        EXPECT_EQ(game, c.gameTimeDone ? 1 : 0);
        EXPECT_EQ(p->count, c.gameTimeDone ? 1 : 0) << "the timed call runs in game time";
        EXPECT_EQ(!doomedHandle, c.gameTimeDone) << "the delayed destruction runs in game time";
        EXPECT_EQ(real, 1) << "the real-time wait ignores the scale";
        // The rows share one scene, so the scale and the objects must be put back before the next
        // row. Where the game-time delay did not elapse, the doomed object is still alive and is
        // removed here.
        scene.GetTime().SetTimeScale(1);
        scene.DestroyImmediate(p->Owner());
        scene.DestroyImmediate(doomedHandle.Get());
    }
}

} // namespace
