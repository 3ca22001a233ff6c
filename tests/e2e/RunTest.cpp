/*
 * Plays three seconds of a run through the real executable and compares two state dumps to see
 * that hero and camera rig advance together. A JSON script in the test's own folder drives the
 * game, and both objects are watched so that the dumps carry their positions. Speeds are worked
 * out from the clock in the dumps, not from the wall clock.
 */
#include "RunSupport.h"

namespace {

using E2E::ReadJson;
using E2E::RunHourglass;
using E2E::TempDir;

Engine::Json Position(const Engine::Json& dump, const std::string& path) {
    return dump["objects"][path]["position"];
}

// Play tapped on the home screen: the hero runs along +Z at 5 units per second and the course's camera rig keeps
// behind it.
TEST(Run, TheHeroRunsAheadAndTheCameraRigFollows) {
    TempDir dir;
    const std::string hero = "Game/Level1 (Copy)/Player", rig = "Game/Level1 (Copy)/CamRig";
    // The dump and the tap share frame 10, so the dumps span the run itself: frames 10 to 190 are
    // 180 frames, or 3 s at 60 frames per second.
    E2E::WriteText(dir.File("run.json"), R"({"steps": [{"frame": 10, "dump": ")" + dir.File("start.json") +
                                             R"("}, {"frame": 10, "tap": "Game/Canvas/MenuHome/bPlay"},
        {"frame": 190, "quit": true}]})");
    const auto run = RunHourglass({"--data-dir", dir.File("data"), "--script", dir.File("run.json"), "--watch", hero,
                                   "--watch", rig, "--dump", dir.File("end.json")},
                                  dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto start = ReadJson(dir.File("start.json"));
    const auto end = ReadJson(dir.File("end.json"));
    ASSERT_EQ(end["state"], "Playing");
    EXPECT_EQ(end["registry"]["CAM"], rig);
    ASSERT_TRUE(Position(start, hero).is_array() && Position(end, rig).is_array());

    const double seconds = end["time"].get<double>() - start["time"].get<double>();
    EXPECT_NEAR(seconds, 3.0, 0.05);
    const double run0 = Position(start, hero)[2], run1 = Position(end, hero)[2];
    EXPECT_NEAR(run0, 0, 1e-3) << "the hero waits at the start";
    EXPECT_NEAR((run1 - run0) / seconds, 5, 0.3) << "units per second along +Z";
    EXPECT_NEAR(Position(end, hero)[0].get<double>(), 0, 0.05) << "straight ahead";

    // Distance along Z, positive while the rig is behind: a hero at 0 and a rig at -6 would give
    // 6.
    const double behind0 = run0 - Position(start, rig)[2].get<double>();
    const double behind1 = run1 - Position(end, rig)[2].get<double>();
    EXPECT_GT(behind0, 5);
    EXPECT_NEAR(behind1, behind0, 0.6) << "the rig kept its distance behind the hero";
    EXPECT_NEAR(Position(end, rig)[1].get<double>(), Position(start, rig)[1].get<double>(), 1e-3) << "and its height";
}

} // namespace
