/*
 * Runs the simulated ad network through start-up, loading, showing and closing, and checks the
 * events it delivers and the screens it draws. The fixture attaches the network to a scene that
 * polls it every frame, so a call takes effect when frames are run after it. Events are collected
 * as text in one list, which lets a test compare a whole ad's life, order included.
 * Settings::Instant removes the delays for most tests; the tests about time set the few durations
 * they need. The last test reads settings from JSON and needs no scene.
 */
#include "engine/sdk/SimulatedAdNetwork.h"

#include "engine/sdk/SimulatedAdScreens.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "support/UiFixture.h"

#include <algorithm>
#include <string>
#include <vector>

using Engine::SimulatedAdNetwork;
using Format = Engine::AdMediationSdk::Format;
using Kind = Engine::AdMediationSdk::EventKind;

namespace {

constexpr const char* UNIT = "unit-a";

/// The network drawn in a reference-sized scene that polls it each frame (1/60 s of real time), started with a
/// key, with every event it delivers recorded as "format kind".
class Network : public TestSupport::UiFixture {
public:
    // Subscribes before the network is started, so failures of calls made too early are heard as
    // well.
    explicit Network(SimulatedAdNetwork::Settings s = SimulatedAdNetwork::Settings::Instant()) : network(s) {
        network.Attach(scene);
        network.SubscribeEvents([this](const Engine::AdMediationSdk::Event& e) {
            heard.push_back(std::string(ToString(e.format)) + " " + ToString(e.kind));
        });
    }
    // One frame is enough with instant settings. With the default delays the network would not be
    // initialised yet and the assertion would fail.
    void Start() {
        network.SetSdkKey("key");
        network.InitializeSdk();
        Frames(1);
        ASSERT_TRUE(network.IsInitialized());
    }
    /// A loaded ad of `format` on the screen.
    void ShowOne(Format format) {
        // The frame after the load makes the ad ready, and showing comes only then; the frame
        // after the show delivers its displayed or displayFailed event and draws it.
        format == Format::Rewarded ? network.LoadRewardedAd(UNIT) : network.LoadInterstitial(UNIT);
        Frames(1);
        format == Format::Rewarded ? network.ShowRewardedAd(UNIT) : network.ShowInterstitial(UNIT);
        Frames(1);
    }
    /// Taps the centre of the drawn object at `path`, as a finger or a script's tap does.
    bool TapObject(const std::string& path) {
        // False means there was nothing visible to tap. True means only that the tap was sent, so
        // tests still check the events for its effect.
        const Engine::SceneObject* o = scene.Find(path);
        if (!o || !o->ActiveInHierarchy())
            return false;
        // Corners 0 and 2 lie diagonally opposite, so their mean is the centre.
        const auto c = o->GetComponent<Engine::UiRect>()->Corners();
        Tap({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
        Frames(1);
        return true;
    }

    SimulatedAdNetwork network;
    std::vector<std::string> heard;
};

TEST_F(Network, StartsOnlyWithAKeyAndCallsBeforeItHasStartedFail) {
    network.LoadInterstitial(UNIT);
    // Without a key this only logs an error. The load before it fails with an event instead of
    // waiting for a later start.
    network.InitializeSdk();
    Frames(3);
    EXPECT_FALSE(network.IsInitialized());
    EXPECT_EQ(heard, std::vector<std::string>{"interstitial loadFailed"});
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "started without an SDK key"), 1);

    std::vector<Engine::AdMediationSdk::ConsentState> delivered;
    network.SubscribeInitialized([&](const auto& c) { delivered.push_back(c.consentState); });
    network.settings.consent = Engine::AdMediationSdk::ConsentState::Applies;
    network.SetSdkKey("a-secret-key");
    // Starting twice must still tell the subscribers once, with the consent state set above.
    network.InitializeSdk();
    network.InitializeSdk();
    Frames(2);
    EXPECT_EQ(delivered, std::vector{Engine::AdMediationSdk::ConsentState::Applies}) << "once";
    // The log may say that a key was set but must not contain the key itself.
    for (const std::string& line : network.Log())
        EXPECT_EQ(line.find("a-secret-key"), std::string::npos) << line;
}

// Default settings instead of instant ones, so start-up and loads have their delays.
class NetworkWithDelays : public Network {
public:
    NetworkWithDelays() : Network(SimulatedAdNetwork::Settings{}) {}
};

TEST_F(NetworkWithDelays, StartUpAndLoadsTakeRealTime) {
    network.SetSdkKey("key");
    network.InitializeSdk();
    // Start-up must end between 0.2 s and about 0.4 s.
    RunFor(0.2);
    EXPECT_FALSE(network.IsInitialized());
    RunFor(0.2);
    ASSERT_TRUE(network.IsInitialized());
    network.LoadInterstitial(UNIT);
    RunFor(0.7);
    EXPECT_FALSE(network.IsInterstitialReady(UNIT)) << "a load takes 1 s, give or take a quarter";
    // 0.7 + 0.6 = 1.3 s after the call, past the longest load of 1.25 s; the first check, at 0.7
    // s, was before the shortest of 0.75 s.
    RunFor(0.6);
    EXPECT_TRUE(network.IsInterstitialReady(UNIT));
    EXPECT_EQ(heard, std::vector<std::string>{"interstitial loaded"});
}

TEST_F(Network, TheSameSeedDrawsTheSameOutcomes) {
    // Half the loads fail: which ones depends on the seed only.
    const auto outcomes = [&](uint64_t seed) {
        // Not attached to the scene, so it moves on only at the Poll calls here and the frames of
        // the fixture cannot disturb its draws.
        SimulatedAdNetwork other(SimulatedAdNetwork::Settings::Instant());
        other.Reseed(seed);
        other.settings.loadFailRate = 0.5;
        other.SetSdkKey("key");
        other.InitializeSdk();
        other.Poll();
        std::string drawn;
        for (int i = 0; i < 24; ++i) {
            other.LoadRewardedAd(UNIT);
            other.Poll();
            drawn += other.IsRewardedAdReady(UNIT) ? 'L' : '-';
            // Empties the slot after each round. A loaded ad left there would make the next round
            // read as loaded even if its own load had failed.
            other.Stock(Format::Rewarded, false);
        }
        return drawn;
    };
    const std::string first = outcomes(7);
    EXPECT_EQ(outcomes(7), first);
    // Guards against a seed that is ignored. The seeds are fixed, so the result is the same on
    // each run.
    EXPECT_NE(outcomes(8), first);
    EXPECT_NE(first.find('L'), std::string::npos);
    EXPECT_NE(first.find('-'), std::string::npos);
}

TEST_F(Network, AFullScreenAdEndsAsItsViewerAndItsRatesSay) {
    struct Case {
        const char* name;
        Format format;
        // Rates of 0 and 1 make the outcome certain, so these cases do not depend on the seed.
        double displayFail, earlyClose;
        SimulatedAdNetwork::Viewer viewer;
        double wait; ///< seconds of real time before the player closes it
        bool finish; ///< the ad is run to its end before that
        std::vector<std::string> events;
    };
    using V = SimulatedAdNetwork::Viewer;
    const std::vector<std::string> watched{"rewarded loaded", "rewarded displayed", "rewarded rewardReceived",
                                           "rewarded hidden"};
    const std::vector<std::string> early{"rewarded loaded", "rewarded displayed", "rewarded hidden"};
    // The rewarded ad lasts 10 s: 9.5 s is too soon for the reward and 10.1 s is past it. With an
    // early-close rate of 1 the ad ends without a reward although the player never earned one, and
    // the impatient viewer gets none even when the ad is finished by hand.
    const Case cases[] = {
        {"display fails",
         Format::Interstitial,
         1,
         0,
         V::Player,
         0,
         false,
         {"interstitial loaded", "interstitial displayFailed"}},
        {"interstitial closed",
         Format::Interstitial,
         0,
         0,
         V::Player,
         0,
         false,
         {"interstitial loaded", "interstitial displayed", "interstitial hidden"}},
        {"rewarded watched to its end", Format::Rewarded, 0, 0, V::Player, 0, true, watched},
        {"rewarded closed before its end", Format::Rewarded, 0, 0, V::Player, 9.5, false, early},
        {"the viewer leaves early", Format::Rewarded, 0, 1, V::Player, 8.1, false, early},
        {"a watching viewer", Format::Rewarded, 0, 0, V::Watch, 10.1, false, watched},
        {"an impatient viewer", Format::Rewarded, 0, 0, V::Early, 0, true, early},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        // One network serves all the cases, so the settings go back to instant before each; the
        // case's own values must be set after this line.
        network.settings = SimulatedAdNetwork::Settings::Instant();
        network.settings.rewardedSeconds = 10;
        network.settings.displayFailRate = c.displayFail;
        network.settings.earlyCloseRate = c.earlyClose;
        network.settings.viewer = c.viewer;
        ShowOne(c.format);
        RunFor(c.wait);
        if (c.finish)
            network.Finish();
        // Called in every case, also when the ad never appeared or its viewer has already left; it
        // must then add no second hidden event.
        network.Close();
        Frames(1);
        EXPECT_EQ(heard, c.events);
        EXPECT_FALSE(network.Showing());
        EXPECT_FALSE(network.IsRewardedAdReady(UNIT) || network.IsInterstitialReady(UNIT)) << "used up";
    }
}

TEST_F(Network, TheCloseButtonAppearsWhenTheCountdownAllowsAndTheAdTakesTaps) {
    network.settings.interstitialSeconds = 3;
    Start();
    ShowOne(Format::Interstitial);
    ASSERT_NE(scene.Find("AdNetwork/Interstitial"), nullptr);
    EXPECT_EQ(scene.Find("AdNetwork/Interstitial/Timer/Label")->GetComponent<Engine::Text>()->text, "3");
    EXPECT_FALSE(TapObject("AdNetwork/Interstitial/bClose")) << "hidden during the countdown";
    EXPECT_TRUE(TapObject("AdNetwork/Interstitial/Ad"));
    // The countdown rounds up: with a little under 0.8 s of the 3 s left it reads 1, not 0.
    RunFor(2.2);
    EXPECT_EQ(scene.Find("AdNetwork/Interstitial/Timer/Label")->GetComponent<Engine::Text>()->text, "1");
    // 3.2 s in all, so the countdown is over; the timer goes and the close button takes its place.
    RunFor(1);
    EXPECT_FALSE(scene.Find("AdNetwork/Interstitial/Timer")->ActiveSelf());
    EXPECT_TRUE(TapObject("AdNetwork/Interstitial/bClose"));
    EXPECT_EQ(heard, (std::vector<std::string>{"interstitial loaded", "interstitial displayed", "interstitial clicked",
                                               "interstitial hidden"}));
    // Gives the network a frame to take the closed ad's objects out of the scene.
    Frames(1);
    EXPECT_EQ(scene.Find("AdNetwork/Interstitial"), nullptr);
}

TEST_F(Network, ARewardedAdCountsDownToItsRewardAndItsCloseButtonComesBefore) {
    network.settings.rewardedSeconds = 6;
    network.settings.rewardedCloseSeconds = 2;
    Start();
    ShowOne(Format::Rewarded);
    // Looked up afresh at each call, so no pointer to a text is held while frames run.
    const auto label = [&] { return scene.Find("AdNetwork/Rewarded/RewardLabel/Label")->GetComponent<Engine::Text>(); };
    EXPECT_EQ(label()->text, "Reward in 6 s");
    // Past the 2 s for the close button but well before the reward at 6 s: the player may leave
    // from here on, without a reward.
    RunFor(2.1);
    EXPECT_TRUE(network.Closable());
    EXPECT_TRUE(scene.Find("AdNetwork/Rewarded/bClose")->ActiveSelf());
    // 6.1 s in all, so the reward is earned while the ad is still open, and closing it adds only
    // the hidden event.
    RunFor(4);
    EXPECT_EQ(label()->text, "Reward earned!");
    EXPECT_TRUE(TapObject("AdNetwork/Rewarded/bClose"));
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded loaded", "rewarded displayed", "rewarded rewardReceived",
                                               "rewarded hidden"}));
}

TEST_F(Network, TheBannerIsAStripAtTheBottomThatReloadsWhileShown) {
    network.settings.bannerRefreshSeconds = 5;
    Start();
    network.CreateBanner("banner", Engine::AdMediationSdk::BannerPosition::BottomCenter);
    network.ShowBanner("banner");
    Frames(1);
    ASSERT_TRUE(network.BannerShown());
    // Screen y grows downwards, so the lower corner 0 has the larger y, 2688, and corner 1 above
    // it is smaller by the banner's height. Corners 0 and 2 differ in x by the full width of 1248.
    const auto corners = scene.Find("AdNetwork/Banner")->GetComponent<Engine::UiRect>()->Corners();
    EXPECT_FLOAT_EQ(corners[0].y, 2688) << "its lower edge on the screen's";
    EXPECT_FLOAT_EQ(corners[1].y, 2688 - Engine::SimulatedAdScreens::BANNER_HEIGHT);
    EXPECT_FLOAT_EQ(corners[2].x - corners[0].x, 1248);
    EXPECT_TRUE(TapObject("AdNetwork/Banner"));
    // Just past one refresh of 5 s, which gives the second loaded event after the one from
    // creating the banner.
    RunFor(5.1);
    EXPECT_EQ(heard, (std::vector<std::string>{"banner loaded", "banner clicked", "banner loaded"}));
    network.HideBanner("banner");
    Frames(1);
    EXPECT_EQ(scene.Find("AdNetwork/Banner"), nullptr);
    // Longer than two refreshes, so a timer left running would have added events to the three.
    RunFor(11);
    EXPECT_EQ(heard.size(), 3u) << "a hidden banner does not reload";
}

TEST(AdNetworkSettings, AreReadFromTheSettingsFileAndCheckedThere) {
    SimulatedAdNetwork::Settings s;
    std::string error;
    // Only some settings are given. A duration of 0 is valid, as the last one shows.
    ASSERT_TRUE(s.Read(Engine::Json::parse(R"({"loadSeconds": 2.5, "loadFailRate": 0.25, "consent": "applies",
                                               "seed": 42, "interstitialSeconds": 0})"),
                       "ads.json: /adNetwork", error))
        << error;
    EXPECT_EQ(s.loadSeconds, 2.5);
    EXPECT_EQ(s.loadFailRate, 0.25);
    EXPECT_EQ(s.consent, Engine::AdMediationSdk::ConsentState::Applies);
    EXPECT_EQ(s.seed, 42u);
    EXPECT_EQ(s.interstitialSeconds, 0);
    struct Case {
        const char* doc;
        const char* error;
    };
    // Each message starts with the place passed in, followed by the name of the bad setting. An
    // unknown name is an error too, so a misspelt setting does not go unnoticed.
    const Case cases[] = {
        {R"({"loadFailRate": 1.5})", "ads.json: /adNetwork/loadFailRate: expected a number from 0 to 1"},
        {R"({"loadSeconds": -1})", "ads.json: /adNetwork/loadSeconds: expected a number from 0 to 3600"},
        {R"({"consent": "maybe"})", "ads.json: /adNetwork/consent: expected \"applies\""},
        {R"({"seed": -3})", "ads.json: /adNetwork/seed: expected a whole number"},
        {R"({"fill": 1})", "ads.json: /adNetwork/fill: not a setting of the ad network"},
        {R"([])", "ads.json: /adNetwork: expected an object"},
    };
    for (const Case& c : cases) {
        // A copy of the good settings for each case: a failed Read must leave it as it was, with
        // loadSeconds still 2.5 even where the document gave -1.
        SimulatedAdNetwork::Settings kept = s;
        EXPECT_FALSE(kept.Read(Engine::Json::parse(c.doc), "ads.json: /adNetwork", error)) << c.doc;
        // Compares just the start of the message, so more text may follow it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(kept.loadSeconds, 2.5) << "nothing changed";
    }
}

} // namespace
