#include "RunSupport.h"

#include <filesystem>
#include <string>

using E2E::ReadJson;
using E2E::RunHourglass;
using E2E::TempDir;
using Engine::Json;

namespace {

/// The real executable with the ad network as a settings file describes it (an SDK key, short loads and a
/// two-second countdown), frames of 0.1 s so that the pause between interstitials passes in few of them. The
/// script opens the skins shop and closes it (the first interstitial request since launch never shows an ad,
/// the second falls within the pause), waits out the pause, taps Play, and taps the ad's close button once its
/// countdown allows.
class AdsRun : public ::testing::Test {
protected:
    void SetUp() override {
        E2E::WriteText(dir.File("settings.json"),
                       Json{{"adsSdkKey", std::string(86, 'k')},
                            {"adNetwork", {{"loadSeconds", 0.5}, {"interstitialSeconds", 2}, {"seed", 3}}}}
                           .dump());
        const Json steps = Json::array({
            {{"frame", 3}, {"tap", "Game/Canvas/MenuHome/bSkins"}},
            {{"frame", 6}, {"tap", "Game/Canvas/MenuSkins/bBack"}},
            {{"time", 31}, {"tap", "Game/Canvas/MenuHome/bPlay"}},
            {{"time", 31.5}, {"dump", dir.File("ad.json")}},
            {{"time", 33.5}, {"tap", "AdNetwork/Interstitial/bClose"}},
            {{"time", 34.5}, {"dump", dir.File("after.json")}},
            {{"time", 34.6}, {"quit", true}},
        });
        E2E::WriteText(dir.File("script.json"), Json{{"steps", steps}}.dump());
    }
    E2E::RunResult Run(const std::vector<std::string>& more = {}) {
        std::vector<std::string> args{
            "--data-dir", dir.File("data"),       "--config", dir.File("settings.json"), "--frame-time", "0.1",
            "--script",   dir.File("script.json")};
        args.insert(args.end(), more.begin(), more.end());
        return RunHourglass(args, dir);
    }
    /// The watched object at `path` in a dump's tree of "AdNetwork", or null.
    static Json Object(const Json& dump, const std::string& path) {
        const Json* node = dump["objects"].contains("AdNetwork") ? &dump["objects"]["AdNetwork"] : nullptr;
        while (node && (*node)["path"] != path) {
            const Json* next = nullptr;
            for (const Json& child : (*node)["children"])
                if (path.rfind(child["path"].get<std::string>() + "/", 0) == 0 || child["path"] == path)
                    next = &child;
            node = next;
        }
        return node ? *node : Json(nullptr);
    }
    static std::vector<std::string> Events(const Json& dump) {
        std::vector<std::string> events;
        for (const std::string line : dump["sdk"]["adMediation"])
            if (line.rfind("event interstitial", 0) == 0)
                events.push_back(line);
        return events;
    }

    TempDir dir;
};

TEST_F(AdsRun, PlayShowsAnInterstitialThatItsCloseButtonClosesThenTheRunStarts) {
    const E2E::RunResult run = Run({"--watch", "AdNetwork"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Json ad = ReadJson(dir.File("ad.json"));
    EXPECT_EQ(ad["state"], "Home") << "the game waits for the ad";
    EXPECT_EQ(Object(ad, "AdNetwork/Interstitial/bClose")["activeSelf"], false) << "during the countdown";
    EXPECT_EQ(Object(ad, "AdNetwork/Interstitial/Timer")["activeSelf"], true);
    EXPECT_EQ(Events(ad), (std::vector<std::string>{"event interstitial loaded hourglass-interstitial",
                                                    "event interstitial displayed hourglass-interstitial"}));
    const Json after = ReadJson(dir.File("after.json"));
    EXPECT_EQ(after["state"], "Playing");
    EXPECT_EQ(Events(after).back(), "event interstitial loaded hourglass-interstitial") << "the next one loads";
    EXPECT_EQ(after["prefs"]["INTERSTITIALS_NB1"]["value"], 1);
    EXPECT_TRUE(Object(after, "AdNetwork/Interstitial").is_null());
    EXPECT_FALSE(Object(after, "AdNetwork/Banner").is_null()) << "the banner stays";
    EXPECT_NE(run.output.find("states: Home → Playing"), std::string::npos) << run.output;
}

TEST_F(AdsRun, WithoutAdUnitsPlayStartsTheRunAtOnceAndTheNetworkIsNeverStarted) {
    namespace fs = std::filesystem;
    const fs::path content = dir.path / "content";
    fs::copy(fs::path(HD_SOURCE_DIR) / "content/Resources", content, fs::copy_options::recursive);
    Json record = ReadJson((content / "ZOConfigData.json").string());
    record["AndroidInterstitial"] = record["AndroidRewarded"] = record["AndroidBanner"] = "";
    E2E::WriteText((content / "ZOConfigData.json").string(), record.dump());
    // The ad's close button is not there: the script ends at that step.
    const E2E::RunResult run = Run({"--content", content.string()});
    EXPECT_NE(run.output.find("there is no object 'AdNetwork/Interstitial/bClose'"), std::string::npos) << run.output;
    const Json ad = ReadJson(dir.File("ad.json"));
    EXPECT_EQ(ad["state"], "Playing");
    EXPECT_TRUE(ad["sdk"]["adMediation"].empty());
    EXPECT_NE(ad["log"].dump().find("[Tessel][CONFIG][Ads] not init"), std::string::npos);
}

} // namespace
