/*
 * Exceptions thrown by game code must not stop the frame loop: these tests make one behaviour
 * throw from its hooks, its named methods and its timers, then check what is logged or returned.
 * The hook tests choose the throwing hook by name and keep a second behaviour alive as a witness.
 * The call tests leave that name empty, so only the method, wait or timed call under test can
 * fail. Expected messages include the type, the member and the object's path, so a change of
 * wording breaks them.
 */
#include "Probes.h"

#include <stdexcept>

namespace {

/// Throws from the hook it is told to, every time that hook runs.
class Thrower : public Engine::Behaviour {
    ENGINE_COMPONENT(Thrower, Engine::Behaviour)
public:
    // Must equal one of the names passed to Maybe; while empty it matches none, and the behaviour
    // runs without throwing.
    std::string hook;
    void Explode() { throw std::runtime_error("boom"); }
    // Does nothing with its number; it gives CallMethod a typed parameter to convert to, so
    // "seven" and [1] can be refused.
    void Take(int) {}

protected:
    void OnCreate() override { Maybe("OnCreate"); }
    void OnFirstRun() override { Maybe("OnFirstRun"); }
    void OnFrame() override { Maybe("OnFrame"); }
    void OnEndOfFrame() override { Maybe("OnEndOfFrame"); }
    void OnPhysicsStep() override { Maybe("OnPhysicsStep"); }
    void OnDisable() override { Maybe("OnDisable"); }
    void OnDestroyed() override { Maybe("OnDestroyed"); }

private:
    void Maybe(const char* name) {
        if (hook == name)
            throw std::runtime_error("boom");
    }
};
ENGINE_REGISTER(Thrower) {
    // These strings are what CallMethod and Invoke look up, and "Explode" also appears in the
    // expected error texts.
    t.Field("hook", &Thrower::hook).Method("Explode", &Thrower::Explode).Method("Take", &Thrower::Take);
}

class ContentGuard : public CoreTest::CoreFixture, public ::testing::WithParamInterface<const char*> {};

// A hook that throws every time it runs is reported once, and the frame goes on for everything else.
TEST_P(ContentGuard, AThrowingHookIsReportedOnceAndTheFrameGoesOn) {
    const std::string hook = GetParam();
    CoreTest::Probe* witness = AddProbe("witness");
    Engine::SceneObject* bad = scene.CreateObject("Course");
    bad = scene.CreateObject("Bad", bad);
    // Switched off before the component is added, because OnCreate would otherwise run inside
    // AddComponent while hook is still empty, and the OnCreate case would never throw.
    bad->SetActive(false);
    bad->AddComponent<Thrower>()->hook = hook;
    bad->SetActive(true);
    // Several frames let a per-frame hook throw again and again, which is what makes the count of
    // one below meaningful.
    Frames(5);
    // OnDisable and OnDestroyed are reached only here, so those two cases throw during destruction
    // and not during a frame.
    scene.DestroyImmediate(bad);
    Frames(5);
    // Counting starts after all the failures, so exactly three frames give three.
    witness->onFrame = [](CoreTest::Probe& p) { ++p.count; };
    Frames(3);
    EXPECT_EQ(witness->count, 3) << "the other behaviours still run";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, hook + " of Thrower on 'Course/Bad' failed: boom"), 1);
}

INSTANTIATE_TEST_SUITE_P(Core, ContentGuard,
                         ::testing::Values("OnCreate", "OnFirstRun", "OnFrame", "OnEndOfFrame", "OnPhysicsStep",
                                           "OnDisable", "OnDestroyed"));

using ContentCalls = CoreTest::CoreFixture;

TEST_F(ContentCalls, CallsByNameReturnWhatWentWrongInsteadOfThrowing) {
    auto* t = scene.CreateObject("T")->AddComponent<Thrower>();
    using Status = Engine::CallResult::Status;
    const struct {
        const char* method;
        Engine::Json argument;
        Status status;
        const char* error;
    } cases[] = {
        {"Take", 7, Status::Done, ""},
        {"Take", "seven", Status::BadArgument, "Thrower.Take: the argument \"seven\" does not fit"},
        {"Take", Engine::Json::array({1}), Status::BadArgument, "Thrower.Take: the argument [1] does not fit"},
        {"Nope", nullptr, Status::NoMethod, "Thrower has no method 'Nope'"},
        {"Explode", nullptr, Status::Failed, "Thrower.Explode failed: boom"},
    };
    for (const auto& c : cases) {
        const Engine::CallResult result = t->CallMethod(c.method, c.argument);
        EXPECT_EQ(result.status, c.status) << c.method << " " << c.argument.dump();
        // An empty expected text is found in any string, so the successful row does not check the
        // error text.
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        EXPECT_EQ(static_cast<bool>(result), c.status == Status::Done);
    }
}

TEST_F(ContentCalls, BrokenWaitsAndTimedCallsAreLoggedAndEndWithoutTheirCall) {
    auto* t = scene.CreateObject("T")->AddComponent<Thrower>();
    int after = 0;
    t->WaitSeconds(0.05f, [] { throw std::runtime_error("wait broke"); });
    // The callback would raise the counter, so a failed condition that was taken as "finished
    // waiting" would show up as 2.
    t->WaitWhile([]() -> bool { throw std::runtime_error("condition broke"); }, [&] { ++after; });
    t->Invoke("Explode", 0.05f);
    // Falls due after the two 0.05 s timers, which shows that their failures leave later waits
    // running.
    t->WaitSeconds(0.2f, [&] { ++after; });
    RunFor(0.5);
    EXPECT_EQ(after, 1) << "only the healthy wait calls back; the broken condition ends its wait";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "wait of Thrower on 'T' failed: wait broke"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "wait condition of Thrower on 'T' failed: condition broke"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "timed call on 'T': Thrower.Explode failed: boom"), 1);
}

} // namespace
