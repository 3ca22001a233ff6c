/*
 * Runs controllers frame by frame in a small scene and checks the state they reach, the pose they
 * write to the bones and the events they send. A test sets parameters, advances time with Frames,
 * then reads the state name or the spine's transform; parameters take effect only when a frame
 * runs. The clips hold constant poses, so the spine's x and yaw directly show the blend weight.
 * Frame counts assume 60 frames a second, and a leading 1 in a sum such as 1 + 15 is the frame
 * that starts the controller or takes the transition, at time 0 of the new state. The last test
 * needs no scene and checks the messages for faulty graphs.
 */
#include "engine/anim/AnimationController.h"

#include "engine/core/Scene.h"
#include "support/AnimFixture.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

namespace {

using Engine::AnimationController;
using Engine::SceneObject;

/// Stands for the character's effects holder: answers the "RunAgain" event of its hit animation.
class HitRecovery : public Engine::Behaviour {
    ENGINE_COMPONENT(HitRecovery, Engine::Behaviour)
public:
    int runAgain = 0;
    void RunAgain() { ++runAgain; }
};
// Clip events find their target by this string, so it has to match the "method" of the event in
// the Hit clip.
ENGINE_REGISTER(HitRecovery) {
    t.Method("RunAgain", &HitRecovery::RunAgain);
}

/// A clip that holds the bone "Hips/Spine" at x and turns it to yaw, `length` seconds long.
std::shared_ptr<Engine::AnimationClip> Hold(const char* name, float x, float yaw, float length,
                                            const char* events = "[]") {
    char json[1024];
    // The arguments follow the order of the placeholders, not that of the parameters: name,
    // length, events, x, yaw. With a single key per curve the value is the same at any time, so a
    // change in the pose can come only from blending or a change of state. The events text is
    // pasted in unquoted and must itself be a JSON array, hence the default "[]".
    std::snprintf(json, sizeof json, R"({"name": "%s", "length": %g, "events": %s, "curves": [
        {"path": "Hips/Spine", "property": "position", "keys": [{"time": 0, "value": [%g, 0, 0]}]},
        {"path": "Hips/Spine", "property": "rotation", "keys": [{"time": 0, "value": [0, %g, 0]}]}]})",
                  name, length, events, x, yaw);
    return TestSupport::Clip(json);
}

// Without an "entry" key the controller begins in the first state, Idle. Idle and Wave play the
// same clip, so only the state name tells them apart. The two "*" transitions reach Hit from
// anywhere, one at once by trigger and one with a 0.5 s fade by a bool. Hit returns to Run on exit
// time alone, without a condition.
constexpr const char* HERO = R"({
    "parameters": [{"name": "Start", "type": "trigger"}, {"name": "Victory", "type": "trigger"},
                   {"name": "hit", "type": "trigger"}, {"name": "Run", "type": "float", "default": 1},
                   {"name": "Swim", "type": "bool"}, {"name": "Rand", "type": "int"}],
    "states": [{"name": "Idle", "clip": "Idle"},
               {"name": "Run", "clip": "Run", "speedParameter": "Run"},
               {"name": "Hit", "clip": "Hit", "loop": false},
               {"name": "Victory", "clip": "Victory", "loop": false},
               {"name": "Wave", "clip": "Idle"}],
    "transitions": [
        {"from": "*", "to": "Hit", "conditions": [{"parameter": "hit"}]},
        {"from": "*", "to": "Hit", "conditions": [{"parameter": "Swim", "equals": true}], "duration": 0.5},
        {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Start"}], "duration": 0.5},
        {"from": "Idle", "to": "Wave", "conditions": [{"parameter": "Rand", "equals": 1}], "exitTime": 0.5},
        {"from": "Run", "to": "Victory", "conditions": [{"parameter": "Victory"}]},
        {"from": "Hit", "to": "Run", "exitTime": 1}]})";

class AnimationControllerTest : public TestSupport::SceneFixture {
protected:
    TestSupport::MapAssets assets;
    SceneObject* skin = nullptr;
    SceneObject* spine = nullptr;
    AnimationController* anim = nullptr;
    HitRecovery* holder = nullptr;

    // The clips go into the map before the graph is built, because the graph looks them up by name
    // while it is parsed. The objects form Skin/Hips/Spine, so the curve path "Hips/Spine"
    // resolves from the controller's own object, and the event receiver sits on that object too.
    void SetUp() override {
        assets.assets["Idle"] = Hold("Idle", 0, 0, 1);
        assets.assets["Run"] = Hold("Run", 10, 90, 1);
        assets.assets["Hit"] = Hold("Hit", -10, 0, 0.5f, R"([{"time": 0.5, "method": "RunAgain"}])");
        assets.assets["Victory"] = Hold("Victory", 0, 180, 1);
        skin = scene.CreateObject("Skin");
        spine = scene.CreateObject("Spine", scene.CreateObject("Hips", skin));
        holder = skin->AddComponent<HitRecovery>();
        anim = skin->AddComponent<AnimationController>();
        anim->graph = TestSupport::Graph(HERO, assets);
    }
    float X() const { return spine->LocalPosition().x; }
    float Yaw() const { return spine->LocalEulerAngles().y; }
};

TEST_F(AnimationControllerTest, EachParameterKindDrivesItsTransitions) {
    // These states have no clips, so an empty source is enough.
    TestSupport::MapAssets none;
    auto graph = TestSupport::Graph(R"({
        "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Flag", "type": "bool"},
                       {"name": "N", "type": "int"}, {"name": "M", "type": "int"}, {"name": "F", "type": "float"}],
        "states": [{"name": "Wait"}, {"name": "Trigger"}, {"name": "Bool"}, {"name": "IntEq"}, {"name": "IntGt"},
                   {"name": "IntLt"}, {"name": "IntNe"}, {"name": "FloatGt"}, {"name": "FloatLt"}],
        "transitions": [
            {"from": "Wait", "to": "Trigger", "conditions": [{"parameter": "Go"}]},
            {"from": "Wait", "to": "Bool", "conditions": [{"parameter": "Flag", "equals": true}]},
            {"from": "Wait", "to": "IntEq", "conditions": [{"parameter": "N", "equals": 3}]},
            {"from": "Wait", "to": "IntGt", "conditions": [{"parameter": "N", "greater": 5}]},
            {"from": "Wait", "to": "IntLt", "conditions": [{"parameter": "N", "less": -1}]},
            {"from": "Wait", "to": "IntNe", "conditions": [{"parameter": "M", "notEquals": 0}]},
            {"from": "Wait", "to": "FloatGt", "conditions": [{"parameter": "F", "greater": 0.5}]},
            {"from": "Wait", "to": "FloatLt", "conditions": [{"parameter": "F", "less": -0.5}]}]})",
                                    none);
    // The values sit around the limits: 4 is neither 3, above 5 nor below -1, so the controller
    // stays in Wait, while 6 and -2 just pass. M is separate from N because "notEquals 0" on N
    // would also let the case N = 4 leave Wait.
    struct Case {
        std::function<void(AnimationController&)> set;
        const char* expected;
    } cases[] = {
        {[](AnimationController&) {}, "Wait"},
        {[](AnimationController& a) { a.SetTrigger("Go"); }, "Trigger"},
        {[](AnimationController& a) { a.SetBool("Flag", true); }, "Bool"},
        {[](AnimationController& a) { a.SetInteger("N", 3); }, "IntEq"},
        {[](AnimationController& a) { a.SetInteger("N", 4); }, "Wait"},
        {[](AnimationController& a) { a.SetInteger("N", 6); }, "IntGt"},
        {[](AnimationController& a) { a.SetInteger("N", -2); }, "IntLt"},
        {[](AnimationController& a) { a.SetInteger("M", 7); }, "IntNe"},
        {[](AnimationController& a) { a.SetFloat("F", 0.5f); }, "Wait"}, // greater is strict
        {[](AnimationController& a) { a.SetFloat("F", 0.75f); }, "FloatGt"},
        {[](AnimationController& a) { a.SetFloat("F", -1); }, "FloatLt"},
    };
    for (const Case& c : cases) {
        auto* a = scene.CreateObject("Bystander")->AddComponent<AnimationController>();
        // All cases share one graph but get a new controller, and parameter values live in the
        // controller: the N = 6 of one case does not reach the next.
        a->graph = graph;
        // Lets the controller enter Wait first, so the value is set on one that is already
        // running.
        Frames(1);
        c.set(*a);
        Frames(1);
        EXPECT_EQ(a->CurrentState(), c.expected);
        // Holds in both situations: the trigger was never set, or the transition it caused has
        // used it up.
        EXPECT_FALSE(a->GetTrigger("Go"));
    }
}

TEST_F(AnimationControllerTest, ATriggerStaysSetUntilATransitionConsumesIt) {
    anim->SetTrigger("Victory"); // no transition from Idle names it
    Frames(10);
    EXPECT_EQ(anim->CurrentState(), "Idle");
    EXPECT_TRUE(anim->GetTrigger("Victory"));

    anim->SetTrigger("Start");
    Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Run");
    EXPECT_FALSE(anim->GetTrigger("Start"));
    EXPECT_TRUE(anim->GetTrigger("Victory")); // from Run only once the fade is over
    // The fade lasts 0.5 s, which is 30 frames. When it ends, the waiting trigger is taken in the
    // same frame, and as that transition has no duration the state changes at once.
    Frames(30);
    EXPECT_EQ(anim->CurrentState(), "Victory");
    EXPECT_FALSE(anim->GetTrigger("Victory"));
}

TEST_F(AnimationControllerTest, ACrossFadeBlendsTheTwoPosesLinearly) {
    // Starts the controller in Idle before the trigger is set, so the next frame holds nothing but
    // the start of the fade.
    Frames(1);
    EXPECT_EQ(X(), 0.0f);
    anim->SetTrigger("Start");
    Frames(1);
    EXPECT_TRUE(anim->IsInTransition());
    EXPECT_NEAR(X(), 0.0f, 1e-4f); // the fade starts from the source's pose
    Frames(15);                    // 0.25 of 0.5 s
    // Half of the fade has passed: x is 0.5 * 0 + 0.5 * 10 = 5 and yaw is 0.5 * 0 + 0.5 * 90 = 45.
    EXPECT_NEAR(X(), 5.0f, 1e-3f);
    EXPECT_NEAR(Yaw(), 45.0f, 1e-2f);
    Frames(15);
    EXPECT_FALSE(anim->IsInTransition());
    EXPECT_NEAR(X(), 10.0f, 1e-4f);
    EXPECT_NEAR(Yaw(), 90.0f, 1e-3f);
}

TEST_F(AnimationControllerTest, AnInterruptedFadeStartsFromTheBlendItReached) {
    anim->SetTrigger("Start");
    Frames(1 + 15); // half way from Idle (0) to Run (10)
    EXPECT_NEAR(X(), 5.0f, 1e-3f);
    // Unlike the Run to Victory transition, which waits for the end of a fade, one from "*" may
    // cut into a running fade.
    anim->SetBool("Swim", true); // any state -> Hit (-10), 0.5 s
    Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Hit");
    Frames(15);
    // The new fade begins at the blended x of 5, not at Idle's 0 or Run's 10. After 15 of its 30
    // frames that gives 2.5 - 5 = -2.5; a fade from Run's full pose would give 0.
    EXPECT_NEAR(X(), 0.5f * 5.0f + 0.5f * -10.0f, 1e-2f);
    // A bool condition that stays true does not restart the state it leads to.
    Frames(10);
    EXPECT_EQ(anim->CurrentState(), "Hit");
}

TEST_F(AnimationControllerTest, ExitTimesAndEventsOfTheStates) {
    anim->SetTrigger("Start");
    // One frame to take the transition, 30 for the fade and a few more, so the controller is
    // plainly in Run.
    Frames(40);
    anim->SetTrigger("hit"); // any state, no fade
    Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Hit");
    // An exact comparison works because a transition without duration shows the new pose in its
    // first frame, with nothing blended in.
    EXPECT_EQ(X(), -10.0f);
    // 29 / 60 = 0.483 s, just short of the event and the clip's end at 0.5 s.
    Frames(29);
    EXPECT_EQ(anim->CurrentState(), "Hit");
    EXPECT_EQ(holder->runAgain, 0);
    Frames(2); // the clip's end: its event, then the exit-time transition back to Run
    EXPECT_EQ(holder->runAgain, 1);
    EXPECT_EQ(anim->CurrentState(), "Run");
    // Two seconds in Run: the consumed trigger does not lead back to Hit, and the event is not
    // sent again.
    Frames(120);
    EXPECT_EQ(holder->runAgain, 1);

    // A looping state offers its exit time on every pass: set at 0.1 of a pass, the transition waits for 0.5.
    auto* other = scene.CreateObject("Other")->AddComponent<AnimationController>();
    // This object has no Hips or Spine, so the clip's curves have no bone to move; only the timing
    // matters here.
    other->graph = anim->graph;
    Frames(1 + 66);
    // 66 / 60 = 1.1: the normalized time keeps counting whole passes and does not wrap back to
    // 0.1.
    EXPECT_NEAR(other->NormalizedTime(), 1.1f, 1e-3f);
    other->SetInteger("Rand", 1);
    // 66 + 23 = 89 frames are 1.483 passes, still short of 1.5; the two frames after that bring it
    // to 1.517.
    Frames(23);
    EXPECT_EQ(other->CurrentState(), "Idle");
    Frames(2);
    EXPECT_EQ(other->CurrentState(), "Wave");
}

TEST_F(AnimationControllerTest, SpeedAndSpeedParameterScaleTheStates) {
    anim->SetTrigger("Start");
    Frames(1 + 30); // through the fade into Run
    // Measured after the fade and compared as a difference, so the time already spent in Run does
    // not matter.
    const float start = anim->NormalizedTime();
    anim->speed = 0.5f;
    // "Run" names a state, a clip and a parameter here; this sets the float that the state's
    // "speedParameter" refers to. It multiplies with the controller's own speed.
    anim->SetFloat("Run", 3);
    Frames(40); // 2/3 s × 0.5 × 3
    EXPECT_NEAR(anim->NormalizedTime() - start, 1.0f, 1e-3f);
    // A speed of 0 freezes the state's time while the controller stays enabled.
    anim->speed = 0;
    Frames(10);
    EXPECT_NEAR(anim->NormalizedTime() - start, 1.0f, 1e-3f);
}

TEST_F(AnimationControllerTest, UnknownParametersAreIgnoredWithOneWarningPerName) {
    for (int i = 0; i < 3; ++i) {
        anim->SetFloat("Speed", 2);
        // A name that exists with another kind is treated like an unknown one: the call is
        // ignored, and the float keeps its default of 1, as checked below.
        anim->SetBool("Run", true); // Run is a float
        EXPECT_EQ(anim->GetInteger("Speed"), 0);
    }
    EXPECT_EQ(log.Count("no float parameter 'Speed'"), 1);
    EXPECT_EQ(log.Count("no bool parameter 'Run'"), 1);
    // Two in total for three rounds of three calls: GetInteger asks for "Speed" as well, but adds
    // no warning of its own for that name.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "AnimationController on 'Skin'"), 2);
    EXPECT_EQ(anim->GetFloat("Run"), 1.0f);
    EXPECT_TRUE(anim->HasParameter("Run", Engine::ControllerGraph::ParameterKind::Float));

    // Each controller warns for itself; one without a graph ignores everything.
    auto* bare = scene.CreateObject("Bare")->AddComponent<AnimationController>();
    bare->SetFloat("Speed", 1);
    bare->SetFloat("Speed", 1);
    // The earlier count was 1, so the two calls on the new controller add exactly one.
    EXPECT_EQ(log.Count("no float parameter 'Speed'"), 2);
    Frames(1);
    EXPECT_TRUE(bare->CurrentState().empty());
}

TEST_F(AnimationControllerTest, ADisabledControllerNeitherAdvancesNorPoses) {
    anim->SetTrigger("Start");
    // One frame to take the transition and 30 for the fade, so the controller is in Run, where
    // Victory would be taken at once if it were enabled.
    Frames(31);
    anim->SetEnabled(false);
    spine->SetLocalPosition({1, 2, 3}); // physics owns the bones of a ragdoll
    const float t = anim->NormalizedTime();
    anim->SetTrigger("Victory");
    // An enabled controller would write Run's x of 10 over the position set above, so the exact
    // comparison below proves that nothing was written.
    Frames(10);
    EXPECT_EQ(spine->LocalPosition(), (Engine::Vec3{1, 2, 3}));
    EXPECT_EQ(anim->NormalizedTime(), t);
    // Parameters can still be set while disabled, but without a transition nothing uses the
    // trigger up.
    EXPECT_TRUE(anim->GetTrigger("Victory"));
}

TEST(ControllerGraph, ContentErrorsNameTheFileAndLocation) {
    // Left empty, so that the clip name "Nope" cannot be found.
    TestSupport::MapAssets assets;
    // The parameter's type decides which comparison a condition may have: a trigger takes none, a
    // bool needs one, a float accepts only "greater" or "less", and an int wants a whole number.
    // The path ends at the wrong key, or at the condition itself when the comparison is absent.
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"states": []})", "Graph.json: /states: a graph needs at least one state"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "Graph.json: /states/1/name: a second state named 'A'"},
        {R"({"states": [{"name": "A", "clip": "Nope"}]})", "Graph.json: /states/0/clip: no animation 'Nope'"},
        {R"({"parameters": [{"name": "R", "type": "bool"}], "states": [{"name": "A", "speedParameter": "R"}]})",
         "Graph.json: /states/0/speedParameter: no float parameter 'R'"},
        {R"({"parameters": [{"name": "R", "type": "colour"}], "states": [{"name": "A"}]})",
         "Graph.json: /parameters/0/type: unknown parameter type 'colour'"},
        {R"({"states": [{"name": "A"}], "entry": "B"})", "Graph.json: /entry: no state 'B'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "Graph.json: /transitions/0/to: no state 'B'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
         "Graph.json: /transitions/0: a transition without exit time needs a condition"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "X"}]}]})",
         "Graph.json: /transitions/0/conditions/0/parameter: no parameter 'X'"},
        {R"({"parameters": [{"name": "T", "type": "trigger"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "T", "equals": true}]}]})",
         "Graph.json: /transitions/0/conditions/0/equals: a trigger condition has no comparison"},
        {R"({"parameters": [{"name": "F", "type": "float"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "F", "equals": 1}]}]})",
         "Graph.json: /transitions/0/conditions/0/equals: a float is compared with \"greater\" or \"less\""},
        {R"({"parameters": [{"name": "B", "type": "bool"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "B"}]}]})",
         "Graph.json: /transitions/0/conditions/0: a condition on 'B' needs a comparison"},
        {R"({"parameters": [{"name": "N", "type": "int"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "N", "equals": 1.5}]}]})",
         "Graph.json: /transitions/0/conditions/0/equals: expected an integer"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "exitTime": 1, "toSelf": true}]})",
         "Graph.json: /transitions/0/toSelf: only for transitions from \"*\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Engine::ControllerGraph::Parse(Engine::Json::parse(c.json), "Graph.json", &assets, error))
            << c.json;
        // A prefix test, so further text may follow the expected part.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

} // namespace
