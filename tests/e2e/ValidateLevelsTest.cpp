#include "RunSupport.h"

#include <filesystem>
#include <functional>
#include <string>

namespace {

using E2E::ReadJson;
using E2E::RunHourglass;
using E2E::TempDir;
using Engine::Json;

/// A short straight course: the hero, its camera, a long ground and the finish zone at z = 25, with `parts`
/// added (ClipPlayer objects that the Map's animation lists as `anims`).
std::string CourseText(const std::string& name, const std::string& anims, const std::string& parts) {
    return R"({"object": {"name": ")" + name + R"(",
      "components": [{"type": "Map", "fields": {)" +
           anims + R"(}}],
      "children": [
        {"template": "Hero/Player", "name": "Player", "id": "player"},
        {"name": "Ground", "position": [0, -0.5, 20], "scale": [6, 1, 60], "components": [{"type": "BoxCollider"}]},
        {"name": "Rig", "position": [0, 4, -6], "components": [{"type": "Cam", "fields": {"zoCamera": {"ref": "cam"}}}],
         "children": [{"name": "Camera", "components": [{"type": "Camera", "id": "cam", "fields": {"fieldOfView": 60}},
                                                         {"type": "CameraShake"}]}]},
        {"name": "Zone", "tag": "Finish", "position": [0, 1.5, 25], "scale": [6, 3, 1.2],
         "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]})" +
           parts + R"(
      ]}})";
}

/// The game's content with two test courses as the only listed ones: 1, a wall across the lane at z = 15 that the
/// gauge sinks only between 7.5 s and 9.5 s of its 14 s clip (the hero, left alone, meets it up at about 3 s);
/// 2, an open lane to the finish.
const std::string& ValidatorContent() {
    struct Folder {
        std::string path;
        ~Folder() { std::filesystem::remove_all(path); }
    };
    static const Folder root{[] {
        namespace fs = std::filesystem;
        const fs::path dir = fs::temp_directory_path() / ("hd-validate-content-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy(fs::path(HD_SOURCE_DIR) / "content/Resources", dir, fs::copy_options::recursive);
        fs::create_directories(dir / "Tests");
        E2E::WriteText((dir / "Tests/Wall.json").string(), R"({"name": "Wall", "length": 14, "curves": [{"path": "",
            "property": "position", "keys": [{"time": 0, "value": [0, 0, 15]}, {"time": 7.3, "value": [0, 0, 15]},
            {"time": 7.5, "value": [0, -1.6, 15]}, {"time": 9.5, "value": [0, -1.6, 15]},
            {"time": 9.7, "value": [0, 0, 15]}, {"time": 14, "value": [0, 0, 15]}]}]})");
        E2E::WriteText((dir / "Levels/TestWall.json").string(),
                       CourseText("TestWall", R"("anim": [{"ref": "wall"}], "nameAnim": ["Wall"])", R"(,
        {"name": "Mover", "position": [0, 0, 15],
         "components": [{"type": "ClipPlayer", "id": "wall", "fields": {"clips": ["Tests/Wall"], "playOnStart": false}}],
         "children": [{"name": "Wall", "tag": "Obstacle", "position": [0, 0.75, 0], "scale": [6, 1.5, 0.6],
                       "components": [{"type": "BoxCollider"}]}]})"));
        E2E::WriteText((dir / "Levels/TestOpen.json").string(), CourseText("TestOpen", "", ""));
        Json main = ReadJson((dir / "Scenes/Main.json").string());
        const std::function<void(Json&)> relist = [&](Json& j) {
            if (j.is_object() && j.contains("maps3Upgrade"))
                j["maps3Upgrade"] = Json::array({"Levels/TestWall", "Levels/TestOpen"});
            if (j.is_structured())
                for (auto& [key, value] : j.items())
                    relist(value);
        };
        relist(main);
        E2E::WriteText((dir / "Scenes/Main.json").string(), main.dump(1));
        return dir.string();
    }()};
    return root.path;
}

// A wall that only a narrow span of gauge values sinks: the search finds the one press that wins, the script it
// writes wins again through --script, and the report says how wide the press's window is.
TEST(ValidateLevels, FindsTheOneGaugeWindowThatWinsAndWritesAReplayableScript) {
    TempDir dir;
    const std::string content = ValidatorContent();
    const auto run = RunHourglass(
        {"--validate-levels", "--levels", "1", "--content", content, "--out", dir.File("out"), "--budget", "400"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Levels/TestWall"), std::string::npos) << run.output;

    const Json report = ReadJson(dir.File("out/report.json"));
    ASSERT_TRUE(report.is_object()) << run.output;
    EXPECT_EQ(report["ok"], true);
    ASSERT_EQ(report["courses"].size(), 1u);
    const Json& course = report["courses"][0];
    EXPECT_EQ(course["won"], true);
    EXPECT_EQ(course["noInput"], "loses");
    EXPECT_EQ(course["presses"], 1);
    // The wall is down for 2 s of clip time, 1/7 of the gauge; moving the press moves its pose by as much as the
    // gauge flows meanwhile, so the window cannot be nil, nor wider than the whole second either way.
    EXPECT_GT(course["window"].get<double>(), 0.0);
    EXPECT_LE(course["window"].get<double>(), 2.0);

    const auto replay = RunHourglass({"--content", content, "--data-dir", dir.File("data"), "--level", "1", "--script",
                                      dir.File("out/Level1.json"), "--dump", dir.File("end.json")},
                                     dir);
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    EXPECT_EQ(ReadJson(dir.File("end.json"))["state"], "Win");
}

// A course won with no input at all is a fault of the course: the validator says so and exits non-zero, and so does
// a run over both courses.
TEST(ValidateLevels, ACourseWonWithoutInputFailsTheRun) {
    TempDir dir;
    const std::string content = ValidatorContent();
    const auto run = RunHourglass(
        {"--validate-levels", "--content", content, "--out", dir.File("out"), "--jobs", "2", "--budget", "400"}, dir);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const Json report = ReadJson(dir.File("out/report.json"));
    ASSERT_EQ(report["courses"].size(), 2u) << run.output;
    EXPECT_EQ(report["ok"], false);
    EXPECT_EQ(report["courses"][0]["won"], true);
    EXPECT_EQ(report["courses"][1]["noInput"], "wins");

    // Its script is a bare tap on Play: the win it replays to can only come from --level choosing the open lane.
    const auto replay = RunHourglass({"--content", content, "--data-dir", dir.File("data"), "--level", "2", "--script",
                                      dir.File("out/Level2.json"), "--dump", dir.File("end.json")},
                                     dir);
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    EXPECT_EQ(ReadJson(dir.File("end.json"))["state"], "Win");
}

TEST(ValidateLevels, RejectsCoursesOutsideTheList) {
    TempDir dir;
    const std::string content = ValidatorContent();
    for (const std::string levels : {"3", "0", "2-1", "x", "1,"}) {
        const auto run = RunHourglass(
            {"--validate-levels", "--levels", levels, "--content", content, "--out", dir.File("out")}, dir);
        EXPECT_EQ(run.exitCode, 2) << levels << ": " << run.output;
        EXPECT_NE(run.output.find("--levels"), std::string::npos) << run.output;
    }
}

} // namespace
