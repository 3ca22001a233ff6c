#include "RunSupport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using E2E::ReadJson;
using E2E::RunHourglass;
using E2E::TempDir;
using Engine::Json;

const std::string RUN_END_HERO = "Game/Level1 (Copy)/Player";

/// The delayed calls of a dump that the hero's contact rules have pending.
std::vector<Json> HeroWaits(const Json& dump) {
    std::vector<Json> out;
    for (const Json& w : dump["waits"])
        if (w["object"] == RUN_END_HERO && w["type"] == "Korvel::ContactPlayer")
            out.push_back(w);
    return out;
}

/// The steps of a shipped play script without its pictures, dumps and end, followed by `extra`.
Json RunEndScript(const std::string& script, const Json& extra) {
    std::ifstream in(std::string(HD_SOURCE_DIR) + "/tools/scripts/" + script);
    const Json shipped = Json::parse(in, nullptr, false);
    Json steps = Json::array();
    for (const Json& step : shipped["steps"])
        if (!step.contains("screenshot") && !step.contains("dump") && !step.contains("quit"))
            steps.push_back(step);
    for (const Json& step : extra)
        steps.push_back(step);
    return Json{{"steps", steps}};
}

// Play tapped and the time control left alone: the first course's first moving part fells the hero, the hit sound
// plays once and the game turns to Lose one second later.
TEST(RunEnd, AnUntouchedGaugeFellsTheHeroAndLosesOneSecondLater) {
    TempDir dir;
    const std::string& hero = RUN_END_HERO;
    E2E::WriteText(dir.File("run.json"), R"({"steps": [{"frame": 10, "tap": "Game/Canvas/MenuHome/bPlay"},
        {"time": 8, "quit": true}]})");
    const auto run = RunHourglass({"--data-dir", dir.File("data"), "--script", dir.File("run.json"), "--watch", hero,
                                   "--dump", dir.File("end.json")},
                                  dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto end = ReadJson(dir.File("end.json"));
    EXPECT_EQ(end["state"], "Lose");
    const auto& hit = end["sound"]["channels"]["LoseHit"];
    ASSERT_TRUE(hit.is_object()) << end["sound"].dump();
    EXPECT_EQ(hit["plays"], 1);
    EXPECT_FALSE(end["sound"]["channels"].contains("Win"));
    const double diedAt = hit["lastPlay"].get<double>();
    EXPECT_GT(diedAt, 2.0);
    EXPECT_LT(diedAt, 6.0);

    // The same run again, looked at just before and just after the delayed switch.
    TempDir again;
    const std::string steps = R"({"steps": [{"frame": 10, "tap": "Game/Canvas/MenuHome/bPlay"}, {"time": )" +
                              std::to_string(diedAt + 0.9) + R"(, "dump": ")" + again.File("before.json") +
                              R"("}, {"time": )" + std::to_string(diedAt + 1.1) + R"(, "dump": ")" +
                              again.File("after.json") + R"("}, {"time": 8, "quit": true}]})";
    E2E::WriteText(again.File("run.json"), steps);
    const auto rerun = RunHourglass({"--data-dir", again.File("data"), "--script", again.File("run.json")}, again);
    ASSERT_EQ(rerun.exitCode, 0) << rerun.output;
    const Json before = ReadJson(again.File("before.json"));
    EXPECT_EQ(before["state"], "Playing");
    const std::vector<Json> pending = HeroWaits(before);
    ASSERT_EQ(pending.size(), 1u) << before["waits"].dump();
    EXPECT_EQ(pending[0]["clock"], "game");
    EXPECT_NEAR(pending[0]["due"].get<double>(), diedAt + 1.0, 1e-3) << "the switch to Lose, a second after the hit";
    const Json after = ReadJson(again.File("after.json"));
    EXPECT_EQ(after["state"], "Lose");
    EXPECT_TRUE(HeroWaits(after).empty()) << after["waits"].dump();
}

// The shipped winning script: the gauge held and dragged before each moving part of the first course, so that the
// hero meets each one out of its way and crosses the finish; the game turns to Win two and a half seconds later.
TEST(RunEnd, HoldingTheGaugeBeforeEachPartWinsTheFirstCourseTwoAndAHalfSecondsAfterTheFinish) {
    TempDir dir;
    E2E::WriteText(dir.File("run.json"),
                   RunEndScript("play-win.json", Json::array({Json{{"time", 19}, {"quit", true}}})).dump());
    const auto run = RunHourglass(
        {"--data-dir", dir.File("data"), "--script", dir.File("run.json"), "--dump", dir.File("end.json")}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Json end = ReadJson(dir.File("end.json"));
    ASSERT_EQ(end["state"], "Win");
    EXPECT_FALSE(end["sound"]["channels"].contains("LoseHit")) << "the hero was never felled";
    const Json& win = end["sound"]["channels"]["Win"];
    ASSERT_TRUE(win.is_object()) << end["sound"].dump();
    EXPECT_EQ(win["plays"], 1);
    const double finishedAt = win["lastPlay"].get<double>();
    EXPECT_GT(finishedAt, 12.0);
    EXPECT_LT(finishedAt, 16.0);

    // Again, looked at just after the finish and on either side of the delayed switch.
    TempDir again;
    const auto dumpAt = [&](double time, const char* file) { return Json{{"time", time}, {"dump", again.File(file)}}; };
    const Json extra = Json::array({dumpAt(finishedAt + 0.1, "finished.json"), dumpAt(finishedAt + 2.4, "before.json"),
                                    dumpAt(finishedAt + 2.6, "after.json"), Json{{"time", 19}, {"quit", true}}});
    E2E::WriteText(again.File("run.json"), RunEndScript("play-win.json", extra).dump());
    const auto rerun = RunHourglass({"--data-dir", again.File("data"), "--script", again.File("run.json")}, again);
    ASSERT_EQ(rerun.exitCode, 0) << rerun.output;

    const Json finished = ReadJson(again.File("finished.json"));
    EXPECT_EQ(finished["state"], "Playing");
    const std::vector<Json> pending = HeroWaits(finished);
    ASSERT_EQ(pending.size(), 1u) << finished["waits"].dump();
    EXPECT_EQ(pending[0]["clock"], "game");
    EXPECT_NEAR(pending[0]["due"].get<double>(), finishedAt + 2.5, 1e-3) << "the switch to Win";
    // The finish stores the coins the course gave: none, since the course's coins leave it before the run.
    ASSERT_TRUE(finished["prefs"].contains("COINS1")) << finished["prefs"].dump();
    EXPECT_EQ(finished["prefs"]["COINS1"]["value"], 0);

    EXPECT_EQ(ReadJson(again.File("before.json"))["state"], "Playing");
    const Json after = ReadJson(again.File("after.json"));
    EXPECT_EQ(after["state"], "Win");
    EXPECT_TRUE(HeroWaits(after).empty()) << after["waits"].dump();
    EXPECT_EQ(after["prefs"]["COINS1"]["value"], 0);
    EXPECT_EQ(after["prefs"]["LEVEL1"]["value"], 2);
}

// A course where the demon starts ahead of the hero on the next lane and nothing stands in its way: it takes the
// finish first, the hero is beaten on the spot and the game turns to Lose two seconds later, the switch pending on
// the demon meanwhile.
TEST(RunEnd, ADemonThatReachesTheFinishFirstLosesTheRunTwoSecondsLater) {
    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path content = dir.path / "content";
    fs::copy(fs::path(HD_SOURCE_DIR) / "content/Resources", content, fs::copy_options::recursive);
    E2E::WriteText((content / "Levels/DemonAhead.json").string(), R"({"object": {"name": "DemonAhead",
        "components": [{"type": "Map"}],
        "children": [
          {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light"}]},
          {"name": "Ground", "position": [0, -0.5, 40], "scale": [9, 1, 120], "components": [{"type": "BoxCollider"}]},
          {"template": "Hero/Player", "name": "Player", "id": "player"},
          {"name": "Rig", "position": [0.9, 4.6, -7.2],
           "components": [{"type": "Cam", "fields": {"zoCamera": {"ref": "cam"}}},
                          {"type": "FollowConstraint", "fields": {"target": {"ref": "player"}, "offset": [0.9, 4.6, -7.2]}}],
           "children": [{"name": "Camera", "rotation": [20, 0, 0],
                         "components": [{"type": "Camera", "id": "cam"}, {"type": "CameraShake"}]}]},
          {"template": "World/Demon", "position": [1.8, 0, 8]},
          {"name": "Finish", "tag": "Finish", "position": [0.9, 1.5, 30],
           "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [8, 3, 1]}}]}
        ]}})");
    const fs::path mainScene = content / "Scenes/Main.json";
    std::string text;
    {
        std::ifstream in(mainScene);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string courses = R"("maps3Upgrade": [)";
    const size_t at = text.find(courses);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find(']', at) - at, courses + R"("Levels/DemonAhead")");
    E2E::WriteText(mainScene.string(), text);

    // Dumps every quarter second, to find the demon's win and look at either side of the switch it schedules.
    Json steps = Json::array({Json{{"frame", 10}, {"tap", "Game/Canvas/MenuHome/bPlay"}}});
    std::vector<double> times;
    for (double t = 1; t <= 10; t += 0.25) {
        times.push_back(t);
        steps.push_back(Json{{"time", t}, {"dump", dir.File("at-" + std::to_string(times.size()) + ".json")}});
    }
    steps.push_back(Json{{"time", 10.5}, {"quit", true}});
    E2E::WriteText(dir.File("run.json"), Json{{"steps", steps}}.dump());
    const std::string hero = "Game/DemonAhead (Copy)/Player";
    const auto run = RunHourglass({"--content", content.string(), "--data-dir", dir.File("data"), "--script",
                                   dir.File("run.json"), "--watch", hero},
                                  dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    double due = -1;
    for (size_t i = 0; i < times.size(); ++i) {
        const Json dump = ReadJson(dir.File("at-" + std::to_string(i + 1) + ".json"));
        for (const Json& w : dump["waits"])
            if (w["type"] == "Korvel::EnemyDemon" && due < 0) {
                due = w["due"].get<double>();
                EXPECT_EQ(w["clock"], "game");
                EXPECT_NEAR(due - times[i], 2.0, 0.26) << "scheduled two seconds after the demon's win";
                EXPECT_EQ(dump["state"], "Playing");
                const Json& fields = dump["objects"][hero]["components"];
                bool beaten = false;
                for (const Json& c : fields)
                    if (c["type"] == "Korvel::Player")
                        beaten = c["fields"]["lose"] == true;
                EXPECT_TRUE(beaten) << "the hero is beaten at once";
            }
        if (due > 0 && times[i] < due - 0.01) {
            EXPECT_EQ(dump["state"], "Playing") << times[i];
        } else if (due > 0 && times[i] > due + 0.01) {
            EXPECT_EQ(dump["state"], "Lose") << times[i];
        }
    }
    ASSERT_GT(due, 0) << "the demon never scheduled its Lose";
    EXPECT_FALSE(
        ReadJson(dir.File("at-" + std::to_string(times.size()) + ".json"))["sound"]["channels"].contains("Win"));
}

} // namespace
