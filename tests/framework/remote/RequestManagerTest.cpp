/*
 * Checks the request manager against a fake transport that records each request and holds it until
 * a test calls Respond. The cases follow a request from the building of its address, through the
 * send and its log line, to the frame that runs its callback or the end of the client. Tests that
 * change the service address do so before they add the hub, and a reply does not reach its
 * callback until a frame runs.
 */
#include "RemoteFixture.h"

using namespace Korvel::Tessel;
using Engine::FakeHttpClient;

namespace {

class Requests : public TestSupport::RemoteFixture {};

TEST_F(Requests, IdentificationQueryInOrderWithEachValueEscaped) {
    config->gameZoId = "game-1";
    AddHub();
    // Every pair starts with &, the first included, and the advertising id comes last with an
    // empty value, so a case can append the id or further pairs to this text.
    const std::string base = "http://service.test/v6/ads/request?&game_key=game-1&game_version=1.2.0"
                             "&game_ab_testing=&device_platform=2&device_key=00000000-0000-4000-8000-000000000000"
                             "&device_advertising_id=";
    struct Case {
        const char* storedAdId; // nullptr: none delivered yet
        const char* gameKey;
        const char* gets;
        std::string expected;
    };
    const Case cases[] = {
        {nullptr, "game-1", "&ads_game_id=7", base + "&ads_game_id=7"},
        // A value holding & or # must not add a pair or cut the query.
        {nullptr, "a&b=1#x", "",
         "http://service.test/v6/ads/request?&game_key=a%26b%3D1%23x&game_version=1.2.0&game_ab_testing="
         "&device_platform=2&device_key=00000000-0000-4000-8000-000000000000&device_advertising_id="},
        {"6f9619ff-8b86-4011-b42d-00c04fc964ff", "game-1", "", base + "6f9619ff-8b86-4011-b42d-00c04fc964ff"},
    };
    // The stored id stays in the hub from one case to the next, so the case that sets it has to
    // come last. The game key is changed after the hub is made, which shows that it is read for
    // each address.
    for (const Case& c : cases) {
        config->gameZoId = c.gameKey;
        if (c.storedAdId)
            hub->dataManager()->SetAdvertisingId(c.storedAdId);
        EXPECT_EQ(requests->GetUrl("ads/request", c.gets), c.expected);
    }
    EXPECT_EQ(RequestManager::GetUrlEmptyStatic("analytics/session"), "http://service.test/v6/analytics/session");
    RequestManager::DEV_MODE = true;
    EXPECT_EQ(requests->GetUrlEmpty("x"), "http://dev.test/v6/x");
    // The second argument asks for the production address even while DEV_MODE is on.
    EXPECT_EQ(RequestManager::GetUrlEmptyStatic("x", true), "http://service.test/v6/x");
}

TEST_F(Requests, AdvertisingIdIsAskedOnceAndStoredWhenNotEmpty) {
    advertising.answer = {"6f9619ff-8b86-4011-b42d-00c04fc964ff", false, ""};
    AddHub();
    EXPECT_EQ(advertising.Pending(), 0) << "asked at the first run, not at creation";
    Frames(1);
    EXPECT_EQ(advertising.Pending(), 1);
    // The question goes out in the first frame and the answer is stored by the end of the second,
    // so the id is still empty between them.
    EXPECT_EQ(requests->GetAdvertisingId(), "");
    Frames(1);
    EXPECT_EQ(requests->GetAdvertisingId(), "6f9619ff-8b86-4011-b42d-00c04fc964ff") << "whatever the tracking flag";
    EXPECT_EQ(prefs.GetString("ADVERTISING_ID1"), "6f9619ff-8b86-4011-b42d-00c04fc964ff");
    Frames(3);
    EXPECT_EQ(advertising.Pending(), 0) << "asked once";
}

TEST_F(Requests, LogLinesAndOnlyRequestsWithACallbackAreTracked) {
    AddHub();
    requests->SendGet("http://service.test/v6/a?&x=1");
    requests->SendPost("http://service.test/v6/b", R"({"k":1})");
    EXPECT_EQ(log.Count("[REQUEST][GET] http://service.test/v6/a?&x=1"), 1);
    EXPECT_EQ(log.Count(R"([REQUEST][POST] http://service.test/v6/b = {"k":1})"), 1);
    EXPECT_EQ(requests->Tracked(), 0u);
    ASSERT_EQ(http.sent.size(), 2u);
    const Engine::HttpRequest& post = http.sent[1].second;
    EXPECT_EQ(post.method, Engine::HttpRequest::Method::Post);
    EXPECT_EQ(post.contentType, "application/json");
    EXPECT_EQ(post.body, R"({"k":1})");
    // Neither send gave a callback, so no one waits for this reply; it still takes the request out
    // of flight, from 2 to 1.
    http.Respond(http.sent[1].first, FakeHttpClient::Ok("{}"));
    Frames(2);
    EXPECT_EQ(http.InFlight(), 1u) << "the GET is still out; the POST's reply was dropped";
}

TEST_F(Requests, OneFinishedRequestIsDeliveredPerFrameInSendingOrder) {
    AddHub();
    Frames(1);
    std::vector<std::string> got;
    // `path` is captured by value because the loop variable has ended by the time a callback runs.
    for (const char* path : {"one", "two", "three"})
        requests->SendGet(RequestManager::GetUrlEmptyStatic(path),
                          [&got, path](const std::optional<std::string>& json) {
                              got.push_back(std::string(path) + "=" + json.value_or("null"));
                          });
    EXPECT_EQ(requests->Tracked(), 3u);
    const std::vector<Engine::HttpClient::RequestId> ids = http.Waiting();
    // Replies come in as three, one, two, yet the callbacks run as one, two, three, so the order
    // of sending decides when several are finished.
    http.Respond(ids[2], FakeHttpClient::Ok("3"));
    http.Respond(ids[0], FakeHttpClient::Ok("1"));
    Engine::HttpReply error;
    error.status = 500;
    error.error = "HTTP 500";
    http.Respond(ids[1], error);
    EXPECT_TRUE(got.empty()) << "nothing within the call that answered";
    Frame();
    EXPECT_EQ(got, (std::vector<std::string>{"one=1"}));
    Frame();
    EXPECT_EQ(got, (std::vector<std::string>{"one=1", "two=null"}));
    Frame();
    EXPECT_EQ(got, (std::vector<std::string>{"one=1", "two=null", "three=3"}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "[REQUEST][HttpRequest][ERROR] http://service.test/v6/two HTTP 500"),
              1);
    EXPECT_EQ(log.Count("][ERROR]"), 1);
    EXPECT_EQ(requests->Tracked(), 0u);
}

TEST_F(Requests, AnAddressThatIsNotHttpFailsThroughTheCallbackOnALaterFrame) {
    RequestManager::URL_PROD = "file:///etc/v";
    AddHub();
    int calls = 0;
    // Starts with a value, so that finding it empty proves the callback assigned it.
    std::optional<std::string> got = "unset";
    requests->SendGet(requests->GetUrl("x"), [&](const std::optional<std::string>& json) {
        ++calls;
        got = json;
    });
    EXPECT_EQ(calls, 0);
    Frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got.has_value());
    EXPECT_EQ(log.Count("[ERROR] file:///etc/v6/x"), 1);
    EXPECT_EQ(log.Count("[REQUEST][GET]"), 0) << "no request line for what is never sent";
    EXPECT_TRUE(http.sent.empty()) << "never handed to the transport";
}

TEST_F(Requests, WithoutAWebServiceAddressAPostWithNoCallbackLogsOneLineAndIsNotSent) {
    // With both addresses empty only the version and the path are left, which gives the 6/session
    // in the log line.
    RequestManager::URL_PROD = "";
    RequestManager::URL_DEV = "";
    AddHub();
    requests->SendPost(requests->GetUrlEmpty("session"), "{}");
    Frames(2);
    EXPECT_EQ(log.Count("[REQUEST] not sent, no http or https address: 6/session"), 1);
    EXPECT_EQ(log.Count("[REQUEST][POST]"), 0);
    EXPECT_EQ(log.Count("[REQUEST]"), 1);
    EXPECT_TRUE(http.sent.empty());
}

TEST_F(Requests, ACallbackNeverOutlivesTheClient) {
    AddHub();
    bool called = false;
    requests->SendGet("http://service.test/v6/x", [&](const std::optional<std::string>&) { called = true; });
    // The id is taken before the client goes, so that a late reply can still be offered for the
    // stopped request.
    const auto id = http.Waiting().at(0);
    scene.DestroyImmediate(requests->Owner());
    http.Respond(id, FakeHttpClient::Ok("{}"));
    Frames(2);
    EXPECT_FALSE(called);
    EXPECT_EQ(http.InFlight(), 0u) << "the request was stopped with its client";
}

} // namespace
