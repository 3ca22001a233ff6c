/*
 * Builds a scene with the sound manager in it, plays effects and music, and reads the outcome back
 * from the "sound" part of the state dump. The fixture prepares the managers and one dump object,
 * which the test asks again after each change.
 */
#include "app/StateDump.h"

#include "framework/core/SoundManager.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"
#include "support/GameFixture.h"

#include <memory>
#include <string>

using namespace Korvel::Tessel;

namespace {

class StateDumpSound : public TestSupport::GameFixture {
public:
    StateDumpSound() : GameFixture(std::string(HD_SOURCE_DIR) + "/content/Resources") {
        config->SoundEffect = config->SoundMusic = true;
        Engine::SceneObject* hub = scene.CreateObject("ZOManager");
        // The hub stays off while it is filled, so the managers become active together once
        // zoConfig is set and the children exist.
        hub->SetActive(false);
        hub->AddComponent<ZOManager>()->zoConfig = config;
        scene.CreateObject("ZODataManager", hub)->AddComponent<ZODataManager>();
        sound = scene.CreateObject("SoundManager", hub)->AddComponent<SoundManager>();
        hub->SetActive(true);
        Frames(1);
    }
    std::shared_ptr<ZOConfig> config = std::make_shared<ZOConfig>();
    SoundManager* sound = nullptr;
    Korvel::StateDump dump;
};

TEST_F(StateDumpSound, ListsEachChannelsPlaysAndTheMusic) {
    EXPECT_TRUE(dump.Build(scene)["sound"]["music"].is_null());
    sound->PlayEffect("Win");
    Frames(3);
    // Read just before the second play: lastPlay must give this time, three frames after the first
    // play, and not the earlier one.
    const double second = scene.GetTime().PreciseSeconds();
    sound->PlayEffect("Win");
    sound->PlayEffect("LoseHit", 1, "a");
    sound->PlayMusic("Music");
    Frames(1);

    // Kept as a copy, because win below refers into it.
    const Engine::Json s = dump.Build(scene)["sound"];
    EXPECT_EQ(s["effects"].size(), 5u);
    EXPECT_EQ(s["musics"], Engine::Json({"Music"}));
    const Engine::Json& win = s["channels"]["Win"];
    EXPECT_EQ(win["plays"], 2);
    EXPECT_DOUBLE_EQ(win["lastPlay"].get<double>(), second);
    EXPECT_EQ(win["object"], "ZOManager/SoundManager/AudioSourceEffects-Win");
    EXPECT_EQ(win["overlays"], 2);
    EXPECT_EQ(win["playing"], true);
    // The key joins the effect's name and the third argument: "LoseHit" and "a" give "LoseHita".
    EXPECT_EQ(s["channels"]["LoseHita"]["plays"], 1);
    EXPECT_EQ(s["music"]["clip"], "Music");
    EXPECT_EQ(s["music"]["playing"], true);
    EXPECT_EQ(s["music"]["object"], "ZOManager/SoundManager/AudioSourceMusics");

    sound->StopMusic();
    EXPECT_TRUE(dump.Build(scene)["sound"]["music"]["clip"].is_null());
}

} // namespace
