/*
 * Drives the settings panel through one scripted session of the real executable and checks it at
 * two moments. The first dump is taken while the panel is open, after the sound, language and
 * privacy buttons were tapped; the second comes from the end of the run, after the close button.
 * Stored preferences are compared with what the panel's icon, title and flag show, so a setting
 * that is saved but not displayed fails too.
 */
#include "RunSupport.h"

namespace {

using E2E::ReadJson;
using E2E::RunHourglass;
using E2E::TempDir;

// The paths build on one another, and constants in one file are initialised from top to bottom, so
// PANEL and CONTENT must stay above the paths that use them.
const std::string PANEL = "ZOManager/SettingManager";
const std::string CONTENT = PANEL + "/content";
const std::string TITLE = CONTENT + "/Title";
const std::string SOUND_ICON = CONTENT + "/panelBts/Switches/bSoundEffect/Icon";
const std::string FLAG = CONTENT + "/panelBts/bLang/Flag";

TEST(SettingsPanel, OpensFromTheHomeScreenSwitchesSoundStepsTheLanguageOpensThePolicyAndCloses) {
    TempDir dir;
    E2E::WriteText(dir.File("config.json"), R"({"dataPrivacyUrl": "https://maker.example.test/privacy"})");
    E2E::WriteText(dir.File("script.json"), R"({"steps": [
        {"frame": 3, "tap": "Game/Canvas/MenuHome/bSetting"},
        {"frame": 6, "tap": ")" + CONTENT + R"(/panelBts/Switches/bSoundEffect"},
        {"frame": 8, "tap": ")" + CONTENT + R"(/panelBts/bLang"},
        {"frame": 9, "tap": ")" + CONTENT + R"(/Actions/bDataPrivacy"},
        {"frame": 10, "dump": ")" + dir.File("open.json") +
                                                R"("},
        {"frame": 11, "tap": ")" + CONTENT + R"(/Actions/bClose"},
        {"frame": 13, "quit": true}]})");
    const auto run = RunHourglass({"--lang", "English", "--config", dir.File("config.json"), "--script",
                                   dir.File("script.json"), "--data-dir", dir.File("data"), "--watch", PANEL, "--watch",
                                   TITLE, "--watch", SOUND_ICON, "--watch", FLAG, "--dump", dir.File("closed.json")},
                                  dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const auto open = ReadJson(dir.File("open.json"));
    EXPECT_TRUE(open["objects"][PANEL]["activeInHierarchy"].get<bool>());
    EXPECT_EQ(open["prefs"]["SOUNDEFFECT1"]["value"], 0);
    // A reference into `open`, which therefore has to outlive it.
    const Engine::Json& tint = E2E::ComponentFields(open, SOUND_ICON, "Engine::Image")["color"];
    ASSERT_EQ(tint.size(), 4u);
    // Red, green and blue drop to 0.7 while alpha, at index 3, stays at 1.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(tint[i].get<double>(), i < 3 ? 0.7 : 1.0, 1e-6) << "the switched-off tint";
    EXPECT_EQ(open["prefs"]["LANGUAGE1"]["value"], "ES") << "the language after English in the files' order";
    EXPECT_EQ(E2E::ComponentFields(open, TITLE, "Engine::Text")["text"], "AJUSTES");
    EXPECT_EQ(E2E::ComponentFields(open, FLAG, "Engine::Image")["sprite"], "Sprites/I18n/ES");
    // Counts matching log lines instead of stopping at the first, so a page opened twice fails as
    // well.
    int opened = 0;
    for (const auto& line : open["log"])
        opened +=
            line["text"].get<std::string>().find("would open https://maker.example.test/privacy") != std::string::npos;
    EXPECT_EQ(opened, 1) << "the privacy button opens the policy page once";

    const auto closed = ReadJson(dir.File("closed.json"));
    EXPECT_FALSE(closed["objects"][PANEL]["activeSelf"].get<bool>());
    EXPECT_EQ(closed["prefs"]["SOUNDEFFECT1"]["value"], 0);
}

} // namespace
