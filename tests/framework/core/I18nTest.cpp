/*
 * Tests which language is chosen and stored, how labels get their texts, and whether the shipped
 * text files are complete. A label's designed text is its key: the catalogue merges a game file
 * and a base file per language, and a key without a text is shown as it stands. The first tests
 * use a small folder with tables for English and French, where the expected strings can be
 * followed by hand. The later ones read the game's real content, first directly from the files and
 * then through the loader.
 */
#include "engine/core/Json.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/Text.h"
#include "framework/core/I18nElement.h"
#include "framework/core/I18nManager.h"
#include "framework/core/I18nResourcesManager.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"
#include "support/GameFixture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

using namespace Korvel::Tessel;

namespace {

/// Notes the text of a label at the moment the language service raises its change event.
class ChangeProbe : public Engine::Behaviour {
    ENGINE_COMPONENT(ChangeProbe, Engine::Behaviour)
public:
    Engine::Handle<Engine::Text> label;
    std::vector<std::string> seen;
    // Reads the label during the event itself, so the order of refresh and event can be told
    // afterwards. A destroyed label is noted as "(none)".
    void Changed() { seen.push_back(label ? label->text : "(none)"); }
};
// The change event names its target method with a string, so the method has to be registered under
// exactly that name.
ENGINE_REGISTER(ChangeProbe) {
    t.Method("Changed", &ChangeProbe::Changed);
}

/// The hub with its settings store, the text catalogue and the language service, on a device set to `system`.
class Localisation : public TestSupport::GameFixture {
public:
    explicit Localisation(const std::string& contentRoot = HD_TEST_DATA) : GameFixture(contentRoot) {
        // Makes the probe's type known to the engine before a test adds it to an object.
        Engine::RegisterTypes<ChangeProbe>();
    }

    I18nManager* AddHub(Engine::Language system, const char* stored = nullptr) {
        // The device language and the stored code are set before the hub is activated, because the
        // language service makes its choice at creation.
        device.facts.language = system;
        // Null leaves the key absent, which is what a first start looks like. The key is written
        // raw, with the "1" that the settings store appends.
        if (stored)
            prefs.SetString("LANGUAGE1", stored);
        Engine::SceneObject* hub = scene.CreateObject("Hub");
        hub->SetActive(false);
        hub->AddComponent<ZOManager>();
        scene.CreateObject("Settings", hub)->AddComponent<ZODataManager>();
        auto* loader = scene.CreateObject("Texts", hub)->AddComponent<I18nResourcesManager>();
        auto* manager = scene.CreateObject("Languages", hub)->AddComponent<I18nManager>();
        // The language service gets its catalogue before activation, as it needs the tables when
        // it is created.
        manager->i18NResourcesManager.Reset(loader);
        hub->SetActive(true);
        return manager;
    }
    Engine::Text* AddLabel(const std::string& designed) {
        Engine::SceneObject* o = scene.CreateObject("Label");
        auto* text = o->AddComponent<Engine::Text>();
        // The text has to be set before the element is added: the object is active, so the element
        // takes its key from the label at once and may already translate it. In French, "PLAY"
        // becomes "JOUER" during the next call.
        text->text = designed;
        o->AddComponent<I18nElement>();
        return text;
    }
    // The fallback tells a key that was never written from one holding an empty code.
    std::string Stored() const { return prefs.GetString("LANGUAGE1", "(none)"); }

    Engine::FakeDeviceInfo device;
    Engine::ScopedService<Engine::DeviceInfo> deviceService{&device};
};

struct Case {
    const char* name;
    Engine::Language system;
    const char* stored; ///< nullptr: the first start
    // Serves as the label's first text and as its key in the tables.
    const char* designed;
    enum Step { Nothing, SetFrench, Next } step;
    const char* expectStored;
    const char* expectLabel;
};

// GoogleTest finds this function by its name and prints the case's name with it, instead of the
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Only EN and FR have tables here, so a device can store "DE" or "IW" and still show the designed
// "PLAY". Stepping on from "DE", which isn't among the tables, lands on the first, EN; stepping
// from FR, the last, wraps to EN as well. "BACK" shows "RETOUR (jeu)" because the game's file
// overrides the base file, while "CLOSE" is found only in the base file.
const Case CASES[] = {
    {"CatalanDeviceStoresSpanish", Engine::Language::Catalan, nullptr, "PLAY", Case::Nothing, "ES", "PLAY"},
    {"HebrewDeviceWithoutItsFileKeepsDesignedTexts", Engine::Language::Hebrew, nullptr, "PLAY", Case::Nothing, "IW",
     "PLAY"},
    {"IndonesianDeviceStoresOldCode", Engine::Language::Indonesian, nullptr, "PLAY", Case::Nothing, "IN", "PLAY"},
    {"UkrainianDeviceStoresRussian", Engine::Language::Ukrainian, nullptr, "PLAY", Case::Nothing, "RU", "PLAY"},
    {"UnlistedLanguageStoresEnglish", Engine::Language::Undetermined, nullptr, "PLAY", Case::Nothing, "EN", "PLAY"},
    {"FrenchDeviceTranslatesAtCreation", Engine::Language::French, nullptr, "PLAY", Case::Nothing, "FR", "JOUER"},
    {"StoredLanguageWinsOverTheDevice", Engine::Language::German, "FR", "PLAY", Case::Nothing, "FR", "JOUER"},
    {"BaseFileAloneGivesNoTable", Engine::Language::German, nullptr, "PLAY", Case::Nothing, "DE", "PLAY"},
    {"StoredLanguageWithoutTableStepsToTheFirst", Engine::Language::English, "DE", "PLAY", Case::Next, "EN", "PLAY"},
    {"NextAfterTheLastWrapsAround", Engine::Language::English, "FR", "PLAY", Case::Next, "EN", "PLAY"},
    {"NextRefreshesTheLabels", Engine::Language::English, "EN", "PLAY", Case::Next, "FR", "JOUER"},
    {"GameTextWinsOverBaseText", Engine::Language::English, "FR", "BACK", Case::Nothing, "FR", "RETOUR (jeu)"},
    {"KeyOnlyInBaseFileShowsBaseText", Engine::Language::English, "FR", "CLOSE", Case::Nothing, "FR", "FERMER"},
    {"EmptyTextShowsTheKeyAndIsNotFilledByTheBase", Engine::Language::English, "FR", "EMPTY", Case::Nothing, "FR",
     "EMPTY"},
    {"MissingKeyShowsTheKey", Engine::Language::English, "FR", "SCORE", Case::Nothing, "FR", "SCORE"},
    {"SetLanguageAloneLeavesLabelsUntilTheNextRefresh", Engine::Language::English, "EN", "PLAY", Case::SetFrench, "FR",
     "PLAY"},
};

class LocalisationCases : public Localisation, public ::testing::WithParamInterface<Case> {};

TEST_P(LocalisationCases, StoresAndShows) {
    const Case& c = GetParam();
    I18nManager* i18n = AddHub(c.system, c.stored);
    // Added after the hub, so the label is translated as it is created; a later step shows what
    // changes afterwards.
    Engine::Text* label = AddLabel(c.designed);
    if (c.step == Case::SetFrench)
        i18n->SetLanguage("FR");
    else if (c.step == Case::Next)
        i18n->NextLanguages();
    EXPECT_EQ(Stored(), c.expectStored);
    EXPECT_EQ(label->text, c.expectLabel);
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Edge, LocalisationCases, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

TEST(LanguageFile, ReadsAnObjectOfTextsOrSaysWhyAndLeavesTheTableAlone) {
    struct FileCase {
        const char* text;
        const char* error; ///< empty when the file reads
    };
    // The cut-off text is 9 characters long, so the parser reports byte 10, just past its end.
    // 1e999 is well-formed JSON but more than a double holds, and so gets a message of its own.
    const FileCase cases[] = {
        {R"({"PLAY": "JOUER", "": ""})", ""},
        {R"({"PLAY": 3})", "I18n/XX: /PLAY is not a string"},
        {R"(["PLAY"])", "I18n/XX: / is not an object of texts"},
        {R"({"PLAY": )", "I18n/XX: not valid JSON (at byte 10)"},
        {R"({"PLAY": 1e999})", "I18n/XX: not valid JSON (a number out of range)"},
    };
    for (const FileCase& c : cases) {
        // Filled beforehand so that a refused text which had cleared or partly filled the table
        // would be noticed.
        I18nResourcesManager::Table table{{"KEPT", "kept"}};
        std::string error;
        const bool read = I18nResourcesManager::ParseTable(c.text, "I18n/XX", table, error);
        // The first character of an empty string is the terminating zero, so the right side is
        // true exactly when no error is expected.
        EXPECT_EQ(read, *c.error == 0) << c.text;
        if (read)
            EXPECT_EQ(table.at("PLAY"), "JOUER");
        else
            EXPECT_TRUE(error == c.error && table.size() == 1 && table.count("KEPT")) << c.text << " gave: " << error;
    }
}

TEST_F(Localisation, TablesLoadInNameOrderAndABrokenFileIsLeftOut) {
    I18nManager* i18n = AddHub(Engine::Language::English);
    const I18nResourcesManager* loader = i18n->i18NResourcesManager.Get();
    std::vector<std::string> codes;
    for (const auto& entry : loader->i18ns)
        codes.push_back(entry.first);
    // XX is missing because its file is broken, and DE because it has only a base file.
    EXPECT_EQ(codes, (std::vector<std::string>{"EN", "FR"}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "[I18N] I18n/XX: /PLAY is not a string"), 1);
    EXPECT_EQ(loader->GetString("PLAY", "EN"), "PLAY") << "the game's text, not the base's";
    EXPECT_EQ(loader->GetString("CLOSE", "EN"), "CLOSE");
    // Without a table for the code, the key itself comes back.
    EXPECT_EQ(loader->GetString("PLAY", "XX"), "PLAY");
    EXPECT_EQ(loader->GetStrings("DE"), nullptr);
    // The game's and the base's entries together; a key that both files hold, such as "BACK",
    // counts once.
    EXPECT_EQ(loader->GetStrings("FR")->size(), 4u);
    EXPECT_EQ(i18n->GetLanguage(), "EN");
    // The code is stored as given and the fallback to English happens on reading, so the two
    // checks below differ.
    i18n->SetLanguage("DE");
    EXPECT_EQ(i18n->GetLanguage(), "EN") << "a code without a table reads as English";
    EXPECT_EQ(Stored(), "DE");
    EXPECT_EQ(i18n->GetCurrentStrite(), nullptr) << "no flags in this folder";
    // A code written as a path must find no flag either, and must not fail.
    i18n->SetLanguage("../I18n/EN");
    EXPECT_EQ(i18n->GetCurrentStrite(), nullptr);
}

TEST_F(Localisation, NextLanguagesRefreshesLabelsBeforeRaisingTheChangeAndForgetsDestroyedLabels) {
    I18nManager* i18n = AddHub(Engine::Language::English);
    Engine::Text* play = AddLabel("PLAY");
    Engine::Text* back = AddLabel("BACK");
    auto* probe = scene.CreateObject("Probe")->AddComponent<ChangeProbe>();
    probe->label.Reset(play);
    i18n->onChange.push_back({Engine::Handle<Engine::Behaviour>(probe), "Changed", nullptr});
    EXPECT_EQ(i18n->Elements().size(), 2u);

    // Destroyed at once and not at the end of a frame, so the list can be checked without running
    // one.
    scene.DestroyImmediate(back->Owner());
    EXPECT_EQ(i18n->Elements().size(), 1u) << "a label unregisters when it goes during play";

    i18n->NextLanguages();
    EXPECT_EQ(Stored(), "FR");
    EXPECT_EQ(play->text, "JOUER");
    i18n->NextLanguages();
    EXPECT_EQ(Stored(), "EN");
    EXPECT_EQ(play->text, "PLAY");
    // The probe's label starts as "PLAY", so an event raised before the refresh would have given
    // PLAY, JOUER instead.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"JOUER", "PLAY"})) << "labels first, then the change event";
}

TEST_F(Localisation, LabelWithoutTextIsReportedAndLeftAlone) {
    I18nManager* i18n = AddHub(Engine::Language::French);
    // The object has no text component. The element names it in the warning and doesn't register,
    // so later refreshes pass it by.
    Engine::SceneObject* o = scene.CreateObject("Icon");
    o->AddComponent<I18nElement>();
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "[I18N] no text label on Icon"), 1);
    EXPECT_TRUE(i18n->Elements().empty());
}

// The languages the game ships, each with its game file, its base file and its flag.
const char* const SHIPPED[] = {"AF", "AR", "BG", "CS", "DA", "DE", "EL", "EN", "ES", "ET", "FI", "FO",
                               "FR", "HU", "IN", "IS", "IT", "IW", "JA", "KO", "LT", "LV", "NL", "NO",
                               "PL", "PT", "RO", "RU", "SH", "SK", "SL", "SV", "TH", "TR", "VI", "ZH"};

const std::string CONTENT = std::string(HD_SOURCE_DIR) + "/content/Resources";

I18nResourcesManager::Table ReadTable(const std::string& resource) {
    std::ifstream in(CONTENT + "/" + resource + ".json");
    std::stringstream text;
    text << in.rdbuf();
    I18nResourcesManager::Table table;
    std::string error;
    // A file that can't be opened leaves the stream failed, which is checked before parsing. The
    // failure is recorded without stopping the test, and the caller gets an empty table.
    EXPECT_TRUE(in && I18nResourcesManager::ParseTable(text.str(), resource, table, error)) << resource << error;
    return table;
}

// Returns the keys as a sorted set, so two tables can be compared whatever order their entries
// have.
std::set<std::string> Keys(const I18nResourcesManager::Table& table) {
    std::set<std::string> keys;
    for (const auto& [key, text] : table)
        keys.insert(key);
    return keys;
}

TEST(ShippedTexts, EveryLanguageHasBothFilesWithExactlyTheEnglishKeysTranslated) {
    for (const char* folder : {"I18n", "I18nBase"}) {
        const auto english = ReadTable(std::string(folder) + "/EN");
        // Stops here because an empty reference would make the comparisons below meaningless.
        ASSERT_FALSE(english.empty()) << folder;
        for (const auto& [key, text] : english)
            EXPECT_EQ(key, text) << "the English files list the designed texts themselves";
        size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(CONTENT + "/" + folder))
            files += entry.path().extension() == ".json";
        // The loop below reads a file for each listed code, so an equal count also rules out a
        // file for an unlisted language.
        EXPECT_EQ(files, std::size(SHIPPED)) << folder << " holds a file for each shipped language and no other";
        for (const char* code : SHIPPED) {
            const std::string resource = std::string(folder) + "/" + code;
            const auto table = ReadTable(resource);
            EXPECT_EQ(Keys(table), Keys(english)) << resource;
            int copies = 0;
            for (const auto& [key, text] : table) {
                EXPECT_FALSE(text.empty()) << resource << " " << key;
                // Keys are the English texts, so a text equal to its key has been left in English.
                copies += text == key;
            }
            // English consists entirely of such copies. Other languages may have two, which leaves
            // room for words that are the same in both.
            if (std::string(code) != "EN") {
                EXPECT_LE(copies, 2) << resource << " repeats the English too often";
            }
        }
    }
}

TEST(ShippedTexts, EveryTranslatedLabelOfTheMainSceneIsAKeyOfTheEnglishTexts) {
    std::set<std::string> keys = Keys(ReadTable("I18n/EN"));
    // A label may take its text from either file, so the two key sets are joined.
    keys.merge(Keys(ReadTable("I18nBase/EN")));
    std::ifstream in(CONTENT + "/Scenes/Main.json");
    // With exceptions turned off, broken JSON gives a discarded value, which isn't an object and
    // so fails the next check.
    const Engine::Json scene = Engine::Json::parse(in, nullptr, false);
    ASSERT_TRUE(scene.is_object());
    int labels = 0;
    // A `std::function` is used because the lambda calls itself for the children, and an `auto`
    // variable couldn't be named in its own initialiser.
    std::function<void(const Engine::Json&, const std::string&)> visit = [&](const Engine::Json& o,
                                                                             const std::string& path) {
        const std::string here = path + "/" + o.value("name", std::string());
        // Both facts are gathered over all components before they are judged, since the text
        // component may come before or after the element that translates it.
        bool translated = false;
        std::string text;
        for (const Engine::Json& c : o.value("components", Engine::Json::array())) {
            translated = translated || c.value("type", std::string()) == "I18nElement";
            if (c.value("type", std::string()) == "Text")
                text = c.value("fields", Engine::Json::object()).value("text", std::string());
        }
        if (translated) {
            ++labels;
            EXPECT_TRUE(keys.count(text)) << here << ": \"" << text << "\" has no text in either English file";
        }
        for (const Engine::Json& child : o.value("children", Engine::Json::array()))
            visit(child, here);
    };
    for (const Engine::Json& o : scene["objects"])
        visit(o, "");
    // Keeps the test from passing without having checked anything, for instance if the scene's
    // layout changed and the walk found no labels.
    EXPECT_GT(labels, 50);
}

class ShippedContent : public Localisation {
public:
    ShippedContent() : Localisation(CONTENT) {}
};

TEST_F(ShippedContent, LoaderBuildsEveryLanguageAndEveryFlagLoads) {
    I18nManager* i18n = AddHub(Engine::Language::English);
    const I18nResourcesManager* loader = i18n->i18NResourcesManager.Get();
    EXPECT_EQ(loader->i18ns.size(), std::size(SHIPPED));
    // English gives the expected size for every other language, with game and base keys merged.
    const size_t keys = Keys(loader->i18ns.at("EN")).size();
    for (const char* code : SHIPPED) {
        const auto* table = loader->GetStrings(code);
        ASSERT_NE(table, nullptr) << code;
        EXPECT_EQ(table->size(), keys) << code << ": the game's and the base's keys together";
        const auto flag = loader->GetSprite(code);
        ASSERT_NE(flag, nullptr) << code;
        EXPECT_EQ(flag->width, 96) << code;
        EXPECT_EQ(flag->height, 64) << code;
    }
    // Looks for any message with the catalogue's tag, so a file that was left out while loading
    // fails here too.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "[I18N]"), 0);
}

} // namespace
