/*
 * Drives the framework's dialogs in the real executable: each test writes a script of taps, calls
 * and dumps tied to frame numbers, runs the game with it and reads the JSON dumps and the output
 * afterwards. Dumps taken in the middle of a run show a dialog while it is open, and the one from
 * --dump shows how the run ended. Objects that a test looks up by path are named with --watch.
 * Stored settings live in the data folder, so launches that share it continue from one another.
 */
#include "RunSupport.h"

namespace {

using E2E::ReadJson;
using E2E::RunHourglass;
using E2E::TempDir;

// The paths below are built from one another when the program starts, in the order they stand
// here, so a base must come before the paths that use it.
const std::string CONSENT = "ZOManager/GdprManager/Canvas";
const std::string LEAD = CONSENT + "/step1/Panel/Lead";
const std::string ANALYTICS_DETAIL = CONSENT + "/step3/Panel/togAnalytics/Detail";
const std::string ADS_SWITCH = CONSENT + "/step3/Panel/togAds";
const std::string NOTICE = "ZOManager/NoInternetManager/Notice";
const std::string RATE = "ZOManager/RateManager/RatePopup";
const std::string RATE_TITLE = RATE + "/Panel/Title";

// Gives an empty string when the dump has no such text component, so the caller's comparison fails
// with a readable message.
std::string TextOf(const Engine::Json& dump, const std::string& path) {
    const Engine::Json& fields = E2E::ComponentFields(dump, path, "Engine::Text");
    return fields.is_object() ? fields.value("text", std::string()) : std::string();
}

// Counts lines, not matches: the comparison adds 0 or 1, so a line that holds the text twice
// counts once.
int LinesWith(const Engine::Json& dump, const std::string& text) {
    int n = 0;
    for (const auto& line : dump["log"])
        n += line["text"].get<std::string>().find(text) != std::string::npos;
    return n;
}

TEST(ConsentScreen, WalksItsThreeStepsInTheStoredLanguageNamingTheGameAndStoresTheSwitches) {
    TempDir dir;
    E2E::WriteText(dir.File("config.json"),
                   R"({"privacyPages": {"Facebook": "https://partner.example.test/privacy"}})");
    // The ads switch is tapped once and the analytics switch left alone, so the two stored values
    // must differ. The language is changed after the dialog was accepted, and the second Show then
    // has to fill in its text afresh.
    E2E::WriteText(dir.File("script.json"), R"({"steps": [
        {"frame": 3, "call": {"object": "ZOManager/GdprManager", "method": "Show"}},
        {"frame": 4, "dump": ")" + dir.File("step1.json") +
                                                R"("},
        {"frame": 5, "tap": ")" + CONSENT + R"(/step1/Panel/bS1No"},
        {"frame": 6, "tap": ")" + CONSENT + R"(/step2/Panel/gridPrivacies/Facebook"},
        {"frame": 7, "tap": ")" + CONSENT + R"(/step2/Panel/bS2Next"},
        {"frame": 8, "tap": ")" + CONSENT + R"(/step3/Panel/togAds"},
        {"frame": 9, "dump": ")" + dir.File("step3.json") +
                                                R"("},
        {"frame": 10, "tap": ")" + CONSENT + R"(/step3/Panel/bS3Accept"},
        {"frame": 11, "tap": "Game/Canvas/MenuHome/bSetting"},
        {"frame": 13, "tap": "ZOManager/SettingManager/content/panelBts/bLang"},
        {"frame": 14, "tap": "ZOManager/SettingManager/content/Actions/bClose"},
        {"frame": 15, "call": {"object": "ZOManager/GdprManager", "method": "Show"}},
        {"frame": 16, "quit": true}]})");
    // The run starts in German, so the first texts can be compared word for word.
    const auto run =
        RunHourglass({"--lang", "German", "--config", dir.File("config.json"), "--script", dir.File("script.json"),
                      "--data-dir", dir.File("data"), "--watch", CONSENT, "--watch", LEAD, "--watch", ANALYTICS_DETAIL,
                      "--watch", ADS_SWITCH, "--dump", dir.File("end.json")},
                     dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const auto step1 = ReadJson(dir.File("step1.json"));
    EXPECT_TRUE(step1["objects"][CONSENT]["activeSelf"].get<bool>());
    EXPECT_EQ(TextOf(step1, LEAD), "Danke, dass du Hourglass Dash spielst!");

    const auto step3 = ReadJson(dir.File("step3.json"));
    EXPECT_EQ(TextOf(step3, ANALYTICS_DETAIL),
              "Hilft uns zu sehen, wie Hourglass Dash gespielt wird, damit wir es verbessern können.");
    // Dumped in frame 9, before the accept in frame 10: the switch itself has moved, whatever is
    // stored later.
    EXPECT_FALSE(E2E::ComponentFields(step3, ADS_SWITCH, "Engine::Toggle")["isOn"].get<bool>());
    EXPECT_EQ(LinesWith(step3, "would open https://partner.example.test/privacy"), 1) << "the partner's page";

    const auto end = ReadJson(dir.File("end.json"));
    EXPECT_EQ(end["prefs"]["GDPR_ADS1"]["value"], 0);
    EXPECT_EQ(end["prefs"]["GDPR_ANALYTICS1"]["value"], 1);
    // Tapping bLang must move on from German; which language comes next is left open.
    EXPECT_NE(end["prefs"]["LANGUAGE1"]["value"], "DE");
    const std::string again = TextOf(end, LEAD);
    EXPECT_NE(again.find("Hourglass Dash"), std::string::npos) << again;
    // A placeholder still in the text would mean that the new language's wording was set without
    // putting the game's name in again.
    EXPECT_EQ(again.find("[GAME]"), std::string::npos) << "named again after the new language's text: " << again;
    EXPECT_NE(again, TextOf(step1, LEAD));
}

TEST(ConnectivityNotice, OfflineItShowsOnTheHomeScreenFromItsFirstFrameOnAndLeavesWithIt) {
    TempDir dir;
    // The home screen is shown during the first frame and runs from the second; its end asks about the network.
    E2E::WriteText(dir.File("script.json"), R"({"steps": [
        {"frame": 2, "dump": ")" + dir.File("first.json") +
                                                R"("},
        {"frame": 3, "dump": ")" + dir.File("next.json") +
                                                R"("},
        {"frame": 4, "tap": "Game/Canvas/MenuHome/bPlay"},
        {"frame": 6, "dump": ")" + dir.File("playing.json") +
                                                R"("},
        {"frame": 7, "quit": true}]})");
    // The three dumps follow the notice over time: off in frame 2, on in frame 3, and off again in
    // frame 6, after Play was tapped in frame 4.
    const auto run = RunHourglass(
        {"--offline", "--script", dir.File("script.json"), "--data-dir", dir.File("data"), "--watch", NOTICE}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(ReadJson(dir.File("first.json"))["objects"][NOTICE]["activeSelf"].get<bool>());
    const auto next = ReadJson(dir.File("next.json"));
    // activeInHierarchy also needs the parents to be active, so it proves more than the notice's
    // own switch.
    EXPECT_TRUE(next["objects"][NOTICE]["activeInHierarchy"].get<bool>());
    const auto playing = ReadJson(dir.File("playing.json"));
    EXPECT_EQ(playing["state"], "Playing") << "the notice takes no taps: Play went through it";
    EXPECT_FALSE(playing["objects"][NOTICE]["activeSelf"].get<bool>());
}

TEST(RatePopUp, KeepsItsRulesAcrossLaunchesAndItsButtonsAnswerByPath) {
    // One folder for all four launches: the launch count and the day of the last showing have to
    // survive from run to run.
    TempDir dir;
    // Takes the script's steps as JSON text joined by commas and returns the final dump. Each name
    // gets its own script and dump file, so a later launch does not overwrite an earlier result.
    const auto launch = [&](const std::string& name, const std::string& steps) {
        E2E::WriteText(dir.File(name + ".script.json"), R"({"steps": [)" + steps + "]}");
        const auto run = RunHourglass({"--script", dir.File(name + ".script.json"), "--data-dir", dir.File("data"),
                                       "--watch", RATE, "--watch", RATE_TITLE, "--dump", dir.File(name + ".json")},
                                      dir);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // return the dump.
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return ReadJson(dir.File(name + ".json"));
    };
    const std::string ask = R"({"frame": 3, "call": {"object": "ZOManager/RateManager", "method": "Show"}})";
    const std::string later = R"({"frame": 4, "tap": ")" + RATE + R"(/Panel/bLater"})";

    // The first two launches are refused for their number, and the third is the first to show the
    // pop-up.
    for (const char* name : {"first", "second"}) {
        const auto d = launch(name, ask + R"(, {"frame": 5, "quit": true})");
        EXPECT_EQ(d["sdk"]["ratePopup"]["events"].back().get<std::string>().rfind("refused: launch", 0), 0u) << name;
    }
    const auto third = launch("third", ask + ", " + later + R"(, {"frame": 5, "quit": true})");
    // The whole list is compared: the refusals of the earlier launches are not in it, so the
    // events cover one run.
    EXPECT_EQ(third["sdk"]["ratePopup"]["events"], (Engine::Json{"show", "later"}));
    EXPECT_FALSE(third["objects"][RATE]["activeSelf"].get<bool>());

    // Asked again the same day it holds back; forced it opens, and RATE opens the store page.
    const std::string forced =
        R"({"frame": 5, "call": {"object": "ZOManager/RateManager", "method": "Show", "argument": true}})";
    // The steps in order: ask in frame 3, dump in 4, force in 5, dump in 6, tap RATE in 7 and quit
    // in 8. Both answers thus come from one launch.
    const auto fourth =
        launch("fourth", ask + R"(, {"frame": 4, "dump": ")" + dir.File("open.json") + R"("}, )" + forced +
                             R"(, {"frame": 6, "dump": ")" + dir.File("forced.json") + R"("}, {"frame": 7, "tap": ")" +
                             RATE + R"(/Panel/bRate"}, {"frame": 8, "quit": true})");
    const auto closedForNow = ReadJson(dir.File("open.json"));
    // The third launch showed the pop-up moments before, hence 0 days.
    EXPECT_EQ(closedForNow["sdk"]["ratePopup"]["refusedBecause"], "shown 0 day(s) ago");
    const auto shown = ReadJson(dir.File("forced.json"));
    EXPECT_TRUE(shown["objects"][RATE]["activeSelf"].get<bool>());
    EXPECT_EQ(TextOf(shown, RATE_TITLE), "ENJOYING Hourglass Dash?");
    EXPECT_EQ(fourth["sdk"]["ratePopup"]["answer"], 1);
    EXPECT_EQ(LinesWith(fourth, "would open https://play.google.com/store/apps/details?id=com.korvel.hourglassdash"),
              1);
}

TEST(ScriptCalls, AMissingObjectOrMethodStopsTheRunWithOneClearLine) {
    TempDir dir;
    struct Case {
        const char* call;
        const char* says;
    };
    // One case for each thing that can be wrong with a call: the object, the method, the kind of
    // argument, and a call without a method.
    const Case cases[] = {
        {R"({"object": "ZOManager/Nowhere", "method": "Show"})", "there is no object 'ZOManager/Nowhere'"},
        {R"({"object": "ZOManager/RateManager", "method": "Dance"})", "has a method 'Dance'"},
        {R"({"object": "ZOManager/RateManager", "method": "Show", "argument": "loud"})", "does not fit"},
        {R"({"object": "ZOManager/RateManager"})", "\"call\" takes {\"object\": path, \"method\": name}"},
    };
    for (const Case& c : cases) {
        // The script has no quit step, so it is the failing call that has to end the run. The
        // first literal is made a std::string because two plain character pointers cannot be
        // added.
        E2E::WriteText(dir.File("call.json"), std::string(R"({"steps": [{"frame": 2, "call": )") + c.call + "}]}");
        const auto run = RunHourglass({"--script", dir.File("call.json"), "--data-dir", dir.File("data")}, dir);
        EXPECT_NE(run.exitCode, 0) << c.says;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

} // namespace
