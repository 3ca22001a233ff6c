/*
 * Runs the real executable with --import-config against a web server on loopback and checks the
 * exit code, the message and the record file it leaves. Each row of a table gives the server's
 * answer and either the members expected in the rewritten record or nothing, which means that the
 * record must stay as it was. The cases share no files: each has its own folder, server, settings
 * and copy of the record.
 */
#include "BuildInfo.h"
#include "RunSupport.h"
#include "support/LoopbackServer.h"

#include <optional>

namespace {

using E2E::ReadJson;
using E2E::RunHourglass;
using E2E::TempDir;

constexpr const char* FULL = R"({"data": {"key": "k1", "name": "Hourglass Dash", "android_key": "ak1",
    "ios_key": "1234567890", "facebook_app_id": "fb-42", "admob_android_app_id": "ca-app-a",
    "admob_ios_app_id": "ca-app-i", "applovin": {"adunits": {
        "ios": {"interstitial": "ios-int", "rewarded": "ios-rew", "banner": "ios-ban"},
        "android": {"interstitial": "and-int", "rewarded": "and-rew", "banner": "and-ban"}}},
    "mmps": {"adjust": {"active": true, "app_token": "adj-token"}, "tenjin": {"active": true}}}})";
// Has usable members besides the empty name, so the test shows that the name alone decides whether
// anything is written.
constexpr const char* UNNAMED = R"({"data": {"name": "", "facebook_app_id": "fb-42",
    "mmps": {"adjust": {"active": true, "app_token": "adj-token"}}}})";
// The token is still there although "active" is false; the record must then get an empty token,
// not this one.
constexpr const char* ADJUST_OFF = R"({"data": {"name": "Hourglass Dash", "facebook_app_id": "fb-42",
    "mmps": {"adjust": {"active": false, "app_token": "adj-token"}, "tenjin": {"active": false}}}})";

// Reads through stream buffer iterators, which keep white space, so that the comparison sees every
// space and line break. A file that cannot be opened gives an empty string.
std::string Text(const std::string& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ConfigImport, RewritesACopyOfTheRecordAsTheServiceAnswersAndRefusesWhatItCannotRead) {
    // Picks the address written to the settings: the running server, one where nothing answers, or
    // an empty one. The status and the body of a case matter just for Up.
    enum class Server { Up, Down, NotSet };
    struct Case {
        const char* name;
        Server server;
        int status;
        const char* body;
        int exitCode;
        const char* says;
        /// The members expected in the rewritten file; none when the file must stay as it was, byte for byte.
        std::optional<Engine::Json> expected;
    };
    // In the full reply's list, gameZoId, SoundMusic and InterstitialInterval are not in the
    // service's answer. They check that an import keeps the members the service says nothing
    // about.
    const Case cases[] = {
        {"full reply", Server::Up, 200, FULL, 0, "Imported the settings of \"Hourglass Dash\"",
         Engine::Json{{"gameZoId", "hourglass-dash"},
                      {"SoundMusic", true},
                      {"InterstitialInterval", 30.0},
                      {"Name", "Hourglass Dash"},
                      {"FbAppId", "fb-42"},
                      {"appleId", "1234567890"},
                      {"MmpAdjust", true},
                      {"MmpAdjustAppToken", "adj-token"},
                      {"MmpTenjin", true},
                      {"AdMobAndroidAppId", "ca-app-a"},
                      {"AdMobIosAppId", "ca-app-i"},
                      {"IosInterstitial", "ios-int"},
                      {"IosRewarded", "ios-rew"},
                      {"IosBanner", "ios-ban"},
                      {"AndroidInterstitial", "and-int"},
                      {"AndroidRewarded", "and-rew"},
                      {"AndroidBanner", "and-ban"}}},
        {"empty name", Server::Up, 200, UNNAMED, 0, "no settings for \"hourglass-dash\"", std::nullopt},
        {"adjust inactive", Server::Up, 200, ADJUST_OFF, 0, "Imported",
         Engine::Json{{"Name", "Hourglass Dash"},
                      {"FbAppId", "fb-42"},
                      {"MmpAdjust", false},
                      {"MmpAdjustAppToken", ""},
                      {"MmpTenjin", false},
                      {"AndroidInterstitial", ""}}},
        {"malformed reply", Server::Up, 200, R"({"data": {"name": "Hourglass Dash", "ios_key": )", 1,
         "the reply is not the game's settings", std::nullopt},
        {"member of the wrong kind", Server::Up, 200, R"({"data": {"name": "Dash", "mmps": {"adjust": 1}}})", 1,
         "/data/mmps/adjust", std::nullopt},
        {"server error", Server::Up, 500, "", 1, "HTTP 500", std::nullopt},
        {"server down", Server::Down, 0, "", 1, "is unchanged", std::nullopt},
        {"no address", Server::NotSet, 0, "", 1, "webServiceUrl", std::nullopt},
    };
    // The record in the source tree is only read; the executable works on the copies made from it
    // below.
    const std::string original = Text(std::string(HD_SOURCE_DIR) + "/content/Resources/ZOConfigData.json");
    // The address in the settings ends in "/v" and the program adds the rest from "6" on, so "/v"
    // and "6/games/setting/..." together make this path.
    const std::string path = std::string("/v6/games/setting/hourglass-dash/") + BuildInfo::APP_ID;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        TestSupport::LoopbackServer server;
        server.Route(path, c.status, c.body);
        const std::string address = c.server == Server::Up     ? server.Address() + "/v"
                                    : c.server == Server::Down ? TestSupport::LoopbackServer::DeadAddress() + "/v"
                                                               : "";
        E2E::WriteText(dir.File("settings.json"), R"({"webServiceUrl": ")" + address + R"("})");
        const std::string record = dir.File("ZOConfigData.json");
        E2E::WriteText(record, original);

        const auto run =
            RunHourglass({"--import-config", "--config", dir.File("settings.json"), "--config-data", record}, dir);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        if (c.server == Server::Up) {
            // Exactly one request is expected, also after HTTP 500: a failed import is not tried
            // again.
            EXPECT_EQ(server.Gets(), std::vector<std::string>{path});
        }
        // Checked before the cases part ways, so it holds for failed imports as well as for good
        // ones.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path))
            EXPECT_NE(entry.path().extension(), ".tmp") << "a temporary file was left behind";

        if (!c.expected) {
            EXPECT_EQ(Text(record), original) << "the record is untouched";
            continue;
        }
        const std::string text = Text(record);
        // rfind with position 0 matches only at the start of the text, so gameZoId must come
        // first, indented by two spaces.
        EXPECT_EQ(text.rfind("{\n  \"gameZoId\": \"hourglass-dash\",\n", 0), 0u) << "ordered and indented: " << text;
        const Engine::Json written = ReadJson(record);
        // Must hold before the loop, since value() throws on anything but an object.
        ASSERT_TRUE(written.is_object()) << text;
        // Only the listed members are compared. One missing from the file reads as null and fails
        // its line instead of throwing.
        for (const auto& [member, value] : c.expected->items())
            EXPECT_EQ(written.value(member, Engine::Json()), value) << member;
    }
}

} // namespace
