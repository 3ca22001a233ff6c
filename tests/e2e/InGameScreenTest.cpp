/*
 * Plays one scripted run of the game, with a press, a drag and a release on the time gauge, and
 * checks the dumps it leaves. The script is built as JSON, the run writes one dump for each moment
 * of interest, and Read boils a dump down to a Moment, walking to child objects with Object and
 * picking their components with Component. Checks on the dumps start only after the run has ended
 * with exit code 0. All four moments come from that same run, so their gauge values can be
 * compared with each other.
 */
#include "RunSupport.h"

#include <filesystem>

namespace {

using E2E::ReadJson;
using E2E::RunHourglass;
using E2E::TempDir;
using Engine::Json;

/// The object at `path` below a watched object of the dump.
const Json* Object(const Json& watched, const std::string& path) {
    const Json* at = &watched;
    size_t from = 0;
    while (from < path.size()) {
        // For the last name find gives npos, which min turns into the path's length; from then
        // ends up past the end and the loop stops. An empty path gives the watched object itself.
        const size_t end = std::min(path.find('/', from), path.size());
        const std::string name = path.substr(from, end - from);
        const Json* next = nullptr;
        for (const Json& child : (*at)["children"])
            if (child["name"] == name)
                next = &child;
        if (!next)
            return nullptr;
        at = next;
        from = end + 1;
    }
    return at;
}

const Json& Component(const Json* object, const std::string& type) {
    // Stands for both a null object and a missing type. It is static so that the returned
    // reference stays valid after the call.
    static const Json none;
    if (object)
        for (const Json& c : (*object)["components"])
            if (c["type"] == type)
                return c;
    return none;
}

struct Moment {
    bool paused;
    std::string icon, arrow;
    bool rewinding;
    float gauge, traces;
};

Moment Read(const std::string& file) {
    // The references and pointers below point into d, so the Moment takes copies of the values
    // before d goes away.
    const Json d = ReadJson(file);
    const Json& screen = d["objects"]["Game/Canvas/MenuGame"];
    const Json& hero = d["objects"]["Game/Level1 (Copy)/Player"];
    const Json* arrow = Object(screen, "RewindEffect/Arrow");
    Moment m;
    m.paused = Component(&hero, "Korvel::Player")["fields"]["isPaused"].get<bool>();
    m.icon = Component(Object(screen, "State"), "Engine::Image")["fields"]["sprite"].get<std::string>();
    m.arrow = Component(arrow, "Engine::Image")["fields"]["sprite"].get<std::string>();
    m.rewinding = Component(arrow, "Engine::AnimationController")["state"]["parameters"]["Rewind"].get<bool>();
    m.gauge = Component(Object(screen, "sliderTime"), "Engine::Slider")["fields"]["value"].get<float>();
    m.traces = Component(Object(screen, "RewindEffect/Trace1"), "Engine::Image")["fields"]["color"][3].get<float>();
    return m;
}

// Play, then a finger on the time gauge at 2 s, dragged back along it a step each frame, held, and lifted at 3 s.
TEST(InGameScreen, HoldingAndDraggingTheGaugeStopsAndRewindsTime) {
    TempDir dir;
    const float gaugeY = 0.896f; // the gauge's middle, as a fraction of the screen from the top
    Json steps = Json::array();
    const auto step = [&](double time, const char* action, Json value) {
        steps.push_back({{"time", time}, {action, std::move(value)}});
    };
    steps.push_back({{"frame", 3}, {"tap", "Game/Canvas/MenuHome/bPlay"}});
    step(1.95, "dump", dir.File("flowing.json"));
    step(2.0, "pointer_down", Json::array({0.45f, gaugeY}));
    // Just ahead of each frame's time, so that every frame gets exactly one step.
    for (int i = 1; i <= 36; ++i)
        step(2.0 + i / 60.0 - 0.004, "drag", Json::array({0.45f - 0.2f * static_cast<float>(i) / 36, gaugeY}));
    // The last drag is due at 2.596 s, so six drags that come later in time stand before this step
    // in the array: the steps are not listed in time order. The finger is still moving at this
    // dump, and has been still for about 0.3 s at the one at 2.9 s.
    step(2.5, "dump", dir.File("dragging.json"));
    step(2.5, "screenshot", dir.File("dragging.png"));
    step(2.9, "dump", dir.File("held.json"));
    step(3.0, "pointer_up", Json::array({0.25f, gaugeY}));
    step(3.3, "dump", dir.File("flowing-again.json"));
    step(3.3, "screenshot", dir.File("flowing-again.png"));
    steps.push_back({{"time", 3.4}, {"quit", true}});
    E2E::WriteText(dir.File("script.json"), Json{{"steps", steps}}.dump());

    const auto run = RunHourglass({"--script", dir.File("script.json"), "--data-dir", dir.File("data"), "--watch",
                                   "Game/Canvas/MenuGame", "--watch", "Game/Level1 (Copy)/Player"},
                                  dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const Moment before = Read(dir.File("flowing.json"));
    EXPECT_FALSE(before.paused);
    EXPECT_EQ(before.icon, "Sprites/Ui/TimeFlow");
    EXPECT_FALSE(before.rewinding);
    // The gauge gains 1/14 a second, so 1.95 s gives about 0.139; the tolerance is worth 0.28 s.
    EXPECT_NEAR(before.gauge, 1.95f / 14, 0.02f) << "the gauge moves on by itself from the launch";

    const Moment dragging = Read(dir.File("dragging.json"));
    EXPECT_TRUE(dragging.paused);
    EXPECT_EQ(dragging.icon, "Sprites/Ui/TimeStop");
    EXPECT_TRUE(dragging.rewinding);
    EXPECT_EQ(dragging.arrow, "Sprites/Ui/RewindBackward");
    EXPECT_NEAR(dragging.traces, 0.3f, 1e-3f);

    const Moment held = Read(dir.File("held.json"));
    EXPECT_TRUE(held.paused);
    EXPECT_EQ(held.icon, "Sprites/Ui/TimeStop");
    EXPECT_FALSE(held.rewinding) << "held still";
    EXPECT_LT(held.gauge, dragging.gauge) << "the drag took the gauge back";
    EXPECT_LT(held.gauge, before.gauge + 0.05f);

    const Moment after = Read(dir.File("flowing-again.json"));
    EXPECT_FALSE(after.paused);
    EXPECT_EQ(after.icon, "Sprites/Ui/TimeFlow");
    // From the lift at 3.0 s to the dump at 3.3 s the gauge gains 0.3 / 14, about 0.021. The
    // tolerance is worth 0.028 s, less than two frames at 60 a second.
    EXPECT_NEAR(after.gauge, held.gauge + 0.3f / 14, 2e-3f) << "on again from where it was let go";
    // file_size throws for a missing file, so a picture that was not written fails the test as
    // well.
    for (const char* shot : {"dragging.png", "flowing-again.png"})
        EXPECT_GT(std::filesystem::file_size(dir.File(shot)), 10000u) << shot;
}

} // namespace
