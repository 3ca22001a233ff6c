/*
 * Builds a settings panel under an inactive hub, shows it, clicks its buttons and checks what
 * changes on screen and in the stored preferences. The fixture owns the configuration, the haptics
 * recorder and the fake browser, and registers the last two as services for the length of a test.
 * Build wires the objects and activates the hub, Show activates the panel, and one frame has to
 * run before its rows, tints and flag are read. Tests that need another order call Build
 * themselves; the others go through Open. Preferences outlive a scene, which the relaunch test
 * relies on.
 */
#include "engine/audio/AudioPlayer.h"
#include "engine/platform/UrlOpener.h"
#include "engine/sdk/HapticsSdk.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ads/AdsManager.h"
#include "framework/core/I18nElement.h"
#include "framework/core/I18nManager.h"
#include "framework/core/I18nResourcesManager.h"
#include "framework/core/SettingManager.h"
#include "framework/core/SoundManager.h"
#include "framework/core/VibrationManager.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"
#include "support/GameFixture.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace Korvel::Tessel;

namespace {

// The data root decides how many languages the panel finds, and with it whether the language row
// is offered.
const std::string ONE_LANGUAGE = std::string(HD_TEST_DATA) + "/SettingsPanel/One";
const std::string TWO_LANGUAGES = std::string(HD_TEST_DATA) + "/SettingsPanel/Two";

/// The colour the scene gives the button images; the panel replaces it only on the switches it offers.
constexpr Engine::Color DESIGNED{0.2f, 0.4f, 0.6f, 1};

// What the configuration offers, not what the player has chosen. The case table fills it by
// position, so the order sound, music, vibration must stay.
struct PanelSwitches {
    bool sound = true;
    bool music = true;
    bool vibration = true;
};

/// The hub with the services the panel reaches and, under it, the inactive panel with its buttons and a few
/// translated labels, as the main scene holds them: the language button's image is a flag on a child of the row.
class Panel : public TestSupport::GameFixture {
public:
    explicit Panel(const std::string& root = TWO_LANGUAGES, PanelSwitches on = {}) : GameFixture(root) {
        config->SoundEffect = on.sound;
        config->SoundMusic = on.music;
        config->Vibration = on.vibration;
        // The recorder holds the address of the scene's clock, so the destructor takes it back
        // before the base fixture goes.
        haptics.SetClock(&scene.GetTime());
        // The privacy test assigns and clears this static string, so it is registered here, before
        // a test body can touch it.
        process.Keep(AdsManager::DATA_PRIVACY_URL);
        // A fixed starting language makes the click sequence predictable: EN, then FR, then EN
        // again.
        prefs.SetString("LANGUAGE1", "EN");
    }
    ~Panel() override { haptics.SetClock(nullptr); }

    /// Builds the hub and its panel in `where` and returns the panel, not yet shown.
    SettingManager* Build(Engine::Scene& where) {
        // The relaunch test builds twice. Without this, LabelTexts would still read labels of the
        // first scene.
        labels.clear();
        Engine::SceneObject* hub = where.CreateObject("ZOManager");
        // The hub stays inactive while its parts are added, so the configuration, the loader
        // handle and the buttons are in place when SetActive(true) below wakes them together.
        hub->SetActive(false);
        hub->AddComponent<ZOManager>()->zoConfig = config;
        where.CreateObject("ZODataManager", hub)->AddComponent<ZODataManager>();
        auto* loader = where.CreateObject("I18nResourcesManager", hub)->AddComponent<I18nResourcesManager>();
        where.CreateObject("I18nManager", hub)->AddComponent<I18nManager>()->i18NResourcesManager.Reset(loader);
        where.CreateObject("AdsManager", hub)->AddComponent<AdsManager>();
        where.CreateObject("VibrationManager", hub)->AddComponent<VibrationManager>();

        Engine::SceneObject* o = where.CreateObject("SettingManager", hub);
        // The panel has its own inactive flag, so activating the hub leaves it hidden and not set
        // up until Show.
        o->SetActive(false);
        auto* panel = o->AddComponent<SettingManager>();
        Engine::SceneObject* content = where.CreateObject("content", o);
        panel->content.Reset(content);
        AddLabel(where, content, "SETTINGS");
        Engine::SceneObject* group = where.CreateObject("panelBts", content);
        panel->panelBts.Reset(group);
        panel->bSoundEffect.Reset(AddButton(where, group, "bSoundEffect"));
        // Labels are added in the order SETTINGS, SOUND, LANGUAGE, and the tests compare
        // LabelTexts against that order.
        AddLabel(where, panel->bSoundEffect->Owner(), "SOUND");
        panel->bSoundMusic.Reset(AddButton(where, group, "bSoundMusic"));
        panel->bVibration.Reset(AddButton(where, group, "bVibration"));
        Engine::Button* lang = AddButton(where, group, "bLang");
        Engine::SceneObject* flag = where.CreateObject("Flag", lang->Owner());
        // Replaces the row's own image as target graphic, so Flag and TintOf read the child image,
        // which never gets the designed colour.
        lang->targetGraphic.Reset(flag->AddComponent<Engine::Image>());
        AddLabel(where, lang->Owner(), "LANGUAGE");
        panel->bLang.Reset(lang);
        // The last three buttons hang from content, not from panelBts, so hiding the group leaves
        // them alone.
        panel->bDataPrivacy.Reset(AddButton(where, content, "bDataPrivacy"));
        panel->bRestorePurchase.Reset(AddButton(where, content, "bRestorePurchase"));
        panel->bClose.Reset(AddButton(where, content, "bClose"));
        hub->SetActive(true);
        return panel;
    }

    /// Builds in the fixture's scene, shows the panel and runs the frame in which it first runs.
    SettingManager* Open() {
        SettingManager* panel = Build(scene);
        panel->Show();
        Frames(1);
        return panel;
    }

    // Reads the button's own flag, not its state in the hierarchy, so a row is judged separately
    // from a hidden group above it.
    static bool Shown(const Engine::Handle<Engine::Button>& b) { return b->Owner()->ActiveSelf(); }
    // The button's target graphic must be an Image, since the result of the cast is used directly.
    static Engine::Color TintOf(const Engine::Handle<Engine::Button>& b) {
        return dynamic_cast<Engine::Image*>(b->TargetGraphic())->color;
    }
    std::vector<std::string> LabelTexts() const {
        std::vector<std::string> texts;
        for (const Engine::Text* label : labels)
            texts.push_back(label->text);
        return texts;
    }
    // Null when no sprite has been set, which is how the row cases recognise a language button
    // that was left alone.
    std::shared_ptr<Engine::Sprite> Flag(const SettingManager& panel) const {
        return dynamic_cast<Engine::Image*>(panel.bLang->TargetGraphic())->sprite;
    }
    // Tests compare the returned pointer with the panel's, so a match needs the same sprite
    // object, not just an equal picture.
    std::shared_ptr<Engine::Sprite> FlagOf(const std::string& code) {
        return resources.Load<Engine::Sprite>("Sprites/I18n/" + code);
    }

    // Shared with the hub, so a test can still change it through this pointer before calling
    // Build.
    std::shared_ptr<ZOConfig> config = std::make_shared<ZOConfig>();
    Engine::RecordingHapticsSdk haptics;
    // Declared after the recorder it points to: members are destroyed in reverse order, so the
    // registration ends first. The browser pair below follows the same rule.
    Engine::ScopedService<Engine::HapticsSdk> hapticsService{&haptics};
    Engine::FakeUrlOpener browser;
    Engine::ScopedService<Engine::UrlOpener> browserService{&browser};
    std::vector<Engine::Text*> labels; ///< the translated labels of the last panel built, in building order

private:
    static Engine::Button* AddButton(Engine::Scene& where, Engine::SceneObject* parent, const char* name) {
        Engine::SceneObject* o = where.CreateObject(name, parent);
        // A colour unlike the on and off tints shows whether the panel has touched this image.
        o->AddComponent<Engine::Image>()->color = DESIGNED;
        return o->AddComponent<Engine::Button>();
    }
    void AddLabel(Engine::Scene& where, Engine::SceneObject* parent, const char* key) {
        Engine::SceneObject* o = where.CreateObject(std::string(key) + "Label", parent);
        auto* text = o->AddComponent<Engine::Text>();
        text->text = key;
        o->AddComponent<I18nElement>();
        labels.push_back(text);
    }
};

// The fields after twoLanguages are the expected visibility of each row and, last, of the group
// that holds them.
struct RowsCase {
    const char* name;
    PanelSwitches on;
    bool twoLanguages;
    bool sound, music, vibration, lang, group;
};

void PrintTo(const RowsCase& c, std::ostream* os) {
    *os << c.name;
}

class PanelRows : public Panel, public ::testing::WithParamInterface<RowsCase> {
public:
    // GetParam is static, so it can already be read here, while the base classes are still being
    // constructed.
    PanelRows() : Panel(GetParam().twoLanguages ? TWO_LANGUAGES : ONE_LANGUAGE, GetParam().on) {}
};

TEST_P(PanelRows, ShowsTheRowsTheConfigurationOffersAndTheGroupWhenAnyShows) {
    const RowsCase& c = GetParam();
    SettingManager* panel = Build(scene);
    // A frame passes with the hub active and the panel hidden, so the check below would catch a
    // set-up that starts too early.
    Frames(1);
    EXPECT_FALSE(panel->IsCreated()) << "nothing is set up before the panel is first shown";
    EXPECT_EQ(ZOManager::instance->settingManager(), panel);

    panel->Show();
    EXPECT_TRUE(panel->Owner()->ActiveInHierarchy());
    Frames(1);
    EXPECT_EQ(Shown(panel->bSoundEffect), c.sound);
    EXPECT_EQ(Shown(panel->bSoundMusic), c.music);
    EXPECT_EQ(Shown(panel->bVibration), c.vibration);
    EXPECT_EQ(Shown(panel->bLang), c.lang);
    EXPECT_EQ(panel->panelBts->ActiveSelf(), c.group);
    // Stays hidden whatever the configuration says, while privacy and close stay visible.
    EXPECT_FALSE(Shown(panel->bRestorePurchase));
    EXPECT_TRUE(Shown(panel->bDataPrivacy) && Shown(panel->bClose));
    // The switches start on; one the configuration leaves out keeps its designed colour.
    EXPECT_EQ(TintOf(panel->bSoundEffect), c.on.sound ? SettingManager::COLOR_ON : DESIGNED);
    EXPECT_EQ(TintOf(panel->bSoundMusic), c.on.music ? SettingManager::COLOR_ON : DESIGNED);
    EXPECT_EQ(TintOf(panel->bVibration), c.on.vibration ? SettingManager::COLOR_ON : DESIGNED);
    EXPECT_EQ(Flag(*panel) != nullptr, c.lang);
}

// The group shows when at least one row in it does. In the last case the three switches are off,
// yet the second language keeps its row and so the group.
const RowsCase ROWS[] = {
    {"AllOnWithTwoLanguages", {true, true, true}, true, true, true, true, true, true},
    {"VibrationOffKeepsTheGroupForSoundAndMusic", {true, true, false}, false, true, true, false, false, true},
    {"MusicAloneKeepsTheGroup", {false, true, false}, false, false, true, false, false, true},
    {"AllOffWithOneLanguageHidesTheGroup", {false, false, false}, false, false, false, false, false, false},
    {"AllOffWithTwoLanguagesKeepsTheGroupForTheLanguage", {false, false, false}, true, false, false, false, true, true},
};

INSTANTIATE_TEST_SUITE_P(Configurations, PanelRows, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<RowsCase>& c) { return std::string(c.param.name); });

// Clicks each switch twice and checks after each click that the other two tints have not moved.
TEST_F(Panel, EachSwitchClickTogglesItsSettingAndItsTintAlone) {
    SettingManager* panel = Open();
    struct Row {
        Engine::Handle<Engine::Button> SettingManager::*button;
        const char* key;
    };
    const Row rows[] = {{&SettingManager::bSoundEffect, "SOUNDEFFECT1"},
                        {&SettingManager::bSoundMusic, "SOUNDMUSIC1"},
                        {&SettingManager::bVibration, "VIBRATION1"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // The switches start on, so the first click stores 0 and the second 1. The -1 default
        // tells a missing key from a stored 0.
        for (const int expected : {0, 1}) {
            ASSERT_TRUE((panel->*row.button)->Click());
            EXPECT_EQ(prefs.GetInt(row.key, -1), expected);
            for (const Row& other : rows) {
                // Comparing the key pointers is enough, because both rows come from the same
                // array. The clicked switch is on only after its second click; the others stay on
                // throughout.
                const bool on = other.key != row.key || expected == 1;
                EXPECT_EQ(TintOf(panel->*other.button), on ? SettingManager::COLOR_ON : SettingManager::COLOR_OFF)
                    << other.key;
            }
        }
    }
}

TEST_F(Panel, VibrationSwitchIsFeltOnlyWhenSwitchedOn) {
    SettingManager* panel = Open();
    // Holds the running total of recorded haptics after each click, so a click that is not felt
    // repeats the previous number.
    std::vector<size_t> felt;
    for (int click = 0; click < 4; ++click) {
        panel->bVibration->Click();
        felt.push_back(haptics.played.size());
        Frames(3); // past the light impact's interval
    }
    EXPECT_EQ(felt, (std::vector<size_t>{0, 1, 1, 2})) << "off, on, off, on: felt after the second and the fourth";
    ASSERT_EQ(haptics.played.size(), 2u);
    EXPECT_EQ(haptics.played[0].kind, Engine::HapticKind::LightImpact);
    EXPECT_EQ(haptics.played[1].kind, Engine::HapticKind::LightImpact);
}

TEST_F(Panel, LanguageButtonMovesToTheOtherLanguageWithItsFlagAndLabels) {
    SettingManager* panel = Open();
    ASSERT_TRUE(Shown(panel->bLang));
    ASSERT_NE(FlagOf("EN"), nullptr);
    EXPECT_EQ(Flag(*panel), FlagOf("EN"));
    // The English texts equal the keys the labels were built with, so it is the French check below
    // that proves a translation took place.
    EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"SETTINGS", "SOUND", "LANGUAGE"}));

    panel->bLang->Click();
    EXPECT_EQ(prefs.GetString("LANGUAGE1"), "FR");
    EXPECT_EQ(Flag(*panel), FlagOf("FR"));
    EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"PARAMÈTRES", "SON", "LANGUE"}));
    EXPECT_EQ(TintOf(panel->bLang), Engine::Color::White()) << "the flag is not tinted as a switch";

    panel->bLang->Click();
    EXPECT_EQ(prefs.GetString("LANGUAGE1"), "EN");
    EXPECT_EQ(Flag(*panel), FlagOf("EN"));
    EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"SETTINGS", "SOUND", "LANGUAGE"}));
}

TEST_F(Panel, SwitchesAndLanguageAreKeptForTheNextLaunch) {
    SettingManager* panel = Open();
    panel->bSoundEffect->Click();
    panel->bVibration->Click();
    panel->bLang->Click();
    // Ends the first run before the static registry, hub instance and shared managers are reset.
    // Only the preferences carry the three clicks over to the second hub.
    scene.Quit();
    Korvel::ZOBehaviour::ResetRegistry();
    ZOManager::ResetInstance();
    BaseManager::ResetShared();

    Engine::Scene next;
    SettingManager* again = Build(next);
    again->Show();
    // The new scene is advanced directly, since it is not the fixture's own.
    next.Frame(frameTime);
    EXPECT_EQ(TintOf(again->bSoundEffect), SettingManager::COLOR_OFF);
    EXPECT_EQ(TintOf(again->bSoundMusic), SettingManager::COLOR_ON);
    EXPECT_EQ(TintOf(again->bVibration), SettingManager::COLOR_OFF);
    EXPECT_EQ(Flag(*again), FlagOf("FR"));
    EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"PARAMÈTRES", "SON", "LANGUE"}));
    next.Quit();
}

TEST_F(Panel, MusicSwitchedOffPausesTheMusicAndOnResumesIt) {
    config->SoundMusic = true;
    SettingManager* panel = Build(scene);
    // Build adds no sound service, so this one is created under the live hub and registered by
    // hand before the panel is shown.
    auto* sound = scene.CreateObject("SoundManager", ZOManager::instance->Owner())->AddComponent<SoundManager>();
    ZOManager::instance->SetSoundManager(sound);
    panel->Show();
    Frames(1);
    sound->PlayMusic("Tune");
    Engine::AudioPlayer* music = sound->AudioSourceMusics();
    ASSERT_TRUE(music && music->IsPlaying());
    panel->bSoundMusic->Click();
    EXPECT_TRUE(music->IsPaused()) << "switched off";
    panel->bSoundMusic->Click();
    EXPECT_FALSE(music->IsPaused()) << "switched on again";
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(Panel, CloseHidesThePanelAndShowingItAgainKeepsOneWiring) {
    SettingManager* panel = Open();
    ASSERT_TRUE(panel->bClose->Click());
    EXPECT_FALSE(panel->Owner()->ActiveSelf());
    Frames(1);
    panel->Show();
    Frames(1);
    // With a second listener one click would toggle twice, and the stored value would end at 1
    // instead of 0.
    EXPECT_EQ(panel->bSoundEffect->ClickListenerCount(), 1);
    panel->bSoundEffect->Click();
    EXPECT_EQ(prefs.GetInt("SOUNDEFFECT1", -1), 0) << "one toggle per click";
    EXPECT_EQ(TintOf(panel->bSoundEffect), SettingManager::COLOR_OFF);
}

TEST_F(Panel, PrivacyButtonOpensThePolicyPageAndRefusesAnUnsetOne) {
    AdsManager::DATA_PRIVACY_URL = "https://maker.example.test/privacy";
    SettingManager* panel = Open();
    panel->bDataPrivacy->Click();
    EXPECT_EQ(browser.opened, (std::vector<std::string>{"https://maker.example.test/privacy"}));

    // The panel is already set up here, so the refusal shows that the address is read at the
    // click. The count of opened pages stays at 1 and one error is logged.
    AdsManager::DATA_PRIVACY_URL.clear();
    panel->bDataPrivacy->Click();
    EXPECT_EQ(browser.opened.size(), 1u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Browser: refused to open"), 1);
}

} // namespace
