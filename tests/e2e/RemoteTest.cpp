/*
 * Runs the game against a web service on the local machine, once with a server that answers and
 * once with an address where none does. The requests are checked from both ends: the posts that
 * the server received, and the list of requests with their replies in the game's dump. The
 * server's address reaches the game through a configuration file, which has to be written before
 * the run.
 */
#include "RunSupport.h"
#include "support/LoopbackServer.h"

namespace {

using E2E::ReadJson;
using E2E::RunHourglass;
using E2E::TempDir;

TEST(Remote, APlayedLevelIsPostedAtQuitAndTheDumpListsTheRequest) {
    TempDir dir;
    TestSupport::LoopbackServer server;
    // The address ends in /v while requests arrive under /v6/, so the game adds the rest straight
    // after it, without a slash.
    E2E::WriteText(dir.File("config.json"), R"({"webServiceUrl": ")" + server.Address() + R"(/v"})");
    E2E::WriteText(dir.File("play.json"), R"({"steps": [{"frame": 3, "tap": "Game/Canvas/MenuHome/bPlay"},
                                                          {"frame": 60, "quit": true}]})");
    const auto run = RunHourglass({"--config", dir.File("config.json"), "--script", dir.File("play.json"), "--data-dir",
                                   dir.File("data"), "--dump", dir.File("end.json")},
                                  dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const auto posts = server.Posts();
    ASSERT_EQ(posts.size(), 1u) << run.output;
    EXPECT_EQ(posts[0].path, "/v6/analytics/session");
    EXPECT_EQ(posts[0].contentType, "application/json");
    // With exceptions turned off, a body that is not JSON gives a discarded value, which the next
    // line reports along with the body.
    const auto doc = Engine::Json::parse(posts[0].body, nullptr, false);
    ASSERT_TRUE(doc.is_object()) << posts[0].body;
    EXPECT_EQ(doc["game_key"], "hourglass-dash");
    const auto& session = doc["session"];
    ASSERT_EQ(session["games"].size(), 1u);
    EXPECT_EQ(session["games"][0]["level"], 1);
    EXPECT_EQ(session["games"][0]["status"], "START") << "still playing at the quit";
    // From the tap at frame 3 to the quit at frame 60 there are 57 frames, 950 ms at 60 a second,
    // so the bound leaves room.
    EXPECT_GT(session["games"][0]["playtime"].get<int>(), 500);
    EXPECT_EQ(session["nb_start"], 1);
    EXPECT_EQ(session["fps"], 60);

    const auto dump = ReadJson(dir.File("end.json"));
    // Besides the session, the cross-promotion box asked for its ad once, at its first frame (which this server
    // does not know).
    ASSERT_EQ(dump["http"].size(), 2u);
    EXPECT_EQ(dump["http"][0]["method"], "GET");
    // rfind from position 0 can match only at the start, which makes this a prefix test; the query
    // after the question mark is left open.
    EXPECT_EQ(dump["http"][0]["url"].get<std::string>().rfind(server.Address() + "/v6/ads/request?", 0), 0u);
    EXPECT_EQ(dump["http"][1]["method"], "POST");
    EXPECT_EQ(dump["http"][1]["url"], server.Address() + "/v6/analytics/session");
    EXPECT_EQ(dump["http"][1]["reply"]["status"], 200);
    EXPECT_EQ(dump["http"][1]["reply"]["succeeded"], true);
    EXPECT_TRUE(dump["sdk"]["social"].empty()) << "no social app id in the configuration";
    EXPECT_EQ(dump["sdk"]["haptics"], Engine::Json::array()) << "nothing in a run asks for a haptic";
}

TEST(Remote, AServerThatIsDownCostsTheRunNothing) {
    TempDir dir;
    E2E::WriteText(dir.File("config.json"),
                   R"({"webServiceUrl": ")" + TestSupport::LoopbackServer::DeadAddress() + R"(/v"})");
    const auto run = RunHourglass({"--config", dir.File("config.json"), "--frames", "30", "--data-dir",
                                   dir.File("data"), "--dump", dir.File("end.json")},
                                  dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto dump = ReadJson(dir.File("end.json"));
    EXPECT_EQ(dump["frame"], 30);
    // Failed requests stay in the list, each with a reply that carries an error text.
    ASSERT_EQ(dump["http"].size(), 2u) << "the cross-promotion box's ad and the session";
    for (const auto& request : dump["http"]) {
        EXPECT_EQ(request["reply"]["succeeded"], false);
        EXPECT_FALSE(request["reply"]["error"].get<std::string>().empty());
    }
}

} // namespace
