/*
 * Sends requests through the request manager over a curl client to a loopback server, then checks
 * what reaches the callback, the log and the server. Each test adds the hub and runs a frame
 * before it sends. FramesUntil then alternates a poll of curl with a scene frame, because a reply
 * must pass through both before its callback runs.
 */
#include "RemoteFixture.h"
#include "engine/platform/CurlHttpClient.h"
#include "support/LoopbackServer.h"

#include <chrono>
#include <thread>

using namespace Korvel::Tessel;

namespace {

/// The request client on curl against a real server on loopback, with short limits so that the time-outs come
/// quickly; frames run throughout, as in the game.
class RequestFaults : public TestSupport::RemoteFixture {
public:
    // The manager puts its version number straight after this prefix, so analytics/session is
    // asked for as /v6/analytics/session.
    RequestFaults() { RequestManager::URL_PROD = server.Address() + "/v"; }

    /// Runs frames until `done` or 5 s of real time.
    void FramesUntil(const bool& done) {
        // `done` is a reference, so the loop sees the callback set it; a steady clock keeps the
        // deadline fixed if the system time changes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            curl.Poll();
            scene.Frame(frameTime);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Members are destroyed in reverse order: the service entry goes before the client it points
    // to, and the client before the server it talks to.
    TestSupport::LoopbackServer server;
    Engine::CurlHttpClient curl{Engine::HttpLimits{2.0, 1.0, 1024 * 1024}};
    Engine::ScopedService<Engine::HttpClient> curlService{&curl};
};

TEST_F(RequestFaults, EachFaultEndsInAnEmptyCallbackAndOneLineWhileFramesRun) {
    struct Case {
        std::string url;
        bool replies;      // the callback gets a body
        const char* error; // part of the one error line
    };
    // The texts "imed out" and "onnect" leave out the first letter, so they match with a capital
    // or without.
    const Case cases[] = {
        {server.Address() + "/v6/ok", true, nullptr},
        {server.Address() + "/v6/malformed", true, nullptr}, // the content is the caller's to judge
        {server.Address() + "/v6/500", false, "HTTP 500"},
        {server.Address() + "/v6/never", false, "imed out"},
        {server.Address() + "/v6/trickle", false, "imed out"},
        {server.Address() + "/v6/big", false, "larger than 1048576 bytes"},
        {TestSupport::LoopbackServer::DeadAddress() + "/v6/ok", false, "onnect"},
        {"ftp://127.0.0.1/v6/ok", false, "not an http or https address"},
        {"file:///etc/passwd", false, "not an http or https address"},
    };
    AddHub();
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        log.Sink().Clear();
        bool done = false;
        std::optional<std::string> got;
        requests->SendGet(c.url, [&](const std::optional<std::string>& json) {
            done = true;
            got = json;
        });
        EXPECT_FALSE(done) << "never inside the send";
        FramesUntil(done);
        ASSERT_TRUE(done);
        EXPECT_EQ(got.has_value(), c.replies);
        EXPECT_EQ(log.Count("][ERROR]"), c.replies ? 0 : 1);
        if (c.error) {
            EXPECT_EQ(log.Count(std::string("[REQUEST][HttpRequest][ERROR] ") + c.url + " "), 1);
            EXPECT_EQ(log.Count(c.error), 1) << log.Lines().back().text;
        }
    }
    EXPECT_EQ(curl.InFlight(), 0u);
}

TEST_F(RequestFaults, APostArrivesAsJsonAndTheFramesNeverWaitForIt) {
    AddHub();
    Frames(1);
    bool done = false;
    // An empty callback leaves `done` false, so a failed post runs to the deadline and fails the
    // assertion below.
    requests->SendPost(RequestManager::GetUrlEmptyStatic("analytics/session"), R"({"é":1})",
                       [&](const std::optional<std::string>& json) { done = json.has_value(); });
    FramesUntil(done);
    ASSERT_TRUE(done);
    const auto posts = server.Posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, "/v6/analytics/session");
    EXPECT_EQ(posts[0].contentType, "application/json");
    EXPECT_EQ(posts[0].body, R"({"é":1})");
}

TEST_F(RequestFaults, RequestsStillOutAtTheEndAreDroppedCleanly) {
    AddHub();
    Frames(1);
    for (int i = 0; i < 3; ++i)
        requests->SendGet(server.Address() + "/v6/never", [](const std::optional<std::string>&) {});
    requests->SendGet(server.Address() + "/v6/never");
    Frames(3);
    // Three requests with a callback and one without make 4; destroying the client's object stops
    // the three and leaves 1.
    EXPECT_EQ(curl.InFlight(), 4u);
    scene.DestroyImmediate(requests->Owner());
    EXPECT_EQ(curl.InFlight(), 1u) << "the client's own requests stop with it; the one without a callback runs on";
    EXPECT_FALSE(curl.Drain(0.05));
}

} // namespace
