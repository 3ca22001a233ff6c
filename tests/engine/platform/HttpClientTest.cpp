/*
 * Checks which addresses count as HTTP, how text is percent-encoded, and how the fake client
 * delivers replies. With the fake, a request is sent, answered by Respond and becomes readable
 * through Reply after a Poll, until Release gives it up.
 */
#include "engine/platform/HttpClient.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpAddresses, OnlyHttpAndHttpsWithAHostAndNoSpaces) {
    // The line-break case matters most: accepted, it would let an address add a header line of its
    // own to the request. Upper-case schemes are refused too.
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:8080/v6/x?&a=1", true},
        {"https://api.example.test/v", true},
        {"ftp://example.test/", false},
        {"file:///etc/passwd", false},
        {"http://", false},
        {"https:///path", false},
        {"http://a b/", false},
        {"http://host/\r\nX: 1", false},
        {"HTTP://example.test/", false},
        {"", false},
    };
    for (const auto& [url, ok] : cases)
        EXPECT_EQ(Engine::IsHttpAddress(url), ok) << url;
}

TEST(HttpAddresses, PercentEncodingKeepsOnlyTheUnreservedSet) {
    EXPECT_EQ(Engine::PercentEncode("1-control_v.2~"), "1-control_v.2~");
    EXPECT_EQ(Engine::PercentEncode("a&b=c#d e/?%"), "a%26b%3Dc%23d%20e%2F%3F%25");
    // Encoding works on bytes, so this one letter, two bytes in UTF-8, becomes two escapes.
    EXPECT_EQ(Engine::PercentEncode("é"), "%C3%A9");
}

TEST(FakeHttp, RepliesAreSeenAfterTheNextPollAndUnkeptOnesAreDropped) {
    Engine::FakeHttpClient http;
    const auto kept = http.Send({Engine::HttpRequest::Method::Get, "http://a.test/1", "", ""});
    // The final false asks for the reply not to be kept.
    const auto dropped = http.Send({Engine::HttpRequest::Method::Get, "http://a.test/2", "", ""}, false);
    const auto refused = http.Send({Engine::HttpRequest::Method::Get, "ftp://a.test/3", "", ""});
    EXPECT_EQ(http.InFlight(), 2u) << "the refused one finished at once";
    EXPECT_EQ(http.Reply(refused), nullptr) << "but is seen only after a poll";
    http.Respond(kept, Engine::FakeHttpClient::Ok("one"));
    http.Respond(dropped, Engine::FakeHttpClient::Ok("two"));
    EXPECT_EQ(http.Reply(kept), nullptr);
    http.Poll();
    ASSERT_NE(http.Reply(kept), nullptr);
    EXPECT_EQ(http.Reply(kept)->body, "one");
    EXPECT_EQ(http.Reply(dropped), nullptr);
    ASSERT_NE(http.Reply(refused), nullptr);
    EXPECT_FALSE(http.Reply(refused)->succeeded);
    EXPECT_EQ(http.sent.size(), 2u) << "a refused address never reaches the transport";

    http.Release(kept);
    EXPECT_EQ(http.Reply(kept), nullptr);
    ASSERT_EQ(http.History().size(), 3u);
    // Index 1 is the second request sent, although the refused one finished before it.
    EXPECT_EQ(http.History()[1].reply.body, "two") << "the history keeps every reply";
    EXPECT_EQ(http.InFlight(), 0u);
}

} // namespace
