#include "RunSupport.h"

#include <sstream>
#include <string>
#include <vector>

using E2E::ReadJson;
using E2E::RunHourglass;
using E2E::TempDir;
using Engine::Json;

namespace {

/// The screens' whole loop through the real executable, as tools/scripts/play-loop.json plays it on the second
/// course with ads that load and close at once: the offer, a bonus bought, the run won with it, the win screen,
/// home again with the bonus applied without asking, a run lost, the lose screen, and retry to a fresh offer. The
/// script's pictures are left out; its dumps go to the test's own folder.
class ScreensLoop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir;
        Json script = ReadJson(std::string(HD_SOURCE_DIR) + "/tools/scripts/play-loop.json");
        Json steps = Json::array();
        for (Json& step : script["steps"]) {
            if (step.contains("screenshot"))
                continue;
            if (step.contains("dump")) {
                std::string file = step["dump"];
                step["dump"] = dir->File(file.substr(file.rfind('/') + 1));
            }
            steps.push_back(step);
        }
        E2E::WriteText(dir->File("loop.json"), Json{{"steps", steps}}.dump());
        run = new E2E::RunResult(RunHourglass({"--data-dir", dir->File("data"), "--level", "2", "--seed", "6", "--ads",
                                               "watch", "--script", dir->File("loop.json")},
                                              *dir));
    }
    static void TearDownTestSuite() {
        delete run;
        delete dir;
    }
    static Json Dump(const std::string& name) { return ReadJson(dir->File(name + ".json")); }
    static std::vector<std::string> Shown(const Json& dump) {
        std::vector<std::string> shown;
        for (const Json& screen : dump["screens"])
            if (screen["shown"])
                shown.push_back(screen["name"]);
        return shown;
    }
    /// The ad network's events about the ads it showed: "rewarded displayed", "interstitial hidden", ...
    static std::vector<std::string> ShownAds(const Json& dump) {
        std::vector<std::string> shown;
        for (const std::string line : dump["sdk"]["adMediation"]) {
            std::istringstream words(line);
            std::string what, format, kind;
            words >> what >> format >> kind;
            if (what == "event" && (kind == "displayed" || kind == "rewardReceived" || kind == "hidden"))
                shown.push_back(format + " " + kind);
        }
        return shown;
    }
    static Json Pref(const Json& dump, const char* key) {
        return dump["prefs"].contains(key) ? dump["prefs"][key]["value"] : Json(nullptr);
    }

    static inline TempDir* dir = nullptr;
    static inline E2E::RunResult* run = nullptr;
};

TEST_F(ScreensLoop, EachStopShowsItsStateScreenBonusesAndStoredProgress) {
    ASSERT_EQ(run->exitCode, 0) << run->output;
    EXPECT_NE(run->output.find("states: Home → Playing → Win → Home → Playing → Lose → Home"), std::string::npos)
        << run->output;
    struct Stop {
        const char* dump;
        const char* state;
        const char* screen;
        std::vector<std::string> chosen;
        size_t offered; ///< cards the offer shows
        int level;
        Json unlock; ///< CHARACTERUNLOCK1, null while never written
    };
    const std::vector<std::string> shield{"Protection"};
    const Stop stops[] = {
        {"01-offer", "Home", "MenuHome", {}, 2, 2, nullptr},
        {"02-bought", "Home", "MenuHome", shield, 2, 2, nullptr},
        {"03-playing", "Playing", "MenuGame", shield, 0, 2, nullptr},
        {"04-win", "Win", "MenuWin", shield, 0, 3, 0.2f},
        {"07-home", "Home", "MenuHome", shield, 0, 3, 0.2f}, // the bonus serves its second level, unasked
        {"08-lose", "Lose", "MenuLose", shield, 0, 3, 0.2f},
        {"09-retry-home", "Home", "MenuHome", {}, 2, 3, 0.2f}, // the same level, and a new choice
    };
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.dump);
        const Json dump = Dump(s.dump);
        EXPECT_EQ(dump["state"], s.state);
        EXPECT_EQ(Shown(dump), std::vector<std::string>{s.screen});
        EXPECT_EQ(dump["bonuses"]["chosen"].get<std::vector<std::string>>(), s.chosen);
        EXPECT_EQ(dump["bonuses"]["offered"].size(), s.offered);
        EXPECT_EQ(Pref(dump, "LEVEL1"), s.level);
        if (s.unlock.is_null())
            EXPECT_TRUE(Pref(dump, "CHARACTERUNLOCK1").is_null());
        else
            EXPECT_FLOAT_EQ(Pref(dump, "CHARACTERUNLOCK1").get<float>(), s.unlock.get<float>());
    }
    EXPECT_EQ(Pref(Dump("04-win"), "COINS1"), 0) << "the win stores the run's coins, none on this course";
}

TEST_F(ScreensLoop, TheAdsAreTheBonusesRewardedAdAndTheRetrysInterstitial) {
    ASSERT_EQ(run->exitCode, 0) << run->output;
    const std::vector<std::string> bought{"rewarded displayed", "rewarded rewardReceived", "rewarded hidden"};
    EXPECT_EQ(ShownAds(Dump("02-bought")), bought);
    // Play, the win screen's exit and the second Play come within the pause since start-up: no interstitial.
    EXPECT_EQ(ShownAds(Dump("08-lose")), bought);
    std::vector<std::string> all = bought;
    all.insert(all.end(), {"interstitial displayed", "interstitial hidden"});
    EXPECT_EQ(ShownAds(Dump("09-retry-home")), all);
}

} // namespace
