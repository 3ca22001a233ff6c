/*
 * Pins the order in which a scene calls the hooks of its behaviours, by comparing the "label.hook"
 * strings that probes record. The table-driven half builds a scene, runs some frames and compares
 * the recording, either whole or filtered to one hook. The tests after it act between frames, and
 * several clear the recording first so that only the calls caused by the step under test remain. A
 * probe records a hook before it runs the action attached to it, so whatever an action causes
 * appears after the hook's own entry.
 */
#include "Probes.h"

using namespace CoreTest;
using Engine::Handle;
using Engine::SceneObject;
using Strings = std::vector<std::string>;

namespace {

struct HookCase {
    const char* name;
    // Runs before the first frame and may also change the fixture's frame time; actions it
    // attaches to probes run later, inside the frames.
    std::function<void(CoreFixture&, Engine::Scene&)> setup;
    int frames;
    const char* only; ///< compare only calls ending with this ("" for all)
    Strings expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name for a parameter
// instead of its raw bytes.
void PrintTo(const HookCase& c, std::ostream* os) {
    *os << c.name;
}

class HookRules : public CoreFixture, public ::testing::WithParamInterface<HookCase> {};

TEST_P(HookRules, Sequence) {
    const HookCase& c = GetParam();
    c.setup(*this, scene);
    Frames(c.frames);
    // With ".frame", for example, "mid.frame" is kept and "mid.end" is dropped before comparing.
    EXPECT_EQ(std::string(c.only).empty() ? calls : Only(c.only), c.expected);
}

// Within a frame the order is first runs, physics steps, frame hooks, end-of-frame hooks, then
// deferred destruction. At 1/60 s per frame not enough time has built up for a physics step in the
// first frame, so "physics" entries start with the second one.
const HookCase HOOK_CASES[] = {
    {"CreationThenFirstRunThenFrames",
     [](CoreFixture& f, Engine::Scene&) { f.AddProbe("a"); },
     2,
     "",
     {"a.create", "a.enable", "a.first", "a.frame", "a.end", "a.physics", "a.frame", "a.end"}},
    {"LowerOrderFirstAcrossClasses",
     [](CoreFixture&, Engine::Scene& s) {
         // Added late-first so that creation order alone would give the wrong answer.
         s.CreateObject("late")->AddComponent<LateProbe>();
         // Probe registers no order of its own and is expected between EarlyProbe at -10 and
         // LateProbe at 5.
         s.CreateObject("mid")->AddComponent<Probe>();
         s.CreateObject("early")->AddComponent<EarlyProbe>();
     },
     1,
     ".frame",
     {"early.frame", "mid.frame", "late.frame"}},
    {"FirstRunsInOrderBeforeAnyFrame",
     [](CoreFixture&, Engine::Scene& s) {
         // Create and enable run while the component is being added, so they follow the order of
         // these lines; execution order only decides the first runs and the frame hooks.
         s.CreateObject("late")->AddComponent<LateProbe>();
         s.CreateObject("early")->AddComponent<EarlyProbe>();
     },
     1,
     "",
     {"late.create", "late.enable", "early.create", "early.enable", "early.first", "late.first", "early.frame",
      "late.frame", "early.end", "late.end"}},
    {"FirstRunBeforeFirstPhysicsStep",
     [](CoreFixture& f, Engine::Scene&) {
         f.frameTime = 0.05; // two physics steps in the first frame
         f.AddProbe("a");
     },
     1,
     "",
     {"a.create", "a.enable", "a.first", "a.physics", "a.physics", "a.frame", "a.end"}},
    {"InactiveObjectCreatedAtFirstActivation",
     [](CoreFixture& f, Engine::Scene& s) {
         SceneObject* parent = s.CreateObject("parent");
         // Must come before the child is added, so that the child's creation is held back until
         // the parent is switched on.
         parent->SetActive(false);
         f.AddProbe("child", s.CreateObject("child", parent));
         Probe* trigger = f.AddProbe("trigger");
         trigger->target = parent;
         trigger->onFrame = [](Probe& self) {
             // The count is already 1 during the first frame, so this fires in the second. The
             // child is created and enabled inside the trigger's frame hook, but its first run
             // waits for the third frame, where it runs ahead of the trigger.
             if (self.GetTime().FrameCount() == 2)
                 self.target->SetActive(true);
         };
     },
     3,
     "",
     {"trigger.create", "trigger.enable", "trigger.first", "trigger.frame", "trigger.end", "trigger.physics",
      "trigger.frame", "child.create", "child.enable", "trigger.end", "child.first", "child.physics", "trigger.physics",
      "child.frame", "trigger.frame", "child.end", "trigger.end"}},
    {"DestroyingItselfInsideItsFrame",
     [](CoreFixture& f, Engine::Scene& s) {
         Probe* a = f.AddProbe("a");
         // The destruction is deferred: the probe gets no end-of-frame hook, yet its disable and
         // destroyed come only after b has finished the frame.
         a->onFrame = [&s](Probe& self) { s.Destroy(self.Owner()); };
         f.AddProbe("b");
     },
     2,
     "",
     {"a.create", "a.enable", "b.create", "b.enable", "a.first", "b.first", "a.frame", "b.frame", "b.end", "a.disable",
      "a.destroyed", "b.physics", "b.frame", "b.end"}},
    {"DestroyingALaterSiblingAtOnceSkipsIt",
     [](CoreFixture& f, Engine::Scene& s) {
         Probe* a = f.AddProbe("a");
         Probe* b = f.AddProbe("b");
         a->target = b->Owner();
         // Takes effect inside the call, so b is gone before its turn in this frame. The action
         // runs again in the second frame with an emptied handle, and the expected list shows
         // nothing further happening.
         a->onFrame = [&s](Probe& self) { s.DestroyImmediate(self.target.Get()); };
     },
     2,
     "",
     {"a.create", "a.enable", "b.create", "b.enable", "a.first", "b.first", "a.frame", "b.disable", "b.destroyed",
      "a.end", "a.physics", "a.frame", "a.end"}},
    {"ComponentRemovedRightAfterAddingNeverRuns",
     [](CoreFixture& f, Engine::Scene& s) {
         Probe* p = f.AddProbe("gone");
         // Create and enable have already run by now, so disable and destroyed must still follow,
         // but no first run does.
         s.Destroy(p);
     },
     2,
     "",
     {"gone.create", "gone.enable", "gone.disable", "gone.destroyed"}},
    {"CreatedInsideAFrameStartsNextFrame",
     [](CoreFixture&, Engine::Scene& s) {
         Probe* a = s.CreateObject("a")->AddComponent<Probe>();
         a->onFrame = [&s](Probe& self) {
             // Limits the action to one new object. It is created and enabled at once, but gets
             // neither a frame nor an end-of-frame hook until the next frame.
             if (self.GetTime().FrameCount() == 1)
                 s.CreateObject("new")->AddComponent<Probe>();
         };
     },
     2,
     "",
     {"a.create", "a.enable", "a.first", "a.frame", "new.create", "new.enable", "a.end", "new.first", "a.physics",
      "new.physics", "a.frame", "new.frame", "a.end", "new.end"}},
    {"DisabledBehaviourGetsNoFramesAndFirstRunWaits",
     [](CoreFixture& f, Engine::Scene&) {
         Probe* a = f.AddProbe("a");
         // Adding the probe has already enabled it, hence the enable and disable pair at the
         // start; its first run stays owed until it is enabled again.
         a->SetEnabled(false);
         Probe* b = f.AddProbe("b");
         b->peer = a;
         b->onFrame = [](Probe& self) {
             // Enabling during the second frame is too late for that frame's first runs, so
             // a.first opens the third.
             if (self.GetTime().FrameCount() == 2)
                 self.peer->SetEnabled(true);
         };
     },
     3,
     "",
     {"a.create", "a.enable", "a.disable", "b.create", "b.enable", "b.first", "b.frame", "b.end", "b.physics",
      "b.frame", "a.enable", "b.end", "a.first", "a.physics", "b.physics", "a.frame", "b.frame", "a.end", "b.end"}},
};

// Case names become part of the test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Core, HookRules, ::testing::ValuesIn(HOOK_CASES),
                         [](const ::testing::TestParamInfo<HookCase>& p) { return std::string(p.param.name); });

using Lifecycle = CoreFixture;

TEST_F(Lifecycle, HandlesEmptyAfterDestructionAtOnceAndAtEndOfFrame) {
    Probe* now = AddProbe("now");
    Probe* later = AddProbe("later");
    SceneObject* child = scene.CreateObject("child", later->Owner());
    // The raw pointers dangle once their objects are destroyed, so everything checked after that
    // goes through these handles.
    Handle<SceneObject> nowObject(now->Owner()), laterObject(later->Owner()), childObject(child);
    Handle<Probe> nowProbe(now), laterProbe(later);
    Frames(1);

    // No frame runs before the checks, so the handles must empty within the call itself.
    scene.DestroyImmediate(now->Owner());
    EXPECT_FALSE(nowObject);
    EXPECT_FALSE(nowProbe);

    // Destroys the owner from within the probe's own hook, so the object has to outlive the
    // callback and go at the end of that frame.
    later->onFrame = [this](Probe& self) { scene.Destroy(self.Owner()); };
    Frames(1);
    EXPECT_FALSE(laterObject);
    EXPECT_FALSE(laterProbe);
    EXPECT_FALSE(childObject) << "the subtree goes with its root";
    EXPECT_EQ(scene.Roots().size(), 0u);
}

TEST_F(Lifecycle, PendingDestructionStopsHooksUntilTheEndOfTheFrame) {
    Probe* a = AddProbe("a");
    Frames(1);
    calls.clear();
    scene.Destroy(a->Owner());
    EXPECT_TRUE(Handle<Probe>(a)) << "a deferred destruction keeps the object until the end of the frame";
    EXPECT_TRUE(a->IsPendingDestroy());
    // This frame must bring neither a frame nor an end-of-frame hook, only the destruction that
    // closes it.
    Frames(1);
    EXPECT_EQ(calls, (Strings{"a.disable", "a.destroyed"})) << "destruction disables first, as deactivation does";
}

TEST_F(Lifecycle, DelayedDestructionUsesGameTime) {
    Probe* a = AddProbe("a");
    Handle<SceneObject> h(a->Owner());
    scene.Destroy(a->Owner(), 0.5f);
    // The checks fall at 0.45 s and 0.55 s, three frames either side of the 0.5 s delay, so the
    // exact frame in which it expires does not matter.
    RunFor(0.45);
    EXPECT_TRUE(h);
    RunFor(0.1);
    EXPECT_FALSE(h);
}

TEST_F(Lifecycle, QuitRunsQuitHooksBeforeAnyDestruction) {
    AddProbe("a");
    scene.CreateObject("b")->AddComponent<LateProbe>();
    Frames(1);
    calls.clear();
    scene.Quit();
    // Quit hooks run in the order a, b while both objects still exist; destruction then goes the
    // other way, b before a.
    EXPECT_EQ(calls, (Strings{"a.quit", "b.quit", "b.disable", "b.destroyed", "a.disable", "a.destroyed"}));
    EXPECT_TRUE(scene.IsQuitting());
}

TEST_F(Lifecycle, DeactivationDisablesAndReactivationEnablesWithoutNewCreation) {
    Probe* a = AddProbe("a");
    Frames(1);
    calls.clear();
    a->Owner()->SetActive(false);
    Frames(1);
    a->Owner()->SetActive(true);
    Frames(1);
    // The frame spent inactive leaves no entry, and neither create nor first is repeated.
    EXPECT_EQ(calls, (Strings{"a.disable", "a.enable", "a.physics", "a.frame", "a.end"}));
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveParentDeactivates) {
    Probe* a = AddProbe("a");
    SceneObject* hidden = scene.CreateObject("hidden");
    hidden->SetActive(false);
    Frames(1);
    calls.clear();
    // The disable hook runs inside this call, since no frame follows before the check.
    a->Owner()->SetParent(hidden);
    EXPECT_FALSE(a->Owner()->ActiveInHierarchy());
    EXPECT_EQ(calls, Strings{"a.disable"});
}

TEST_F(Lifecycle, PauseAndResumeReachActiveBehaviours) {
    AddProbe("a");
    Probe* off = AddProbe("off");
    Frames(1);
    // Done before the recording is cleared, so its disable entry does not mix with the pause and
    // resume entries.
    off->Owner()->SetActive(false);
    calls.clear();
    scene.SetPaused(true);
    scene.SetPaused(false);
    EXPECT_EQ(calls, (Strings{"a.pause", "a.resume"}));
}

TEST_F(Lifecycle, BehavioursWithoutFrameHooksCostNothingAfterTheFirstFrame) {
    // Quiet has no per-frame hooks; after one frame it must have left the dispatch lists, which we can only see
    // by its absence of effect: this mostly guards the lazy removal against crashes when it is destroyed later.
    SceneObject* o = scene.CreateObject("q");
    o->AddComponent<Quiet>();
    Frames(2);
    scene.DestroyImmediate(o);
    Frames(1);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

} // namespace
