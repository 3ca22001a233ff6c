/*
 * Starts the game for five frames without a script, so it stays on the home screen, and reads from
 * the final dump which sounds were loaded, that none is playing and that the log holds no error.
 */
#include "RunSupport.h"

namespace {

using E2E::ReadJson;
using E2E::RunHourglass;
using E2E::TempDir;

TEST(SoundService, MainSceneLoadsTheGameSoundsWithoutAnError) {
    TempDir dir;
    const auto run = RunHourglass({"--frames", "5", "--data-dir", dir.File("data"), "--watch", "ZOManager/SoundManager",
                                   "--dump", dir.File("d.json")},
                                  dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto d = ReadJson(dir.File("d.json"));
    const auto& sound = d["sound"];
    ASSERT_TRUE(sound.is_object()) << "the hub found no sound service";
    // Arrays compare element by element, so the order of the names counts too.
    EXPECT_EQ(sound["effects"], Engine::Json({"LoseHit", "LoseNoHit", "ResumeTime", "StopTime", "Win"}));
    EXPECT_EQ(sound["musics"], Engine::Json({"Music"}));
    EXPECT_EQ(sound["channels"], Engine::Json::object()) << "nothing plays on the home screen";
    EXPECT_TRUE(sound["music"].is_null());

    // Each matching line adds one: a folder loaded a second time would bring the sum to 3.
    int loadLines = 0;
    for (const auto& line : d["log"]) {
        EXPECT_NE(line["level"], "error") << line["text"];
        loadLines += line["text"] == "[Sounds/Effects] : 5 AudioClip load !" ||
                     line["text"] == "[Sounds/Musics] : 1 AudioClip load !";
    }
    EXPECT_EQ(loadLines, 2);
    const auto& children = d["objects"]["ZOManager/SoundManager"]["children"];
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]["name"], "SoundResourcesManager");
}

} // namespace
