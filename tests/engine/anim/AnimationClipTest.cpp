/*
 * Checks how clip JSON becomes curves and events, how curves are sampled between keys, and how
 * events are collected over a time span. The curve and event tests build a clip from inline JSON
 * through TestSupport::Clip and query it directly, with no scene or frames; the error tests call
 * Parse or a registered loader and compare the message. A message starts with the file, then a
 * slash path to the faulty value, so both are part of what is tested. The loader test also hands a
 * loaded clip on to a controller graph.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/anim/ControllerGraph.h"
#include "support/AnimFixture.h"

#include <gtest/gtest.h>

namespace {

using Engine::AnimationClip;
using Engine::Vec3;

// Compares each axis within 1e-5, since interpolated floats need not come out exact.
void ExpectVec(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(AnimationClip, CurvesInterpolateLinearStepAndJump) {
    auto clip = TestSupport::Clip(R"({"length": 4, "curves": [
        {"path": "A", "property": "position", "keys": [
            {"time": 1, "value": [0, 0, 0]},
            {"time": 2, "value": [2, 4, 0], "interpolation": "step"},
            {"time": 3, "value": [6, 0, 0]},
            {"time": 3, "value": [-1, 0, 0]}]},
        {"path": "B", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 1.5, "value": false}]}]})");
    ASSERT_TRUE(clip);
    // The JSON has no "name" key, so this name is supplied from outside the content.
    EXPECT_EQ(clip->name, "Test");
    // Interpolation belongs to the key that opens a segment: the stretch from 1 to 2 is linear
    // although the key at 2 says "step", and only the stretch from 2 to 3 holds. At 1.5 the factor
    // is (1.5 - 1) / (2 - 1) = 0.5, which turns [0, 0, 0] and [2, 4, 0] into [1, 2, 0].
    const AnimationClip::Curve& c = clip->curves[0];
    ExpectVec(c.Evaluate(0), {0, 0, 0});    // before the first key: its value
    ExpectVec(c.Evaluate(1.5f), {1, 2, 0}); // linear half way
    ExpectVec(c.Evaluate(2.9f), {2, 4, 0}); // step holds
    ExpectVec(c.Evaluate(3), {-1, 0, 0});   // two keys at one time: the later rules from then on
    ExpectVec(c.Evaluate(10), {-1, 0, 0});  // after the last key
    // The active flag is read from x as 1 or 0. It switches at the key's own time, not just after
    // it.
    EXPECT_EQ(clip->curves[1].Evaluate(1.49f).x, 1.0f);
    EXPECT_EQ(clip->curves[1].Evaluate(1.5f).x, 0.0f);
}

TEST(AnimationClip, RotationKeysAreEulerDegreesInterpolatedAngleByAngle) {
    auto clip = TestSupport::Clip(R"({"length": 1, "curves": [{"path": "", "property": "rotation",
        "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 360, 0]}]}]})");
    ASSERT_TRUE(clip);
    // A full turn: half way is 180 degrees, not the shortest way between two equal rotations.
    ExpectVec(clip->curves[0].Evaluate(0.5f), {0, 180, 0});
}

TEST(AnimationClip, EventsAreSortedAndPassedOncePerPassEitherWay) {
    auto clip = TestSupport::Clip(R"({"length": 2, "events": [
        {"time": 1.5, "method": "B"}, {"time": 0, "method": "Start", "argument": 3}, {"time": 0.5, "method": "A"}]})");
    ASSERT_TRUE(clip);
    // The JSON lists the times 1.5, 0 and 0.5, so index 0 is "Start" only if parsing sorts by
    // time. The size is asserted first because the next lines index into the vector.
    ASSERT_EQ(clip->events.size(), 3u);
    EXPECT_EQ(clip->events[0].method, "Start");
    EXPECT_EQ(clip->events[0].argument, 3);

    // Joins the method names in call order, so one string comparison checks which events fired,
    // how often and in what order.
    auto collect = [&](double from, double to, bool includeFrom, bool loop) {
        std::string out;
        clip->ForEachEventBetween(from, to, includeFrom, loop, [&](const AnimationClip::Event& e) {
            out += e.method + " ";
            // Returning true keeps the walk going; the case with two wraps needs six calls.
            return true;
        });
        return out;
    };
    // With length 2, the looping span from 1.0 to 4.6 meets B at 1.5, Start at 2, A at 2.5, B at
    // 3.5, Start at 4 and A at 4.5. Looping times may fall below zero: -0.5 lies at 1.5 of the
    // pass before, where B is. An event exactly at the end of a span counts, as A does for 0 to
    // 0.5.
    struct Case {
        double from, to;
        bool includeFrom, loop;
        const char* expected;
    } cases[] = {
        {0, 0.5, true, false, "Start A "}, // a start includes its own instant
        {0, 0.5, false, false, "A "},      // a continuing span does not: that instant was the last span's end
        {0.5, 1.5, false, false, "B "},
        {1.5, 9, false, false, ""},                      // a clip that does not loop has nothing past its end
        {1.0, 4.6, false, true, "B Start A B Start A "}, // two wraps in one span: every pass counts
        {1.6, 0.2, false, false, "B A "},                // backwards, in playback order
        {0.2, -0.6, false, true, "Start B "},            // backwards over the loop's seam
    };
    for (const Case& c : cases)
        EXPECT_EQ(collect(c.from, c.to, c.includeFrom, c.loop), c.expected) << c.from << " -> " << c.to;
}

TEST(AnimationClip, ContentErrorsNameTheFileAndLocation) {
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"curves": []})", "Bad.json: /length: missing"},
        {R"({"length": 0})", "Bad.json: /length: must be more than 0 seconds"},
        {R"({"length": 1, "lenght": 2})", "Bad.json: /lenght: unknown key"},
        {R"({"length": 1, "curves": [{"property": "colour", "keys": []}]})",
         "Bad.json: /curves/0/property: unknown property 'colour'"},
        {R"({"length": 1, "curves": [{"property": "scale", "keys": []}]})",
         "Bad.json: /curves/0/keys: a curve needs at least one key"},
        {R"({"length": 1, "curves": [{"property": "scale", "keys": [{"time": 0.5, "value": [1, 1]}]}]})",
         "Bad.json: /curves/0/keys/0/value: expected an array of 3 numbers"},
        {R"({"length": 1, "curves": [{"property": "scale", "keys": [{"time": 0.5, "value": [1, 1, 1]}, {"time": 0.2, "value": [1, 1, 1]}]}]})",
         "Bad.json: /curves/0/keys/1/time: earlier than the key before it"},
        {R"({"length": 1, "curves": [{"property": "scale", "keys": [{"time": 1.5, "value": [1, 1, 1]}]}]})",
         "Bad.json: /curves/0/keys/0/time: outside the clip"},
        {R"({"length": 1, "curves": [{"property": "active", "keys": [{"time": 0, "value": [1, 1, 1]}]}]})",
         "Bad.json: /curves/0/keys/0/value: expected true or false"},
        {R"({"length": 1, "curves": [{"property": "active", "interpolation": "linear", "keys": [{"time": 0, "value": true}]}]})",
         "Bad.json: /curves/0/interpolation: the active flag only has step keys"},
        {R"({"length": 1, "curves": [{"path": "A", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}]},
                                     {"path": "A", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}]}]})",
         "Bad.json: /curves/1: a second curve for the same object and property"},
        {R"({"length": 1, "events": [{"time": 0.5}]})", "Bad.json: /events/0/method: missing"},
        {R"([1])", "Bad.json: /: expected an object"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so a message from one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(AnimationClip::Parse(Engine::Json::parse(c.json), "Bad.json", error)) << c.json;
        // rfind from position 0 can match only at the very start, which makes this a prefix test:
        // text after the expected part is free, a different file or location is not.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

TEST(AnimationClip, RegisteredLoadersReadFilesAndReportTheirErrors) {
    const Engine::AssetLoader* clips = Engine::FindAssetLoader("animation");
    const Engine::AssetLoader* graphs = Engine::FindAssetLoader("controller");
    // Both pointers are dereferenced below, so a missing registration has to end the test here.
    ASSERT_TRUE(clips && graphs);
    EXPECT_EQ(clips->extensions, std::vector<std::string>{".json"});

    // Starts empty on purpose: the clips load without it, while the graph further down fails until
    // "Door" is added.
    TestSupport::MapAssets assets;
    std::string error;
    auto door = std::dynamic_pointer_cast<AnimationClip>(clips->load(HD_TEST_DATA "/Door.json", assets, error));
    ASSERT_TRUE(door) << error;
    EXPECT_EQ(door->name, "Door");
    EXPECT_EQ(door->length, 2.0f);
    EXPECT_EQ(door->curves.size(), 2u);

    EXPECT_FALSE(clips->load(HD_TEST_DATA "/Broken.json", assets, error));
    // The same error string serves several failing loads. Comparing the whole text shows that a
    // load replaces the old message instead of appending to it.
    EXPECT_EQ(error, HD_TEST_DATA "/Broken.json: /curves/0/keys/0/value: expected an array of 3 numbers");
    EXPECT_FALSE(clips->load(HD_TEST_DATA "/NotJson.json", assets, error));
    EXPECT_EQ(error.rfind(HD_TEST_DATA "/NotJson.json: not valid JSON (", 0), 0u) << error;
    EXPECT_FALSE(clips->load(HD_TEST_DATA "/Missing.json", assets, error));
    EXPECT_EQ(error, HD_TEST_DATA "/Missing.json: cannot be opened");

    // A graph resolves its clips through the source it is given.
    EXPECT_FALSE(graphs->load(HD_TEST_DATA "/Bystander.json", assets, error));
    EXPECT_EQ(error, HD_TEST_DATA "/Bystander.json: /states/1/clip: no animation 'Door'");
    // The key must equal the clip name written in the graph file; this entry alone makes the
    // second load of the same file succeed.
    assets.assets["Door"] = door;
    auto graph =
        std::dynamic_pointer_cast<Engine::ControllerGraph>(graphs->load(HD_TEST_DATA "/Bystander.json", assets, error));
    ASSERT_TRUE(graph) << error;
    // Compares pointers: the graph shares the clip it was given and does not hold a copy.
    EXPECT_EQ(graph->states[1].clip, door);
}

} // namespace
