#include "engine/platform/JsonRecord.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace Records {

struct Game {
    int level = 1;
    float score = 0;
    std::string status = "START";
    int playtime = 0;
};
ENGINE_JSON_RECORD(Game, level, score, status, playtime)

struct Session {
    std::string key;
    int nb_start = 0;
    std::map<std::string, int> events;
    std::vector<Game> games;
};
ENGINE_JSON_RECORD(Session, key, nb_start, events, games)

// Members deliberately not in alphabetical order: the document keeps declaration order.
struct Document {
    std::string device_key;
    int device_platform = 2;
    std::string game_version;
    Session session;
};
ENGINE_JSON_RECORD(Document, device_key, device_platform, game_version, session)

} // namespace Records

namespace {

TEST(JsonRecord, WritesMembersInDeclarationOrderAsCompactText) {
    Records::Document doc;
    doc.device_key = "k";
    doc.game_version = "1.0";
    doc.session.key = "s";
    doc.session.events = {{"rewarded_show", 1}, {"interstitial_show", 2}};
    doc.session.games = {{3, 1.5f, "WIN", 1200}};
    EXPECT_EQ(Engine::ToJsonText(doc),
              R"({"device_key":"k","device_platform":2,"game_version":"1.0","session":{"key":"s","nb_start":0,)"
              R"("events":{"interstitial_show":2,"rewarded_show":1},)"
              R"("games":[{"level":3,"score":1.5,"status":"WIN","playtime":1200}]}})");
    EXPECT_EQ(Engine::ToJsonText(std::vector<Records::Game>{}), "[]");
}

TEST(JsonRecord, ReadsBackMissingMembersTakeDefaultsUnknownOnesAreIgnored) {
    Records::Document doc;
    std::string error;
    ASSERT_TRUE(
        Engine::FromJsonText(R"({"session":{"games":[{"level":7},{"status":"LOSE"}]},"extra":[1]})", doc, error))
        << error;
    EXPECT_EQ(doc.device_platform, 2);
    ASSERT_EQ(doc.session.games.size(), 2u);
    EXPECT_EQ(doc.session.games[0].level, 7);
    EXPECT_EQ(doc.session.games[0].status, "START");
    EXPECT_EQ(doc.session.games[1].level, 1);
    EXPECT_EQ(doc.session.games[1].status, "LOSE");

    std::vector<Records::Game> games;
    ASSERT_TRUE(Engine::FromJsonText("[]", games, error));
    EXPECT_TRUE(games.empty());
}

TEST(JsonRecord, ReportsWhereADocumentDoesNotFitAndLeavesTheRecordAlone) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"device_platform":"two"})", "/device_platform: type must be number"},
        {R"({"session":{"games":[{"status":5}]}})", "/session/games/status: type must be string"},
        {R"({"session":[]})", "/session: expected an object, not array"},
        {R"([1,2])", "expected an object, not array"},
        {"{\n  \"device_key\": \"k\",\n  oops\n}", "line 3, column 3"},
        {"", "parse error"},
    };
    for (const Case& c : cases) {
        Records::Document doc;
        doc.device_key = "unchanged";
        std::string error;
        EXPECT_FALSE(Engine::FromJsonText(c.text, doc, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
        EXPECT_EQ(doc.device_key, "unchanged");
    }
}

TEST(JsonRecord, TextThatIsNotUtf8IsWrittenWithoutFailing) {
    const std::string text = Engine::JsonText(Engine::Json{{"name", std::string("bad \xff byte")}});
    EXPECT_EQ(text, "{\"name\":\"bad \xEF\xBF\xBD byte\"}");
}

TEST(JsonRecord, ReadJsonFileNamesTheFileInItsErrors) {
    TestSupport::TempFolder folder;
    const auto good = folder.Write("good.json", R"({"a":1})");
    const auto bad = folder.Write("bad.json", R"({"a":)");
    Engine::Json json;
    std::string error;
    ASSERT_TRUE(Engine::ReadJsonFile(good, json, error));
    EXPECT_EQ(json["a"], 1);
    EXPECT_FALSE(Engine::ReadJsonFile(bad, json, error));
    EXPECT_TRUE(error.starts_with(bad.string() + ": ")) << error;
    EXPECT_FALSE(Engine::ReadJsonFile(folder.path / "none.json", json, error));
    EXPECT_NE(error.find("none.json"), std::string::npos);
}

} // namespace
