/*
 * Checks that plain structs are turned into JSON text and back through the members named in
 * ENGINE_JSON_RECORD. The records nest three deep, with a map and a vector inside, so that order,
 * defaults and error paths are tried below the top level as well. Reading reports failure through
 * a bool and an error text, and the tests hold it to leaving the target unchanged when it fails.
 * The last tests cover text that is not UTF-8 and reading from files.
 */
#include "engine/platform/JsonRecord.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace Records {

// The initial values double as the defaults for members a document leaves out.
struct Game {
    int level = 1;
    float score = 0;
    std::string status = "START";
    int playtime = 0;
};
// The macro's list sets which members are written and in what order; keep it in step with the
// struct when a member is added.
ENGINE_JSON_RECORD(Game, level, score, status, playtime)

struct Session {
    std::string key;
    int nb_start = 0;
    // A std::map is written sorted by key, whatever the order of insertion.
    std::map<std::string, int> events;
    std::vector<Game> games;
};
ENGINE_JSON_RECORD(Session, key, nb_start, events, games)

// Members deliberately not in alphabetical order: the document keeps declaration order.
struct Document {
    std::string device_key;
    // Not zero, so that a test can tell the default from a plain zeroed int.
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
    // Inserted in reverse alphabetical order, yet "interstitial_show" comes first in the expected
    // text.
    doc.session.events = {{"rewarded_show", 1}, {"interstitial_show", 2}};
    // Filled by position: level 3, score 1.5, status and playtime. 1.5 is exact in binary, so its
    // text has no rounding digits.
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
    // Array elements start from Game's own defaults: the first gives only a level and keeps
    // "START", the second gives only a status and keeps level 1.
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
        // Part of the error, not the whole text.
        const char* error;
    };
    // The paths name members but no array index. In the syntax error, "oops" follows two spaces on
    // the third line, hence column 3. 4294967298 is 2^32 + 2: cut to 32 bits it would become 2, a
    // believable platform, so the range must be checked before converting.
    const Case cases[] = {
        {R"({"device_platform":"two"})", "/device_platform: type must be number"},
        {R"({"session":{"games":[{"status":5}]}})", "/session/games/status: type must be string"},
        {R"({"session":[]})", "/session: expected an object, not array"},
        {R"([1,2])", "expected an object, not array"},
        {"{\n  \"device_key\": \"k\",\n  oops\n}", "line 3, column 3"},
        {"", "parse error"},
        // Numbers the library reads but no member can hold: refused, never converted.
        {R"({"device_key":"k","device_platform":1e999})", "number overflow"},
        {R"({"device_platform":2147483648.0})", "/device_platform: 2147483648.0 is out of range for an integer"},
        {R"({"device_platform":-1e300})", "/device_platform: -1e+300 is out of range for an integer"},
        {R"({"device_platform":4294967298})", "/device_platform: 4294967298 is out of range for an integer"},
        {R"({"session":{"events":{"a":1e10}}})", "/session/events: 10000000000.0 is out of range for an integer"},
        {R"({"session":{"games":[{"level":-3e9}]}})", "/session/games/level: -3000000000.0 is out of range"},
        {R"({"session":{"games":[{"score":1e39}]}})", "/session/games/score: 1e+39 is out of range for a float"},
    };
    for (const Case& c : cases) {
        Records::Document doc;
        // Some of the texts hold a valid device_key ahead of their fault, so a reader that filled
        // members as it went would overwrite this.
        doc.device_key = "unchanged";
        std::string error;
        EXPECT_FALSE(Engine::FromJsonText(c.text, doc, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
        EXPECT_EQ(doc.device_key, "unchanged");
    }
}

TEST(JsonRecord, IntegersAtTheEdgesOfTheirRangeReadAndArraysOfThemAreCheckedToo) {
    Records::Game game;
    std::string error;
    // The second number is written with a fraction point but is whole and exactly the lowest int,
    // so it is accepted.
    ASSERT_TRUE(Engine::FromJsonText(R"({"level":2147483647,"playtime":-2147483648.0})", game, error)) << error;
    EXPECT_EQ(game.level, 2147483647);
    // Written as a subtraction because 2147483648 doesn't fit an int, and the minus sign is not
    // part of the literal.
    EXPECT_EQ(game.playtime, -2147483647 - 1);
    // Just inside the range of a float, which ends near 3.403e38.
    ASSERT_TRUE(Engine::FromJsonText(R"({"score":-3.4e38})", game, error)) << error;
    EXPECT_FLOAT_EQ(game.score, -3.4e38f);
    std::vector<int> values{7};
    // The first element is fine and the second is not; the vector must still hold its old 7, not a
    // half-read array.
    EXPECT_FALSE(Engine::FromJsonText("[1, 2.5e15]", values, error));
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    EXPECT_EQ(values, std::vector<int>{7});
    std::vector<unsigned> counts;
    // For an unsigned element the range is 0 to 4294967295: -1 is refused, not wrapped round, and
    // the upper end is read.
    EXPECT_FALSE(Engine::FromJsonText("[-1]", counts, error));
    EXPECT_TRUE(Engine::FromJsonText("[4294967295]", counts, error)) << error;
}

TEST(JsonRecord, TextThatIsNotUtf8IsWrittenWithoutFailing) {
    // The byte FF can't occur in UTF-8. It is replaced by U+FFFD, the three bytes EF BF BD, and
    // the text around it stays.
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
    // A double ends near 1.8e308, so this is well-formed JSON that still can't be held.
    const auto huge = folder.Write("huge.json", R"({"a":1e400})");
    EXPECT_FALSE(Engine::ReadJsonFile(huge, json, error)) << "a number too large for a double is refused";
    EXPECT_TRUE(error.starts_with(huge.string() + ": not valid JSON (number overflow")) << error;
    // Never written, so opening it fails; the error must name it all the same.
    EXPECT_FALSE(Engine::ReadJsonFile(folder.path / "none.json", json, error));
    EXPECT_NE(error.find("none.json"), std::string::npos);
}

} // namespace
