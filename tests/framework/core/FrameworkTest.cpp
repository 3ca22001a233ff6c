/*
 * Checks the framework's core: the hub and how it finds its services, the settings store and its
 * keys, the ads service without ad units, the configuration record with its import, and the
 * settings file. Hub tests build an object tree, activate it and then look at the hub, the log and
 * the raw preferences. Record and settings tests work on files or text and expect refused input to
 * come with an error naming its source. Much of the state is static, so tests keep or reset it
 * around their changes.
 */
#include "engine/platform/SqlitePreferenceStore.h"
#include "framework/ads/AdsManager.h"
#include "framework/core/FrameworkSettings.h"
#include "framework/core/SettingManager.h"
#include "framework/core/VibrationManager.h"
#include "framework/core/ZOConfig.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"
#include "framework/remote/ABTestingManager.h"
#include "framework/remote/AnalyticsManager.h"
#include "framework/remote/FBManager.h"
#include "framework/remote/MmpManager.h"
#include "framework/remote/RequestManager.h"
#include "support/GameFixture.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Korvel;
using namespace Korvel::Tessel;

namespace {

class Framework : public TestSupport::GameFixture {
public:
    // Builds the smallest hub these tests need, with a settings store and an ads service, and
    // activates it only when both children exist so that the hub can find them. If a hub is
    // already in place the new one destroys itself, so the returned pointer is only good for use
    // when this is the first hub.
    ZOManager* AddHub(const char* name = "Hub") {
        Engine::SceneObject* hub = scene.CreateObject(name);
        hub->SetActive(false);
        auto* manager = hub->AddComponent<ZOManager>();
        scene.CreateObject("Settings", hub)->AddComponent<ZODataManager>();
        scene.CreateObject("Ads", hub)->AddComponent<AdsManager>();
        hub->SetActive(true);
        return manager;
    }
};

TEST_F(Framework, HubCountsLaunchesOnceAndASecondHubRemovesItself) {
    ZOManager* hub = AddHub();
    EXPECT_EQ(ZOManager::instance.Get(), hub);
    EXPECT_TRUE(hub->Owner()->Persistent());
    EXPECT_TRUE(hub->dataManager() && hub->adsManager());
    // The key is stored exactly as written here, whereas keys that go through the settings store
    // end in "1", such as "VIBRATION1".
    EXPECT_EQ(prefs.GetInt("ZO_PLAYER_LAUNCH_COUNT"), 1) << "no prefix, no version";
    EXPECT_TRUE(hub->IsFirstTimeAppLaunched());
    EXPECT_EQ(log.Count("ZOManager : Initialize !"), 1);

    Engine::Handle<ZOManager> second(AddHub("Hub2"));
    EXPECT_FALSE(second) << "the second hub destroyed itself";
    EXPECT_EQ(ZOManager::instance.Get(), hub);
    // Still 1: the second hub gave way without counting a launch.
    EXPECT_EQ(prefs.GetInt("ZO_PLAYER_LAUNCH_COUNT"), 1);

    // The next launch.
    scene.Quit();
    // The process goes on, so the static hub reference and shared state are cleared by hand to
    // imitate a restart. The preferences stay, which is why the count below reaches 2.
    ZOManager::ResetInstance();
    BaseManager::ResetShared();
    Engine::Scene next;
    Engine::SceneObject* o = next.CreateObject("Hub");
    // This object is active and has no children to wait for, so the hub is created as soon as the
    // component is added.
    auto* again = o->AddComponent<ZOManager>();
    EXPECT_EQ(again->GetPlayerLaunchCount(), 2);
    EXPECT_FALSE(again->IsFirstTimeAppLaunched());
}

TEST_F(Framework, HubFindsEachServiceOnItsActiveObjects) {
    // A decoy outside the hub's tree, created first so that a search of the whole scene would be
    // likely to pick it up.
    scene.CreateObject("Elsewhere")->AddComponent<RequestManager>();
    Engine::SceneObject* o = scene.CreateObject("ZOManager");
    o->SetActive(false);
    auto* hub = o->AddComponent<ZOManager>();
    Engine::SceneObject* spare = scene.CreateObject("Spare", o);
    // Two more decoys sit on an inactive object placed ahead of the real services, so a search
    // that ignored activity would meet them first.
    spare->SetActive(false);
    spare->AddComponent<AnalyticsManager>();
    spare->AddComponent<VibrationManager>();
    auto* data = scene.CreateObject("ZODataManager", o)->AddComponent<ZODataManager>();
    auto* ab = scene.CreateObject("ABTestingManager", o)->AddComponent<ABTestingManager>();
    auto* ads = scene.CreateObject("AdsManager", o)->AddComponent<AdsManager>();
    auto* analytics = scene.CreateObject("AnalyticsManager", o)->AddComponent<AnalyticsManager>();
    auto* fb = scene.CreateObject("FBManager", o)->AddComponent<FBManager>();
    auto* mmp = scene.CreateObject("MmpManager", o)->AddComponent<MmpManager>();
    auto* requests = scene.CreateObject("RequestManager", o)->AddComponent<RequestManager>();
    // Puts the vibration service two levels down, which shows that the search goes deeper than the
    // hub's direct children.
    Engine::SceneObject* nested = scene.CreateObject("Haptics", o);
    auto* vibration = scene.CreateObject("VibrationManager", nested)->AddComponent<VibrationManager>();
    Engine::SceneObject* panelObject = scene.CreateObject("SettingManager", o);
    // The settings panel is the exception to the active-only rule: it stays inactive when the hub
    // is activated and must still be found.
    panelObject->SetActive(false);
    auto* panel = panelObject->AddComponent<SettingManager>();
    o->SetActive(true);

    EXPECT_EQ(hub->dataManager(), data);
    EXPECT_EQ(hub->abTestingManager(), ab);
    EXPECT_EQ(hub->adsManager(), ads);
    EXPECT_EQ(hub->analyticsManager(), analytics) << "not the one on the inactive object";
    EXPECT_EQ(hub->fbManager(), fb);
    EXPECT_EQ(hub->mmpManager(), mmp);
    EXPECT_EQ(hub->requestManager(), requests) << "not the one outside the hub";
    EXPECT_EQ(hub->vibrationManager(), vibration) << "not the one on the inactive object";
    EXPECT_EQ(hub->settingManager(), panel) << "the panel is found though it starts inactive";
    EXPECT_EQ(ZOBehaviour::ZOMANAGER.Get(), hub) << "the settings store runs the behaviour base's creation first";
    // The tree holds none of these: their fields stay null.
    EXPECT_EQ(hub->gdprManager(), nullptr);
    EXPECT_EQ(hub->i18nManager(), nullptr);
    EXPECT_EQ(hub->inAppManager(), nullptr);
    EXPECT_EQ(hub->noInternetManager(), nullptr);
    EXPECT_EQ(hub->pushNotificationManager(), nullptr);
    EXPECT_EQ(hub->rateManager(), nullptr);
    EXPECT_EQ(hub->soundManager(), nullptr);

    hub->SetVibrationManager(nullptr);
    // The setter accepts null and simply replaces the field; the hub doesn't search again on its
    // own.
    EXPECT_EQ(hub->vibrationManager(), nullptr);
    hub->SetVibrationManager(vibration);
    EXPECT_EQ(hub->vibrationManager(), vibration);

    // Without a cross-promotion box in the scene a service is never fully initialised, and each one created later
    // looks again; the hub it found stays.
    EXPECT_EQ(vibration->zoManager(), hub);
    EXPECT_EQ(vibration->crossPromo(), nullptr);
    EXPECT_FALSE(vibration->IsInit());
    // Created outside the hub's tree and after it, this service still gets the hub, but stays
    // uninitialised for want of the cross-promotion box.
    auto* late = scene.CreateObject("Late")->AddComponent<VibrationManager>();
    EXPECT_EQ(late->zoManager(), hub);
    EXPECT_FALSE(late->IsInit());
}

TEST_F(Framework, GameReportsAreBracketed) {
    ZOManager* hub = AddHub();
    // A finish without a start must leave no trace. Of the two starts that follow only the first
    // counts, giving 1; once the game is finished, the next start gives 2.
    hub->OnGameFinished(false);
    hub->OnGameStarted(1);
    hub->OnGameStarted(1);
    EXPECT_EQ(prefs.GetInt("ZO_PLAYER_GAME_COUNT"), 1);
    hub->OnGameFinished(true);
    EXPECT_FALSE(hub->HasGameStarted());
    hub->OnGameStarted(2);
    EXPECT_EQ(prefs.GetInt("ZO_PLAYER_GAME_COUNT"), 2);
}

TEST_F(Framework, SettingsStoreDefaultsTogglesAndFirstRunTime) {
    ZODataManager* s = AddHub()->dataManager();
    EXPECT_TRUE(s->GetVibration() && s->GetSoundEffect() && s->GetSoundMusic() && s->GetAdsShow());
    EXPECT_EQ(s->GetLanguage(), "EN");
    EXPECT_FALSE(s->HasLanguage());
    EXPECT_TRUE(s->GetGdprAds() && s->GetGdprAnalytics());
    EXPECT_EQ(s->GetInterstitialsNb() + s->GetRewardedsNb(), 0);
    const int stamp = prefs.GetInt("TIMESTAMP1");
    // The tolerance of 2 allows for the clock moving on between the hub's creation and this check.
    EXPECT_NEAR(stamp, ZODataManager::GetTimestamp(), 2);
    EXPECT_NEAR(s->GetDiffTimestamp(), 0, 2);

    // Written straight to the preferences, past the store. The getter reads 2 as off, and the
    // toggle works from that reading, so it stores 1.
    prefs.SetInt("VIBRATION1", 2);
    EXPECT_FALSE(s->GetVibration()) << "only 1 reads as on";
    s->ToggleVibration();
    EXPECT_EQ(prefs.GetInt("VIBRATION1"), 1);
    // Nothing was stored for music yet, so the toggle starts from the default of on and writes 0.
    s->ToggleSoundMusic();
    EXPECT_EQ(prefs.GetInt("SOUNDMUSIC1"), 0);
    s->BuyAdsShow();
    // Called twice to show that buying sets the value and doesn't flip it; a flip would bring the
    // ads back with 1.
    s->BuyAdsShow();
    EXPECT_EQ(prefs.GetInt("ADSSHOW1"), 0);
    EXPECT_FALSE(s->GetAdsShow());
    s->IncrementRewardedsNb();
    s->IncrementRewardedsNb();
    EXPECT_EQ(prefs.GetInt("REWARDEDS_NB1"), 2);
    s->SetGdprAds(false);
    EXPECT_EQ(prefs.GetInt("GDPR_ADS1"), 0);
}

TEST_F(Framework, NoAdUnitMeansEveryRequestAnswersAtOnce) {
    AdsManager* ads = AddHub()->adsManager();
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "[Tessel][CONFIG][Ads] not init"), 1);
    int ran = 0;
    // The result is false, yet the callback has already run when the call returns, so a game
    // waiting on it carries on without an ad.
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++ran; }, -1, false));
    EXPECT_EQ(ran, 1);
    // Starts as true so that the false below can only come from the callback having run with
    // false.
    bool rewarded = true;
    EXPECT_FALSE(ads->ShowRewarded([&](bool r) { rewarded = r; }));
    EXPECT_FALSE(rewarded);
    EXPECT_FALSE(ads->IsRewardBasedVideo());
}

TEST_F(Framework, InterstitialDelayComesFromTheConfigurationAndTrackingHasNoStatus) {
    ZOManager* hub = AddHub();
    AdsManager* ads = hub->adsManager();
    EXPECT_FLOAT_EQ(ads->GetInterstitialDelay(), 30) << "no configuration: the record's own value";
    // The configuration is attached after the services were created, so the 45 below shows that
    // the interval is looked up on each call and not cached at creation.
    hub->zoConfig = std::make_shared<ZOConfig>();
    hub->zoConfig->InterstitialInterval = 45;
    EXPECT_FLOAT_EQ(ads->GetInterstitialDelay(), 45);
    EXPECT_EQ(ads->GetAppTrackingStatus(), "");
}

TEST(Config, InAppsAndPartners) {
    TestSupport::ProcessState process;
    // Both objects are static and are changed below, so they are registered with the state helper
    // before the first change.
    process.Keep(ZOConfig::GDPRPRIVACIES);
    process.Keep(FrameworkSettings::Current());
    ZOConfig config;
    EXPECT_FALSE(config.HasInApps());
    // Consumables alone are enough to count as having in-app products, and so is a remove-ads
    // product alone; the list is cleared in between to test them apart.
    config.InAppConsumables = {"coins.100"};
    EXPECT_TRUE(config.HasInApps());
    config.InAppConsumables.clear();
    config.InAppRemoveAds = "remove.ads";
    EXPECT_TRUE(config.HasInApps());

    // Entry 2 is AppLovin. Its link is emptied first so that the address found at the end must
    // have been filled in by `GetGdprPrivacies`.
    ZOConfig::GDPRPRIVACIES[2].link.clear();
    FrameworkSettings::Current().privacyPages["AppLovin"] = "https://applovin.example.test/privacy";
    const auto& partners = config.GetGdprPrivacies();
    // Compares addresses, not contents: the caller gets the static table itself, so a change
    // through it is seen everywhere.
    EXPECT_EQ(&partners, &ZOConfig::GDPRPRIVACIES) << "one table for the whole run";
    ASSERT_EQ(partners.size(), 17u);
    std::vector<std::string> shown;
    // Only 4 of the 17 entries are marked for display, and they keep the table's order.
    for (const auto& p : partners)
        if (p.display)
            shown.push_back(p.label);
    EXPECT_EQ(shown, (std::vector<std::string>{"AppLovin", "Facebook", "GameAnalytics", "Tenjin"}));
    EXPECT_EQ(partners.front().label, "AdColony");
    EXPECT_EQ(partners.back().label, "Vungle");
    EXPECT_EQ(partners[2].link, "https://applovin.example.test/privacy") << "the address comes from the settings";
}

/// A record file in a folder of its own, removed afterwards.
class ConfigFile : public ::testing::Test {
public:
    ~ConfigFile() override { std::filesystem::remove_all(dir); }
    std::string Text(const std::string& name) const {
        std::ifstream in(dir / name);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const std::filesystem::path dir = [] {
        const auto d = std::filesystem::temp_directory_path() / ("hourglass-config-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
};

TEST_F(ConfigFile, WrittenRecordsReadBackOrderedAndReadable) {
    std::string error;
    const std::string content = std::string(HD_SOURCE_DIR) + "/content/Resources/ZOConfigData.json";
    const auto game = ZOConfig::Read(content, error);
    ASSERT_TRUE(game) << error;
    EXPECT_EQ(game->gameZoId, "hourglass-dash");
    EXPECT_TRUE(game->NotifAuthorizationBadge) << "absent members keep their value at construction";

    // Works on a copy, so the record that was read stays as it was.
    ZOConfig edited = *game;
    edited.NotificationsAuto = {{"daily", "Title", "Come back", 1440, true, true, false, true, 2}};
    edited.ABSamples = {"a", "b"};
    ASSERT_TRUE(edited.Write(dir / "ZOConfigData.json", error)) << error;
    const std::string text = Text("ZOConfigData.json");
    // `rfind` with start position 0 can only match at the beginning, so this is a prefix check. It
    // fixes the order of the first members and the indentation.
    EXPECT_EQ(text.rfind("{\n  \"gameZoId\": \"hourglass-dash\",\n  \"Vibration\": true,\n", 0), 0u) << text;
    // A float widened to double would print as 0.0500000007..., which is what this guards against.
    EXPECT_NE(text.find("\"ABPercent\": 0.05,"), std::string::npos) << "floats as written in the file: " << text;
    EXPECT_EQ(text.back(), '\n');
    const auto again = ZOConfig::Read(dir / "ZOConfigData.json", error);
    ASSERT_TRUE(again) << error;
    // Comparing the JSON forms covers all members that are written, so a new one is included
    // without changing this line.
    EXPECT_EQ(Engine::Json(*again), Engine::Json(edited));
    // Counts the folder's entries; the empty braces are the end iterator. It must run before the
    // broken file below is added.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "nothing left beside the record";

    // The temporary stream closes at the end of this statement, so the text is on disk before
    // `Read` opens it. The number of minutes is given as a string, and the error must lead to that
    // member by its path.
    std::ofstream(dir / "bad.json") << R"({"gameZoId": "g", "NotificationsAuto": [{"minutes": "soon"}]})";
    EXPECT_FALSE(ZOConfig::Read(dir / "bad.json", error));
    EXPECT_NE(error.find("bad.json: /NotificationsAuto"), std::string::npos) << error;
    EXPECT_NE(error.find("/minutes"), std::string::npos) << error;

    const auto parsed = ZOConfig::Parse(text, "ZOConfigData", error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(Engine::Json(*parsed), Engine::Json(edited)) << "the text reads as its file does";
    // A percentage no float holds would be written back as null, which the next read refuses.
    for (const char* broken : {R"({"ABVersion": 1e999})", R"({"ABVersion": 3e9})", R"({"ABPercent": 1e39})", "{"}) {
        // 1e999 is beyond a double, 3e9 is above 2147483647, the largest 32-bit signed integer,
        // 1e39 is above the float maximum of about 3.4e38, and the lone brace is cut-off JSON.
        EXPECT_FALSE(ZOConfig::Parse(broken, "ZOConfigData", error)) << broken;
        EXPECT_TRUE(error.starts_with("ZOConfigData: ")) << error;
    }
}

class ContentConfig : public TestSupport::GameFixture {
public:
    // Points the fixture at the content the game ships, so `Create` reads the real record.
    ContentConfig() : GameFixture(std::string(HD_SOURCE_DIR) + "/content/Resources") {}
};

TEST_F(ContentConfig, CreateLoadsTheRecordOfTheContentFolder) {
    const auto config = ZOConfig::Create();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->Path(), "ZOConfigData");
    EXPECT_EQ(config->gameZoId, "hourglass-dash");
    EXPECT_EQ(ZOConfig::Create(), config) << "one record while anything holds it";
}

/// The import on the in-process HTTP client, which answers every request at once with `http.autoReply`.
class ConfigImport : public TestSupport::GameFixture {
public:
    ConfigImport() {
        // Kept before they are overwritten, since both are static and other tests use them too.
        process.Keep(RequestManager::URL_PROD);
        process.Keep(RequestManager::DEV_MODE);
        RequestManager::URL_PROD = "http://service.test/v";
        // Development mode is on deliberately: the import has to use the production address
        // regardless.
        RequestManager::DEV_MODE = true;
        ZOConfig::APPLICATION_ID = "com.example.game";
        http.autoReply = Engine::FakeHttpClient::Ok(R"({"data": {"name": "Game", "facebook_app_id": "fb1"}})");
    }
    Engine::FakeHttpClient http;
    Engine::ScopedService<Engine::HttpClient> httpService{&http};
    ZOConfig config;
};

TEST_F(ConfigImport, AsksTheProductionServerForThisGameAndPackage) {
    std::string error;
    // The space and the slash test the escaping. They become %20 and %2F; a bare slash would split
    // the id into two path segments.
    config.gameZoId = "game 1/a";
    ASSERT_EQ(config.EditorImportConfig(error), ZOConfig::ImportResult::Imported) << error;
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].second.method, Engine::HttpRequest::Method::Get);
    // The configured address ends in "v" and the import appends a path starting with "6", which
    // together give "v6".
    EXPECT_EQ(http.sent[0].second.url, "http://service.test/v6/games/setting/game%201%2Fa/com.example.game")
        << "the production address even in development mode, each identifier one segment";
    EXPECT_EQ(config.FbAppId, "fb1");
    EXPECT_EQ(http.Reply(http.sent[0].first), nullptr) << "the reply is released";
    EXPECT_EQ(log.Count("[TESSEL] key not set"), 0);
}

TEST_F(ConfigImport, AnUnsetGameIdIsReportedAndOnlyAnEmptyOneStopsTheImport) {
    std::string error;
    // The id is still empty here, so the import stops before sending anything and leaves the
    // record unchanged.
    EXPECT_EQ(config.EditorImportConfig(error), ZOConfig::ImportResult::NoGameId);
    EXPECT_TRUE(http.sent.empty());
    EXPECT_EQ(config.Name, "");
    // This id is also logged as an unset key, but the import goes ahead. The error count of 2
    // below is one from this run and one from the run with the empty id.
    config.gameZoId = "8f3f33";
    EXPECT_EQ(config.EditorImportConfig(error), ZOConfig::ImportResult::Imported) << error;
    EXPECT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "[TESSEL] key not set"), 2);

    // Cleared after the log count was checked, so a further message from this run can't disturb
    // it. The error has to name the setting that is missing.
    RequestManager::URL_PROD.clear();
    EXPECT_EQ(config.EditorImportConfig(error), ZOConfig::ImportResult::Failed);
    EXPECT_NE(error.find("webServiceUrl"), std::string::npos) << error;
    EXPECT_EQ(http.sent.size(), 1u) << "nothing sent without an address";
}

TEST(Settings, SecretsComeFromTheSettingsFileAndAreValidated) {
    FrameworkSettings s;
    std::string error;
    ASSERT_TRUE(s.Load(std::string(HD_TEST_DATA) + "/config.json", error)) << error;
    EXPECT_EQ(s.adsSdkKey, "sdk-key-from-settings");
    EXPECT_EQ(s.PrivacyPage("AppLovin"), "https://applovin.example.test/privacy");
    // A partner without a page reads as an empty string, not as an error.
    EXPECT_EQ(s.PrivacyPage("Vungle"), "");
    EXPECT_EQ(s.dataPrivacyUrl, "https://maker.example.test/privacy");
    // One object takes all the refused files in turn, so the check of its privacy address at the
    // end would show a leftover from any of them.
    FrameworkSettings bad;
    EXPECT_FALSE(bad.Load(std::string(HD_TEST_DATA) + "/bad_url.json", error));
    EXPECT_NE(error.find("http:// or https://"), std::string::npos) << error;
    EXPECT_FALSE(bad.Load(std::string(HD_TEST_DATA) + "/bad_kind.json", error));
    EXPECT_NE(error.find("/adsSdkKey: expected a string"), std::string::npos) << error;
    EXPECT_FALSE(bad.Load(std::string(HD_TEST_DATA) + "/bad_privacy.json", error));
    EXPECT_NE(error.find("privacy-policy page must start with http:// or https://"), std::string::npos) << error;
    EXPECT_EQ(bad.dataPrivacyUrl, "") << "a refused file changes nothing";
    EXPECT_FALSE(bad.Load("/no/such/settings.json", error));
}

TEST(Settings, TextReadsAsTheFileWouldAndNamesItInErrors) {
    FrameworkSettings s;
    std::string error;
    ASSERT_TRUE(
        s.LoadText(R"({"adsSdkKey": "k", "privacyPages": {"Tenjin": "https://t.example.test"}})", "given.json", error))
        << error;
    EXPECT_EQ(s.adsSdkKey, "k");
    EXPECT_EQ(s.PrivacyPage("Tenjin"), "https://t.example.test");
    // In order: a number beyond a double where a string belongs, cut-off JSON, an address with the
    // wrong scheme, and an array where an object is expected.
    for (const char* text : {R"({"adsSdkKey": 1e999})", "{", R"({"webServiceUrl": "ftp://x"})", "[]"}) {
        // Copied from the loaded settings so that there is a value, "k", which a refused text
        // could wrongly overwrite or clear.
        FrameworkSettings refused = s;
        EXPECT_FALSE(refused.LoadText(text, "given.json", error)) << text;
        EXPECT_TRUE(error.starts_with("given.json: ")) << error;
        EXPECT_EQ(refused.adsSdkKey, "k") << "a refused text changes nothing";
    }
}

TEST(StoredKeys, ReadBackThroughSqliteUnderTheirExactNames) {
    const auto dir = std::filesystem::temp_directory_path() / ("hourglass-keys-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // This block closes the database before the command-line tool opens it. The preference
        // service is also withdrawn before the store goes, as it was declared later.
        Engine::SqlitePreferenceStore store(dir / "prefs.db");
        Engine::ScopedService<Engine::PreferenceStore> service(&store);
        Engine::Scene scene;
        // There is no fixture here, so what earlier tests left in the static state is cleared by
        // hand before the hub is created.
        ZOBehaviour::ResetRegistry();
        ZOManager::ResetInstance();
        BaseManager::ResetShared();
        Engine::SceneObject* hub = scene.CreateObject("Hub");
        hub->AddComponent<ZOManager>();
        auto* data = scene.CreateObject("Stores")->AddComponent<ADataManager>();
        // The store appends "1" to the name, so this is saved as "LEVEL1" and the next one as
        // "CHARACTERNinja1".
        data->SetInt("LEVEL", 3);
        data->SetInt(std::string("CHARACTER") + "Ninja", 1);
        scene.Quit();
        // Written out explicitly, after quitting the scene, so that what the services store on the
        // way out is included.
        store.Save();
        ZOManager::ResetInstance();
    }
    // Needs the `sqlite3` program on the path; a failing command ends the test at the next line.
    // Reading the file with a separate program checks the names as stored, without going through
    // the store's own code.
    const std::string cmd = "sqlite3 " + (dir / "prefs.db").string() + " .dump > " + (dir / "dump.sql").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(dir / "dump.sql");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The quotes are part of the search, so the whole key must match and not just a part of a
    // longer one.
    EXPECT_NE(text.find("'LEVEL1'"), std::string::npos) << text;
    EXPECT_NE(text.find("'CHARACTERNinja1'"), std::string::npos) << text;
    EXPECT_NE(text.find("'ZO_PLAYER_LAUNCH_COUNT'"), std::string::npos) << text;
    std::filesystem::remove_all(dir);
}

} // namespace
