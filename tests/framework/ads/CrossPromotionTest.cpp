/*
 * Checks the cross-promotion box: how it asks the web service for an ad, prepares the ad's video,
 * appears, reports displays and clicks, and opens the store page. Two clocks are at work. Requests
 * are held by an in-process client until the test answers them, so retry times are measured
 * exactly in game time, while the video is really fetched over loopback and decoded, which takes
 * real time and needs RunUntil. A typical test calls Build(), runs a frame so that the first
 * request goes out, answers it with LoadAd(), and then shows, clicks or hides the box.
 */
#include "engine/media/VideoPlayer.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/UiRect.h"
#include "framework/ads/Ads.h"
#include "framework/ads/InAppManager.h"
#include "framework/ads/UtilsAds.h"
#include "support/LoopbackServer.h"
#include "tests/framework/remote/RemoteFixture.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

using namespace Korvel::Tessel;

namespace {

// Used in two ways: its bytes are served as the advertised video, and the bare path serves as an
// address the box has to refuse.
const std::string PROMO_CLIP = std::string(HD_SOURCE_DIR) + "/tests/engine/media/data/clip.mp4";

// Reads the bytes unchanged, hence the binary mode. A file that cannot be opened gives an empty
// string and no error, which would show up later as a video that never prepares.
std::string ReadClip() {
    std::ifstream in(PROMO_CLIP, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Opens nothing, and notes how many requests had been sent when it was asked to open each address.
class OrderedUrlOpener final : public Engine::UrlOpener {
public:
    explicit OrderedUrlOpener(const Engine::FakeHttpClient& http) : _http(http) {}
    std::vector<std::pair<std::string, size_t>> opened;

protected:
    bool Launch(const std::string& url) override {
        // The number of requests sent so far dates the opening against the reports, which is how
        // the click test proves their order.
        opened.emplace_back(url, _http.sent.size());
        return true;
    }

private:
    const Engine::FakeHttpClient& _http;
};

/// The remote services with the purchase service and the cross-promotion box under the hub: the web service is
/// the in-process client, which the test answers; the advertised game's video is the test clip, served on
/// loopback.
class CrossPromotion : public TestSupport::RemoteFixture {
public:
    CrossPromotion() {
        config->gameZoId = "hourglass-test";
        // The purchase notifications in the tests are compared with this product; any other
        // identifier must leave the box alone.
        config->InAppRemoveAds = "com.example.noads";
        server.Route("/tower.mp4", 200, ReadClip());
    }

    // The box's object stays inactive until the player, the button and the texts are wired, so it
    // never starts with half of its references. The constructor's settings can still be changed
    // before this call.
    void Build() {
        AddHub();
        Engine::SceneObject* hubObject = hub->Owner();
        purchases = scene.CreateObject("InAppManager", hubObject)->AddComponent<InAppManager>();
        hub->SetInAppManager(purchases);
        Engine::SceneObject* o = scene.CreateObject("Ads", hubObject);
        o->SetActive(false);
        utils = o->AddComponent<UtilsAds>();
        player = o->AddComponent<Engine::VideoPlayer>();
        box = o->AddComponent<Ads>();
        Engine::SceneObject* boxButton = scene.CreateObject("button", o);
        boxButton->AddComponent<Engine::UiRect>();
        box->button.Reset(boxButton->AddComponent<Engine::Button>());
        box->view.Reset(scene.CreateObject("view", boxButton)->AddComponent<Engine::RawImage>());
        box->nameGame.Reset(scene.CreateObject("nameGame", boxButton)->AddComponent<Engine::Text>());
        box->utilsAds.Reset(utils);
        box->videoPlayer.Reset(player);
        o->SetActive(true);
    }

    std::string Video() const { return server.Address() + "/tower.mp4"; }
    // The key holds an "&" on purpose: in the reports it must come out as "tower%26k", otherwise
    // it would split the query in two.
    static std::string AdReply(const std::string& video, const std::string& link = "https://store.example/tower") {
        return Engine::JsonText(Engine::Json{{"data",
                                              {{"game_key", "tower&k"},
                                               {"game_id", 12},
                                               {"video_id", 34},
                                               {"device_id", 56},
                                               {"link", link},
                                               {"video", video},
                                               {"name", "Tumble Tower"}}}});
    }

    /// The GETs sent for "ads/" + `action`, oldest first.
    std::vector<std::string> AdUrls(const std::string& action) const {
        // The "?" in the pattern ends the action's name, so "click" cannot match a longer action
        // that begins with it.
        std::vector<std::string> urls;
        for (const auto& [id, r] : http.sent)
            if (r.url.find("/v6/ads/" + action + "?") != std::string::npos)
                urls.push_back(r.url);
        return urls;
    }
    /// The ad request that waits for an answer; 0 when none does.
    Engine::HttpClient::RequestId WaitingAdRequest() const {
        // Other services under the hub may have requests waiting too, so each waiting id is looked
        // up among the sent requests and accepted only if its address is the ad request's.
        for (const Engine::HttpClient::RequestId id : http.Waiting())
            for (const auto& [sentId, r] : http.sent)
                if (sentId == id && r.url.find("/v6/ads/request?") != std::string::npos)
                    return id;
        return 0;
    }
    /// Answers the ad request that waits; fails the test when none does.
    void AnswerAdRequest(Engine::HttpReply reply) {
        if (const Engine::HttpClient::RequestId id = WaitingAdRequest())
            http.Respond(id, std::move(reply));
        else
            ADD_FAILURE() << "no ad request waits for an answer";
    }
    // A reply with a server error and no body, as the client would hand it over.
    static Engine::HttpReply Failed() {
        Engine::HttpReply reply;
        reply.status = 500;
        reply.error = "HTTP 500";
        return reply;
    }

    /// Runs frames until `done` holds, with a little real time between them for the video's decoder; false after
    /// 10 s of real time.
    template <class Done> bool RunUntil(Done done) {
        // The limit is in real time, since the decoder works in real time while frames only move
        // the game clock. The 1 ms sleep keeps the loop from running through game time far ahead
        // of the video. The condition is tested before the first frame, so if it already holds no
        // frame runs.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frame();
        }
        return true;
    }
    /// An ad with the test clip delivered, and its video prepared.
    void LoadAd(const std::string& link = "https://store.example/tower") {
        // The frame after the answer lets the box take the ad in. A failed ASSERT here leaves only
        // this function, so the calling test carries on and fails at its own checks.
        AnswerAdRequest(Engine::FakeHttpClient::Ok(AdReply(Video(), link)));
        Frame();
        ASSERT_TRUE(box->ad);
        ASSERT_TRUE(RunUntil([&] { return player->IsPrepared(); }));
    }
    /// The four pairs that name the test ad, as its reports carry them.
    static constexpr const char* AD_PAIRS = "&ads_game_key=tower%26k&ads_game_id=12&ads_device_id=56&ads_video_id=34";

    TestSupport::LoopbackServer server;
    // Keeps a reference to the client, which belongs to the base class and is therefore built
    // before this member and destroyed after it.
    OrderedUrlOpener browser{http};
    Engine::ScopedService<Engine::UrlOpener> browserService{&browser};
    InAppManager* purchases = nullptr;
    UtilsAds* utils = nullptr;
    Engine::VideoPlayer* player = nullptr;
    Ads* box = nullptr;
};

// The length is compared first: with a tail longer than the text, the unsigned subtraction would
// wrap round to a huge position.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(CrossPromotion, WithoutAGameIdentifierTheBoxNeverAsksNeverLoadsAndNeverShows) {
    config->gameZoId = "";
    Build();
    Frame();
    box->Show();
    // Long enough for two retry periods of 5 s, so a box that merely started late would be caught
    // as well.
    RunFor(12);
    EXPECT_TRUE(AdUrls("request").empty());
    EXPECT_FALSE(box->ad);
    EXPECT_FALSE(box->IsShown());
    // Hiding is done by position: the button is parked far to the left, not deactivated.
    EXPECT_EQ(box->button->Owner()->LocalPosition().x, -Ads::OUT_OF_SIGHT);
    EXPECT_EQ(player->GetState(), Engine::VideoPlayer::State::Stopped);
}

TEST_F(CrossPromotion, TheBoxWaitsOutOfSightAndAsksOnceWithTheIdentificationQueryAlone) {
    Build();
    EXPECT_EQ(box->button->Owner()->LocalPosition(), (Engine::Vec3{-Ads::OUT_OF_SIGHT, 0, 0})) << "from creation";
    EXPECT_EQ(BaseManager::CROSSPROMO.Get(), box);
    Frame();
    const auto asked = AdUrls("request");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], requests->GetUrl("ads/request")) << "no ad yet, so no further pairs";
    // Longer than the 5 s retry time. The retry is counted from an answer, not from the request,
    // so an unanswered request must not be repeated.
    RunFor(6);
    EXPECT_EQ(AdUrls("request").size(), 1u) << "no second request while the first waits";
}

TEST_F(CrossPromotion, AnAnswerWithoutAPlayableAdIsAskedAgainFiveSecondsLaterEveryTime) {
    Build();
    Frame();
    struct Case {
        const char* name;
        Engine::HttpReply reply;
    };
    // Each reply fails at a later stage than the one before: the transfer, the parsing, the
    // envelope, the ad's fields, and last a well-formed ad whose video is a path on disk.
    const Case cases[] = {
        {"HTTP error", Failed()},
        {"not JSON", Engine::FakeHttpClient::Ok("<html>busy</html>")},
        {"no ad in the envelope", Engine::FakeHttpClient::Ok(R"({"data": null})")},
        {"an ad of the wrong shape", Engine::FakeHttpClient::Ok(R"({"data": {"game_id": "twelve"}})")},
        {"a video that is no web address", Engine::FakeHttpClient::Ok(AdReply(PROMO_CLIP))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every pass needs a waiting request to answer. The first comes from Build() and the frame
        // after it, each later one from the retry that the pass before waited for.
        const size_t before = AdUrls("request").size();
        AnswerAdRequest(c.reply);
        Frame();
        const double answered = scene.GetTime().PreciseSeconds();
        EXPECT_FALSE(box->ad);
        // Gives up after 10 s of game time, so a retry that never comes fails the count below and
        // does not loop forever.
        while (AdUrls("request").size() == before && scene.GetTime().PreciseSeconds() < answered + 10)
            Frame();
        EXPECT_EQ(AdUrls("request").size(), before + 1);
        // Requests leave on frame boundaries, so the measured time may be off by a frame; one and
        // a half frames covers that and rounding.
        EXPECT_NEAR(scene.GetTime().PreciseSeconds() - answered, Ads::RETRY_SECONDS, 1.5 * frameTime);
    }
    EXPECT_EQ(player->GetState(), Engine::VideoPlayer::State::Stopped) << "no video was ever handed to the player";
}

TEST_F(CrossPromotion, AnAdWhoseVideoCannotBePlayedIsDroppedAndAnotherAskedFor) {
    Build();
    Frame();
    // The server has no route for this address. It is a proper web address, so the ad is accepted
    // first and dropped only when the player fails to open it.
    AnswerAdRequest(Engine::FakeHttpClient::Ok(AdReply(server.Address() + "/gone.mp4")));
    Frame();
    ASSERT_TRUE(box->ad);
    // Asked for while the ad is still there. The wish has to survive the dropped ad, which the
    // last check confirms with the next one.
    box->Show();
    ASSERT_TRUE(RunUntil([&] { return !box->ad; }));
    EXPECT_EQ(log.Count("[VideoPlayer] cannot play"), 1);
    RunFor(Ads::RETRY_SECONDS + 0.1);
    EXPECT_EQ(AdUrls("request").size(), 2u);
    EXPECT_FALSE(box->IsShown());
    LoadAd();
    Frame();
    EXPECT_TRUE(box->IsShown()) << "the Show asked for before still holds";
}

TEST_F(CrossPromotion, ShownBeforeItsVideoIsReadyTheBoxAppearsOnTheFirstFrameItIs) {
    Build();
    Frame();
    AnswerAdRequest(Engine::FakeHttpClient::Ok(AdReply(Video())));
    Frame();
    ASSERT_TRUE(box->ad);
    EXPECT_EQ(box->nameGame->text, "Tumble Tower");
    EXPECT_EQ(player->url, Video());
    box->Show();
    bool appearedEarly = false;
    // Stops once the box is shown and the video has left the Preparing state. A frame in which the
    // box is up while the video still prepares sets appearedEarly, and the flag stays set, so
    // later frames cannot hide it.
    ASSERT_TRUE(RunUntil([&] {
        const bool ready = player->GetState() != Engine::VideoPlayer::State::Preparing;
        appearedEarly = appearedEarly || (box->IsShown() && !ready);
        return box->IsShown() == ready && ready;
    })) << "shown exactly from the frame its video was ready";
    EXPECT_FALSE(appearedEarly);
    EXPECT_TRUE(player->IsPlaying());
    ASSERT_NE(player->texture(), nullptr);
    // The view must draw the player's own texture; a box that appeared without it would be an
    // empty frame.
    EXPECT_EQ(box->view->texture, player->texture());
    const auto displays = AdUrls("display");
    // Exactly one display report, although several frames may have passed since Show().
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_TRUE(EndsWith(displays[0], AD_PAIRS)) << displays[0];
    EXPECT_EQ(box->button->Owner()->GetComponent<Engine::UiRect>()->AnchoredPosition(), (Engine::Vec2{0, 0}));
}

TEST_F(CrossPromotion, AClickReportsTheAdsFourIdentifiersThenOpensItsStorePage) {
    Build();
    Frame();
    LoadAd();
    // The video is prepared by now, so only the missing Show() can be keeping the box away.
    Frames(10);
    EXPECT_FALSE(box->IsShown()) << "a ready ad waits until someone shows it";
    box->Show();
    Frame();
    ASSERT_TRUE(box->IsShown());
    ASSERT_TRUE(box->button->Click());
    const auto clicks = AdUrls("click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], requests->GetUrl("ads/click", AD_PAIRS));
    ASSERT_EQ(browser.opened.size(), 1u);
    EXPECT_EQ(browser.opened[0].first, "https://store.example/tower");
    EXPECT_EQ(http.sent.back().second.url, clicks[0]);
    // The click report is the last request sent, and the opener noted the count when it was
    // called. Had the page opened first, the noted count would be one lower than the total.
    EXPECT_EQ(browser.opened[0].second, http.sent.size()) << "the report went out before the page opened";
}

TEST_F(CrossPromotion, TheAdRemovalPurchaseHidesTheBoxAndAfterItShowDoesNothing) {
    Build();
    Frame();
    LoadAd();
    box->Show();
    Frame();
    ASSERT_TRUE(box->IsShown());
    purchases->onPurchased.Invoke("com.example.coins");
    EXPECT_TRUE(box->IsShown()) << "another product leaves the box";

    // The ad manager stores the removal when it hears of the purchase; the box hides and fetches its next ad.
    hub->dataManager()->BuyAdsShow();
    purchases->onPurchased.Invoke("com.example.noads");
    EXPECT_FALSE(box->IsShown());
    // The first request and the one made when the box hid. The box still fetches its next ad after
    // the purchase; it just never shows it.
    EXPECT_EQ(AdUrls("request").size(), 2u);
    LoadAd();
    const size_t displays = AdUrls("display").size();
    box->Show();
    // The ad is loaded and its video ready, so 30 frames are ample for a box that ignored the
    // purchase to appear and report a display.
    Frames(30);
    EXPECT_FALSE(box->IsShown());
    EXPECT_EQ(AdUrls("display").size(), displays);
}

TEST_F(CrossPromotion, OnlyWebAddressesFromTheServiceArePlayedOrOpened) {
    Build();
    Frame();
    struct Case {
        std::string video, link;
        bool played, opened;
    };
    const std::string web = Video();
    // The video's address decides whether the ad is taken at all, so a refused video never gets as
    // far as its link and both flags are false. The link is judged only on the click: with a good
    // video and a link that is not http or https, the ad plays but opens nothing.
    const Case cases[] = {
        {web, "https://store.example/tower", true, true},
        {web, "http://store.example/tower", true, true},
        {PROMO_CLIP, "https://store.example/tower", false, false},
        {"file://" + PROMO_CLIP, "https://store.example/tower", false, false},
        {"ftp://cdn.example/tower.mp4", "https://store.example/tower", false, false},
        {"", "https://store.example/tower", false, false},
        {web, "javascript:alert(1)", true, false},
        {web, "market://details?id=com.example.tower", true, false},
        {web, "/etc/passwd", true, false},
        {web, "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("video '" + c.video + "', link '" + c.link + "'");
        // After a refused ad the next request comes only when the retry time is over, after a
        // hidden box it is already there; waiting for it covers both.
        ASSERT_TRUE(RunUntil([&] { return WaitingAdRequest() != 0; })) << "an ad request waits";
        // The log and the list of opened pages grow over all cases, so each case compares with the
        // counts taken just before it.
        const int ignored = log.Count("[Ads] ad ignored");
        const int links = log.Count("[Ads] link ignored");
        const size_t opened = browser.opened.size();
        AnswerAdRequest(Engine::FakeHttpClient::Ok(AdReply(c.video, c.link)));
        Frame();
        EXPECT_EQ(static_cast<bool>(box->ad), c.played);
        EXPECT_EQ(log.Count("[Ads] ad ignored"), ignored + (c.played ? 0 : 1));
        if (!c.played) {
            // A refused address must not even reach the player, which would otherwise try to open
            // it.
            EXPECT_NE(player->url, c.video);
            continue;
        }
        box->Show();
        ASSERT_TRUE(RunUntil([&] { return box->IsShown(); }));
        ASSERT_TRUE(box->button->Click());
        EXPECT_EQ(browser.opened.size(), opened + (c.opened ? 1 : 0));
        EXPECT_EQ(log.Count("[Ads] link ignored"), links + (c.opened ? 0 : 1));
        box->Hide(); // which asks for the next ad
    }
}

} // namespace
