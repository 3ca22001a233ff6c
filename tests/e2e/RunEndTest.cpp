#include "RunSupport.h"

namespace {

using E2E::ReadJson;
using E2E::RunHourglass;
using E2E::TempDir;

// Play tapped and the time control left alone: the first course's first moving part fells the hero, the hit sound
// plays once and the game turns to Lose one second later.
TEST(RunEnd, AnUntouchedGaugeFellsTheHeroAndLosesOneSecondLater) {
    TempDir dir;
    const std::string hero = "Game/Level1 (Copy)/Player";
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
    EXPECT_EQ(ReadJson(again.File("before.json"))["state"], "Playing");
    EXPECT_EQ(ReadJson(again.File("after.json"))["state"], "Lose");
}

} // namespace
