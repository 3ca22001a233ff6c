/*
 * Drives games, ad events, pauses and quits through the hub or the analytics manager and checks
 * the session document that results, mostly as the JSON that reached the fake HTTP client. A pause
 * or a quit posts the current session and a resume opens a new one, so tests use pauses to cut the
 * event stream into documents. Nothing goes out before the first frame has run or once consent is
 * refused. The hub also filters game starts and finishes, which is why some tests call the manager
 * directly.
 */
#include "RemoteFixture.h"

using namespace Korvel::Tessel;

namespace {

class Analytics : public TestSupport::RemoteFixture {
public:
    /// The sessions posted so far, parsed.
    std::vector<Engine::Json> Posted() const {
        std::vector<Engine::Json> out;
        for (const auto& [id, r] : http.sent) {
            // Every request counts as a session post here, so one sent to another address fails
            // the test that reads the list.
            EXPECT_EQ(r.url, "http://service.test/v6/analytics/session");
            out.push_back(Engine::Json::parse(r.body));
        }
        return out;
    }
};

TEST_F(Analytics, GameBracketsAndEventsAsPosted) {
    struct Case {
        const char* name;
        std::function<void(Analytics&)> play;
        std::function<void(const Engine::Json& session)> check;
    };
    const Case cases[] = {
        {"start level 3, win",
         [](Analytics& t) {
             t.hub->OnGameStarted(3);
             t.Frames(30);
             t.hub->OnGameFinished(true);
         },
         [](const Engine::Json& s) {
             ASSERT_EQ(s["games"].size(), 1u);
             EXPECT_EQ(s["games"][0]["level"], 3);
             EXPECT_EQ(s["games"][0]["status"], "WIN");
             EXPECT_NEAR(s["games"][0]["playtime"].get<int>(), 500, 20);
             // A finished game no longer counts as started: nb_start covers only games whose
             // status is still START.
             EXPECT_EQ(s["nb_start"], 0);
             EXPECT_EQ(s["nb_win"], 1);
         }},
        {"start, start again",
         [](Analytics& t) {
             // Called on the manager directly, because the hub would not forward a second start
             // without a finish in between. The second start ends the first game's playtime at 6
             // frames, about 100 ms, but leaves its status at START.
             t.analytics->OnGameStarted(1);
             t.Frames(6);
             t.analytics->OnGameStarted(2);
         },
         [](const Engine::Json& s) {
             ASSERT_EQ(s["games"].size(), 2u);
             EXPECT_EQ(s["games"][0]["status"], "START");
             EXPECT_NEAR(s["games"][0]["playtime"].get<int>(), 100, 20);
             EXPECT_EQ(s["nb_start"], 2);
         }},
        {"two displays and a click",
         [](Analytics& t) {
             t.analytics->InterstitialShow();
             t.analytics->InterstitialShow();
             t.analytics->InterstitialClick();
         },
         [](const Engine::Json& s) {
             EXPECT_EQ(s["events"], (Engine::Json{{"interstitial_show", 2}, {"interstitial_click", 1}}));
             EXPECT_TRUE(s["games"].empty());
         }},
    };
    AddHub();
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        http.sent.clear();
        // All cases share one hub. Resuming after the previous case's pause opens a new session,
        // so no counts carry over, and clearing the sent requests leaves just this case's post to
        // find.
        scene.SetPaused(false);
        c.play(*this);
        scene.SetPaused(true);
        const std::vector<Engine::Json> posted = Posted();
        ASSERT_EQ(posted.size(), 1u);
        c.check(posted[0]["session"]);
    }
}

TEST_F(Analytics, APauseMidGamePostsTheDocumentAndAResumeOpensANewSession) {
    config->gameZoId = "game-1";
    AddHub();
    Frames(1);
    hub->OnGameStarted(1);
    Frames(12);
    scene.SetPaused(true);
    std::vector<Engine::Json> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    // Copied, as the list is replaced after the quit while the first session's key is still needed
    // for comparison.
    const Engine::Json doc = posted[0];
    std::vector<std::string> members;
    for (const auto& [key, value] : doc.items())
        members.push_back(key);
    // The vectors are compared element by element, so this fixes the order of the members as well
    // as their names.
    EXPECT_EQ(members,
              (std::vector<std::string>{"device_key", "device_platform", "device_advertising_id", "device_model",
                                        "device_os_version", "device_memory_size", "device_processor_count",
                                        "device_processor_frequency", "device_processor_type", "game_key",
                                        "game_version", "game_ab_testing", "session"}));
    EXPECT_EQ(doc["device_key"], "00000000-0000-4000-8000-000000000000");
    EXPECT_EQ(doc["device_advertising_id"], doc["device_key"]);
    EXPECT_EQ(doc["device_model"], "Test Device");
    EXPECT_EQ(doc["game_key"], "game-1");
    EXPECT_EQ(doc["game_version"], "1.2.0");
    const Engine::Json s = doc["session"];
    // The length of a UUID in text form, 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(s["key"].get<std::string>().size(), 36u);
    EXPECT_EQ(s["games"][0]["status"], "START");
    // 12 frames at 60 per second are 200 ms.
    EXPECT_NEAR(s["games"][0]["playtime"].get<int>(), 200, 20) << "measured to the pause";
    EXPECT_EQ(s["nb_start"], 1);
    EXPECT_EQ(s["fps"], 60);
    EXPECT_EQ(log.Count("[REQUEST][POST] http://service.test/v6/analytics/session = {"), 1);

    scene.SetPaused(false);
    analytics->RewardedShow();
    scene.Quit();
    posted = Posted();
    // The list was not cleared, so the second entry is the session opened by the resume. The game
    // left open at the pause belongs to the first session and does not reappear in it.
    ASSERT_EQ(posted.size(), 2u) << "posted again at quit";
    EXPECT_NE(posted[1]["session"]["key"], s["key"]);
    EXPECT_EQ(posted[1]["session"]["events"]["rewarded_show"], 1);
    EXPECT_TRUE(posted[1]["session"]["games"].empty());
}

TEST_F(Analytics, NothingIsPostedBeforeTheFirstRunOrAfterTheConsentWasRefused) {
    AddHub();
    scene.SetPaused(true);
    scene.SetPaused(false);
    EXPECT_TRUE(http.sent.empty()) << "a pause before the first run";

    Frames(1);
    // Refused after the session has begun, so consent has to be looked at when posting and not
    // just at the start.
    hub->dataManager()->SetGdprAnalytics(false);
    hub->OnGameStarted(1);
    scene.SetPaused(true);
    scene.Quit();
    EXPECT_TRUE(http.sent.empty());
    EXPECT_EQ(log.Count("[REQUEST][POST]"), 0);
}

TEST_F(Analytics, TheHubForwardsOneStartAndOneFinishPerGame) {
    AddHub();
    Frames(1);
    ASSERT_EQ(hub->analyticsManager(), analytics);
    // Builds the document anew on each call, so every check sees the state after the latest step.
    // A missing session reads as an empty one, and the size checks then fail cleanly.
    const auto session = [&] { return analytics->Document().session.value_or(SessionData{}); };

    // A game that analytics has open but the hub never started: the hub's finish must not close it.
    analytics->OnGameStarted(7);
    hub->OnGameFinished(true);
    ASSERT_EQ(session().games.size(), 1u);
    EXPECT_EQ(session().games[0].status, "START") << "a finish without a start is not forwarded";

    hub->OnGameStarted(3);
    hub->OnGameStarted(3);
    ASSERT_EQ(session().games.size(), 2u) << "a second start without a finish is not forwarded";
    hub->OnGameFinished(true);
    hub->OnGameStarted(4);
    hub->OnGameFinished(false);
    const SessionData s = session();
    // One game opened directly and two through the hub; the repeated start of level 3 added none.
    ASSERT_EQ(s.games.size(), 3u);
    EXPECT_EQ(s.games[1].level, 3);
    EXPECT_EQ(s.games[1].status, "WIN");
    EXPECT_EQ(s.games[2].level, 4);
    EXPECT_EQ(s.games[2].status, "LOSE");
    EXPECT_EQ(s.nb_win, 1);
    EXPECT_EQ(s.nb_lose, 1);
    // Only the two games the hub itself ran through are counted, not the one opened directly on
    // the manager.
    EXPECT_EQ(prefs.GetInt("ZO_PLAYER_GAME_COUNT"), 2);
}

TEST(AnalyticsFps, AverageRoundsHalvesToEven) {
    struct Case {
        int frames;
        float seconds;
        int fps;
    };
    // Halves go to the even neighbour: 59.5 and 60.5 both give 60, and 61.5 gives 62. Zero seconds
    // gives 0 instead of a division by zero.
    for (const Case& c : {Case{119, 2, 60}, Case{121, 2, 60}, Case{123, 2, 62}, Case{61, 1, 61}, Case{5, 0, 0}})
        EXPECT_EQ(AnalyticsManager::AverageFps(c.frames, c.seconds), c.fps) << c.frames << "/" << c.seconds;
}

TEST_F(Analytics, DebugSessionLogsEachChangeWhenOn) {
    // Set before the hub is built so that the opening of the session is logged too.
    AnalyticsManager::SHOW_DEBUG = true;
    AddHub();
    Frames(1);
    analytics->AddEvent("x");
    EXPECT_EQ(log.Count("DebugSession {"), 2) << "the session's start and the event";
}

} // namespace
