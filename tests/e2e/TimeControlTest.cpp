/*
 * Checks the hold-to-stop-time control by sampling the hero and the camera at chosen moments of
 * one scripted run. The script is built as a list of timed steps, with a dump before the press,
 * three during the hold and two after the release. Each dump is then reduced to a few numbers,
 * which are compared with the expected rates and with one another. Tolerances are mostly one
 * frame's worth of change, since an event may take effect a frame earlier or later.
 */
#include "RunSupport.h"

#include <string>
#include <vector>

namespace {

using E2E::ReadJson;
using E2E::RunHourglass;
using E2E::TempDir;
using Engine::Json;

const std::string HERO = "Game/Level1 (Copy)/Player";
const std::string CAMERA = "Game/Level1 (Copy)/CamRig/Camera";

// The run's one control, through the real executable: Play, a finger down anywhere on the course at 2 s, a drag,
// the finger up at 3 s. The hero's throttle, the view, the gauge and the two time sounds follow the hold.
TEST(TimeControl, AHoldOnTheScreenStopsTimeAndTheReleaseLetsItFlow) {
    TempDir dir;
    std::vector<Json> steps;
    // Play is tapped at frame 10, about 0.167 s at 60 frames per second; distance and gauge are
    // measured from there.
    const double launch = 10 / 60.0;
    auto dumpAt = [&](double time, const std::string& name) {
        steps.push_back({{"time", time}, {"dump", dir.File(name + ".json")}});
    };
    steps.push_back({{"frame", 10}, {"tap", "Game/Canvas/MenuHome/bPlay"}});
    // Just ahead of the press at 2.0 s, so this is the state the hold starts from.
    dumpAt(1.99, "running");
    steps.push_back({{"time", 2.0}, {"pointer_down", {0.5, 0.45}}});
    dumpAt(2.2, "held02");
    dumpAt(2.31, "held03");
    // Ten moves from (2.42 s, x 0.49) to (2.6 s, x 0.40), ending where the finger is later lifted.
    for (int i = 1; i <= 10; ++i)
        steps.push_back({{"time", 2.4 + i * 0.02}, {"drag", {0.5 - 0.01 * i, 0.45}}});
    dumpAt(2.9, "held09");
    steps.push_back({{"time", 3.0}, {"pointer_up", {0.4, 0.45}}});
    dumpAt(3.31, "released03");
    dumpAt(4.31, "released13");
    steps.push_back({{"time", 4.4}, {"quit", true}});
    E2E::WriteText(dir.File("script.json"), Json{{"steps", steps}}.dump());
    const auto run = RunHourglass({"--data-dir", dir.File("data"), "--script", dir.File("script.json"), "--watch", HERO,
                                   "--watch", CAMERA, "--dump", dir.File("end.json")},
                                  dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    struct HeroMoment {
        double time, z, throttle, run, fov, gauge;
        bool paused;
    };
    // The numbers are copied out before `d` goes away, because `hero` refers into it.
    auto read = [&](const std::string& name) {
        const Json d = ReadJson(dir.File(name + ".json"));
        const Json& hero = E2E::ComponentFields(d, HERO, "Korvel::Player");
        return HeroMoment{d["time"].get<double>(),
                          d["objects"][HERO]["position"][2].get<double>(),
                          hero["_moveForward"].get<double>(),
                          hero["_moveForward"].get<double>() + hero["_a"].get<double>(),
                          E2E::ComponentFields(d, CAMERA, "Engine::Camera")["fieldOfView"].get<double>(),
                          hero["slideValue"].get<double>(),
                          hero["isPaused"].get<bool>()};
    };
    const HeroMoment running = read("running"), held02 = read("held02"), held03 = read("held03"),
                     held09 = read("held09"), released03 = read("released03"), released13 = read("released13");
    const double frame = 1 / 60.0;

    EXPECT_FALSE(running.paused);
    EXPECT_NEAR(running.throttle, 1, 1e-6);
    EXPECT_NEAR(running.run, 1, 1e-6) << "\"Run\" is the charge plus the throttle";
    EXPECT_NEAR(running.z / (running.time - launch), 5, 0.3) << "5 units per second";
    EXPECT_NEAR(running.gauge, (running.time - launch) / 14, frame / 14 + 1e-3) << "1/14 of the gauge per second";
    EXPECT_NEAR(running.fov, 60, 1e-3);

    EXPECT_TRUE(held02.paused) << "a touch anywhere on the course stops time at once";
    // 0.2 s at 30 degrees per second adds 6 to the resting 60; one frame at that rate is 0.5
    // degrees.
    EXPECT_NEAR(held02.fov, 66, 10 * 3 * frame + 1e-3) << "66 degrees 0.2 s into the hold";
    // Falling by 3 per second, the throttle goes from 1 to 0.1 in 0.3 s; a frame is worth 0.05.
    EXPECT_NEAR(held03.throttle, 0.1, 3 * frame + 1e-6) << "the throttle at 0.1 within 0.3 s";
    EXPECT_NEAR(held09.throttle, 0.1, 1e-6);
    EXPECT_NEAR(held09.fov, 70, 1e-3);
    // The drag lies between these two dumps, so a gauge that followed it would differ here.
    EXPECT_NEAR(held09.gauge, held02.gauge, 1e-6) << "a drag on the course, not on the gauge, leaves the gauge";
    // A tenth of the full 5 units per second: about 0.3 units over the 0.59 s between the dumps.
    EXPECT_NEAR(held09.z - held03.z, 0.5 * (held09.time - held03.time), 0.1) << "a crawl of 0.5 units per second";

    EXPECT_FALSE(released03.paused);
    EXPECT_NEAR(released03.throttle, 1, 3 * frame + 1e-6) << "back to full throttle within 0.3 s";
    EXPECT_NEAR(released13.gauge - released03.gauge, 1.0 / 14, frame / 14 + 1e-3) << "the gauge moves on again";
    EXPECT_NEAR(released13.fov, 60, 1e-3);

    const Json end = ReadJson(dir.File("end.json"));
    EXPECT_EQ(end["sound"]["channels"]["StopTime"]["plays"], 1) << "one time-stop sound for the one hold";
    EXPECT_EQ(end["sound"]["channels"]["ResumeTime"]["plays"], 1);
}

} // namespace
