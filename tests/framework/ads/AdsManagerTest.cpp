/*
 * Drives the ad manager against a simulated ad network and checks what it asks of the network,
 * when it calls back, and what it does to the music, stored counters and analytics. The fixture's
 * constructor fills in a working configuration, tests change it or the stored settings, and
 * Start() then builds the hub and wakes it. From there control passes through frames: the network
 * reports loads, clicks and closes only as the scene runs, so most steps are a request, some
 * frames, then a look at the network's log. That log, in order, is the main evidence for which
 * calls were made. Time is game time, so waiting 30 s costs no real half minute.
 */
#include "framework/ads/AdsManager.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/platform/UrlOpener.h"
#include "engine/sdk/RatePopupSdk.h"
#include "engine/sdk/SimulatedAdNetwork.h"
#include "framework/ads/GdprManager.h"
#include "framework/ads/InAppManager.h"
#include "framework/ads/RateManager.h"
#include "framework/core/SoundManager.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"
#include "framework/remote/AnalyticsManager.h"
#include "framework/remote/MmpManager.h"
#include "framework/remote/TenjinManager.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <cmath>

using namespace Korvel::Tessel;
using Engine::SimulatedAdNetwork;
using Format = Engine::AdMediationSdk::Format;

namespace {

// Has the length the manager demands and only letters, so that tests about other matters get past
// the key check.
const std::string GOOD_KEY(AdsManager::SDK_KEY_LENGTH, 'k');

/// The ad manager under the hub with the services it reaches (settings store, sound playing its music, analytics,
/// purchases, the rate pop-up, the consent screen, attribution), over the simulated ad network without delays:
/// every load fills and nothing fails unless a test says so, and ads stay up until closed. The network is drawn in
/// the scene, which polls it each frame; frames are 1/60 s. Tests set the configuration, then Start().
class AdManagerFixture : public TestSupport::GameFixture {
public:
    // The key and the privacy address are static members, so values set for one test would be
    // there for the next. They are handed to Keep before the assignments overwrite them, and that
    // order has to stay.
    AdManagerFixture() : GameFixture(std::string(HD_SOURCE_DIR) + "/content/Resources") {
        process.Keep(AdsManager::SDK_KEY);
        process.Keep(AdsManager::DATA_PRIVACY_URL);
        AdsManager::SDK_KEY = GOOD_KEY;
        AdsManager::DATA_PRIVACY_URL = "https://maker.example.test/privacy";
        config->AndroidInterstitial = "unit-interstitial";
        config->AndroidRewarded = "unit-rewarded";
        config->AndroidBanner = "unit-banner";
        // In seconds of game time. The waits in the tests are built on it: 30.1 s is just past the
        // pause, 1 s after a close is well inside it.
        config->InterstitialInterval = 30;
        config->SoundMusic = true;
        config->MmpTenjin = true;
        network.Attach(scene);
    }

    // Builds the hub while it is inactive, so that no component starts before its references are
    // wired, then activates it in one go. Configuration, stored settings and the network's consent
    // state must be set before this call where a test needs them at start-up.
    void Start() {
        Engine::SceneObject* hub = scene.CreateObject("ZOManager");
        hub->SetActive(false);
        hub->AddComponent<ZOManager>()->zoConfig = config;
        data = scene.CreateObject("ZODataManager", hub)->AddComponent<ZODataManager>();
        Engine::SceneObject* o = scene.CreateObject("AdsManager", hub);
        ads = o->AddComponent<AdsManager>();
        // The overlay holds the loader and the banner's backing holds the remove-ads button, so
        // hiding either parent takes its child off the screen as well.
        ads->iInterstitial.Reset(scene.CreateObject("iInterstitial", o)->AddComponent<Engine::Image>());
        ads->iLoader.Reset(scene.CreateObject("iLoader", ads->iInterstitial->Owner())->AddComponent<Engine::Image>());
        ads->iBanner.Reset(scene.CreateObject("iBanner", o)->AddComponent<Engine::Image>());
        ads->bRemoveAds.Reset(scene.CreateObject("bRemoveAds", ads->iBanner->Owner())->AddComponent<Engine::Button>());
        sound = scene.CreateObject("SoundManager", hub)->AddComponent<SoundManager>();
        analytics = scene.CreateObject("AnalyticsManager", hub)->AddComponent<AnalyticsManager>();
        purchases = scene.CreateObject("InAppManager", hub)->AddComponent<InAppManager>();
        scene.CreateObject("RateManager", hub)->AddComponent<RateManager>();
        gdpr = scene.CreateObject("GdprManager", hub)->AddComponent<GdprManager>();
        gdpr->canvas.Reset(scene.CreateObject("Canvas", gdpr->Owner()));
        Engine::SceneObject* mmp = scene.CreateObject("MmpManager", hub);
        tenjin = scene.CreateObject("TenjinManager", mmp);
        // Kept inactive by itself, so that activating the hub does not switch it on. The start-up
        // test can then tell that it became active because of the SDK's start.
        tenjin->SetActive(false);
        mmp->AddComponent<MmpManager>()->tenjinManager.Reset(tenjin->AddComponent<TenjinManager>());
        hub->SetActive(true);
        Frames(1);
        // A track has to be playing, otherwise the checks on pausing and resuming would have
        // nothing to act on.
        sound->PlayMusic("Music");
        Frames(2); // the SDK's start-up, then the first loads
    }

    bool MusicPaused() { return sound->AudioSourceMusics()->IsPaused(); }
    // Looks the event up by name in the session's list of name and count pairs. An event that was
    // never reported has no entry and counts as 0.
    int Counted(const char* event) {
        const auto& events = analytics->GetSession().events;
        const auto it = std::find_if(events.begin(), events.end(), [&](const auto& e) { return e.first == event; });
        return it == events.end() ? 0 : it->second;
    }
    /// How many times the network's log holds `line`.
    long Logged(const std::string& line) { return std::count(network.Log().begin(), network.Log().end(), line); }
    /// Uses up the first request since launch, which never shows an ad, and waits out the pause.
    void PastTheFirstRequest() {
        ads->ShowInterstitial([] {});
        // A little over the 30 s interval, so rounding over some 1800 frames cannot leave the
        // pause unfinished.
        RunFor(30.1);
    }
    /// Closes the ad that is up and lets its events through.
    void CloseAd() {
        network.Close();
        Frames(1);
    }

    std::shared_ptr<ZOConfig> config = std::make_shared<ZOConfig>();
    SimulatedAdNetwork network{SimulatedAdNetwork::Settings::Instant()};
    // Declared after the object it points to, so it is destroyed first and the service never
    // refers to a dead network. The browser and pop-up pairs below keep the same order.
    Engine::ScopedService<Engine::AdMediationSdk> networkService{&network};
    Engine::FakeUrlOpener browser;
    Engine::ScopedService<Engine::UrlOpener> browserService{&browser};
    Engine::RecordingRatePopupSdk popup;
    Engine::ScopedService<Engine::RatePopupSdk> popupService{&popup};
    // Null until Start() fills them in. The objects live in the scene, so a pointer must not be
    // used once a test has destroyed its owner.
    AdsManager* ads = nullptr;
    ZODataManager* data = nullptr;
    SoundManager* sound = nullptr;
    AnalyticsManager* analytics = nullptr;
    InAppManager* purchases = nullptr;
    GdprManager* gdpr = nullptr;
    Engine::SceneObject* tenjin = nullptr;
};

// All three units have to be empty for this state. Each request must still answer its caller,
// because a game that waits for the callback would otherwise hang.
TEST_F(AdManagerFixture, WithoutAnyUnitTheSdkNeverStartsAndEveryRequestAnswersAtOnce) {
    config->AndroidInterstitial.clear();
    config->AndroidRewarded.clear();
    config->AndroidBanner.clear();
    Start();
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "[Tessel][CONFIG][Ads] not init"), 1);
    EXPECT_TRUE(network.Log().empty());
    int ran = 0;
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++ran; }));
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++ran; }, -1, true));
    EXPECT_EQ(ran, 2);
    // Starts at the opposite of the expected answer, so a callback that never ran would fail the
    // check below.
    bool answer = true;
    EXPECT_FALSE(ads->ShowRewarded([&](bool r) { answer = r; }));
    EXPECT_FALSE(answer);
    EXPECT_FALSE(ads->IsRewardBasedVideo());
    ads->HideBanner(false);
    ads->HideBanner(true);
    // Start-up logged one warning, and the six calls made since then add two between them. A
    // warning added to every entry point would break this count.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "[Tessel][CONFIG][Ads] not init"), 3) << "at each call";
    EXPECT_FALSE(ads->iBanner->Owner()->ActiveSelf());
}

// A key to try, and whether the SDK should start with it.
struct KeyCase {
    std::string key;
    bool starts;
};
class SdkKeys : public AdManagerFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SdkKeys, OnlyAKeyOfTheRightFormStartsTheSdk) {
    // Replaces the constructor's good key, and must come before Start(), during which the key is
    // checked.
    AdsManager::SDK_KEY = GetParam().key;
    Start();
    EXPECT_EQ(network.IsInitialized(), GetParam().starts);
    // The text goes on to name the key, so a refusal for another reason, such as missing units,
    // would not be counted here.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "[Tessel][CONFIG][Ads] not init: the SDK key"),
              GetParam().starts ? 0 : 1);
    EXPECT_EQ(ads->IsRewardBasedVideo(), GetParam().starts);
}

// The accepted length is 86. The keys of 85 and 87 letters miss it by one on either side; 85
// letters and "!" have the right length but a character outside the set. The last has 40 + 2 + 44
// = 86 characters and shows that capitals, digits, "_" and "-" are all allowed.
INSTANTIATE_TEST_SUITE_P(Keys, SdkKeys,
                         ::testing::Values(KeyCase{"", false}, KeyCase{std::string(85, 'a'), false},
                                           KeyCase{std::string(87, 'a'), false},
                                           KeyCase{std::string(85, 'a') + "!", false},
                                           KeyCase{std::string(40, 'A') + "_-" + std::string(44, '9'), true}));

TEST_F(AdManagerFixture, StartUpPassesConsentThenSetsUpTheBannerTheInterstitialAndTheRewardedAd) {
    Start();
    // The whole log is compared, so an extra call fails as surely as a missing one. The order
    // carries the rules: the key goes in before initialization, and both privacy flags are set
    // after the SDK has reported itself ready but before the first banner or load, so no ad is
    // requested without them.
    const std::vector<std::string> expected{
        "call setSdkKey (86 characters)",      "call initializeSdk",
        "event sdkInitialized doesNotApply",   "call setHasUserConsent true",
        "call setIsAgeRestrictedUser false",   "call createBanner unit-banner bottomCenter",
        "call showBanner unit-banner",         "call loadInterstitial unit-interstitial",
        "call loadRewardedAd unit-rewarded",   "event interstitial loaded unit-interstitial",
        "event rewarded loaded unit-rewarded", "event banner loaded unit-banner",
    };
    EXPECT_EQ(network.Log(), expected);
    EXPECT_TRUE(tenjin->ActiveSelf()) << "the attribution services start with the SDK";
    // Start() ran three frames, 3/60 = 0.05 s, so at least about 29.95 s of the 30 remain. A pause
    // that had not begun would fall below the bound.
    EXPECT_GT(ads->DelayInterstitial(), 29.9f) << "the pause runs from the SDK's start-up";
    EXPECT_TRUE(ads->IsRewardBasedVideo());
    EXPECT_FALSE(ads->HasDataPrivacy());
}

struct ConsentCase {
    int stored; ///< GDPR_ADS1; -1 for never answered
    bool consent;
};
class StoredConsent : public AdManagerFixture, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(StoredConsent, IsPassedToTheNetworkAtStartUp) {
    // For -1 nothing is written, so the case covers a setting that is absent, not one that holds
    // -1.
    if (GetParam().stored >= 0)
        prefs.SetInt("GDPR_ADS1", GetParam().stored);
    Start();
    EXPECT_EQ(network.HasUserConsent(), GetParam().consent);
    EXPECT_EQ(network.IsAgeRestrictedUser(), false);
}

// A player who was never asked counts as consenting; only a stored 0 withholds consent.
INSTANTIATE_TEST_SUITE_P(Answers, StoredConsent,
                         ::testing::Values(ConsentCase{-1, true}, ConsentCase{1, true}, ConsentCase{0, false}));

TEST_F(AdManagerFixture, AFailedLoadIsTriedAgainEveryTwoSecondsUntilOneFills) {
    // A rate of 1 makes every load fail, from the first one in Start() on.
    network.settings.loadFailRate = 1;
    Start();
    const std::string load = "call loadInterstitial unit-interstitial";
    EXPECT_EQ(Logged(load), 1);
    RunFor(1.9);
    EXPECT_EQ(Logged(load), 1) << "not before 2 s";
    RunFor(0.2);
    EXPECT_EQ(Logged(load), 2);
    // About 6.1 s have now passed since the first load, so tries fell at roughly 0, 2, 4 and 6 s:
    // four in all.
    RunFor(4);
    EXPECT_EQ(Logged(load), 4) << "without limit";
    network.settings.loadFailRate = 0;
    RunFor(2);
    EXPECT_EQ(Logged("event interstitial loaded unit-interstitial"), 1);
    RunFor(4);
    // Four failures and the one that filled, at about 8 s. The 4 s waited here would have held two
    // more tries if the timer had kept running.
    EXPECT_EQ(Logged(load), 5) << "a loaded ad waits to be shown";
    EXPECT_TRUE(network.IsInterstitialReady("unit-interstitial"));
}

// The counter `ran` separates the two ways a callback runs: inside the call when the request is
// refused, and at the close when an ad is shown. It must grow by exactly one per request,
// whichever way it goes.
TEST_F(AdManagerFixture, InterstitialsArePacedInGameTimeAndForceSkipsOnlyThePause) {
    Start();
    int ran = 0;
    const auto request = [&](bool force) { return ads->ShowInterstitial([&] { ++ran; }, -1, force); };
    EXPECT_FALSE(request(true)) << "the first request since launch never shows, even forced";
    EXPECT_EQ(ran, 1) << "at once, before the call returns";
    EXPECT_FALSE(request(false)) << "the pause since the SDK's start-up";
    EXPECT_EQ(ran, 2);
    // The refusal just before came from the pause and not from a missing ad: asked with force, the
    // manager says that one could be shown.
    EXPECT_TRUE(ads->IsInterstitial(true));
    RunFor(30);
    // Needs no force, since the 30 s are over. The later checks depend on an ad being up, hence
    // the ASSERT.
    ASSERT_TRUE(request(false));
    Frames(1);
    EXPECT_EQ(ran, 2) << "not before the ad closes";
    CloseAd();
    EXPECT_EQ(ran, 3);
    RunFor(1);
    // One second after the close, with an ad loaded again.
    EXPECT_FALSE(request(false));
    // The close started a new 30 s pause, of which only 1 s has gone by. The refused request still
    // runs its callback, and the forced one after it is accepted.
    EXPECT_EQ(ran, 4);
    EXPECT_TRUE(request(true));
    CloseAd();
    EXPECT_EQ(ran, 5);
    // The rate pop-up holds interstitials back, forced ones too.
    Frames(1);
    // An ad is loaded and force skips the pause, so the pop-up is the only thing left that can
    // hold the answer at false. Closing it brings the answer back to true.
    popup.showing = true;
    EXPECT_FALSE(ads->IsInterstitial(true));
    popup.Close();
    EXPECT_TRUE(ads->IsInterstitial(true));
}

TEST_F(AdManagerFixture, AShownInterstitialPausesTheMusicCountsAndReports) {
    Start();
    PastTheFirstRequest();
    for (int shown = 1; shown <= 3; ++shown) {
        // Forced, because the passes follow each other within a few frames and the pause would
        // refuse all but the first.
        ASSERT_TRUE(ads->ShowInterstitial([] {}, -1, true));
        EXPECT_TRUE(MusicPaused());
        Frames(1);
        // One click among three shows keeps the two analytics counts apart; with a click on each
        // ad, a mix-up of the events could go unnoticed.
        if (shown == 2) {
            network.Click();
            Frames(1);
        }
        CloseAd();
        EXPECT_FALSE(MusicPaused());
        Frames(1); // the next one loads
    }
    // The stored setting and the data manager's getter are both read, so the count is known to be
    // saved and not merely held in memory.
    EXPECT_EQ(prefs.GetInt("INTERSTITIALS_NB1"), 3);
    EXPECT_EQ(data->GetInterstitialsNb(), 3);
    EXPECT_EQ(Counted("interstitial_show"), 3);
    EXPECT_EQ(Counted("interstitial_click"), 1);
    EXPECT_EQ(Logged("call loadInterstitial unit-interstitial"), 4) << "one at start-up, one after each";
}

TEST_F(AdManagerFixture, ADisplayFailureRunsNoCallbackKeepsTheMusicPausedAndTheRequestCanBeMadeAgain) {
    Start();
    PastTheFirstRequest();
    network.settings.displayFailRate = 1;
    int ran = 0;
    // Returns true although nothing will appear: the request was accepted, and the network reports
    // the failure only afterwards.
    EXPECT_TRUE(ads->ShowInterstitial([&] { ++ran; }, 0));
    Frames(2);
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(MusicPaused()) << "the game stays where it was";
    EXPECT_TRUE(ads->iInterstitial->Owner()->ActiveSelf()) << "the waiting overlay too";
    // One load at start-up and one after the failure. Without the second there would be no ad for
    // the retry below.
    EXPECT_EQ(Logged("call loadInterstitial unit-interstitial"), 2) << "reloaded at once";
    network.settings.displayFailRate = 0;
    // Adds 10 where the first callback adds 1, so the total tells which of them ran: 10 for this
    // one alone, 11 if the failed request's callback had been kept and run too.
    EXPECT_TRUE(ads->ShowInterstitial([&] { ran += 10; }, 0));
    Frames(1);
    CloseAd();
    EXPECT_EQ(ran, 10) << "only the callback of the request that showed";
    EXPECT_FALSE(MusicPaused());
    EXPECT_FALSE(ads->iInterstitial->Owner()->ActiveSelf());
}

TEST_F(AdManagerFixture, ADelayedInterstitialWaitsUnderTheOverlayWhileTheLoaderSpins) {
    Start();
    PastTheFirstRequest();
    const Engine::SceneObject* loader = ads->iLoader->Owner();
    ASSERT_TRUE(ads->ShowInterstitial([] {}, 0.5f, true));
    EXPECT_TRUE(ads->iInterstitial->Owner()->ActiveSelf());
    const float before = loader->LocalEulerAngles().z;
    RunFor(0.4);
    // The expected turn is −270 × 0.4 = −108°. The remainder folds the difference into −180° to
    // 180°, so it does not matter whether the angle is stored as 0 to 360 or passes zero on the
    // way. A single frame turns 4.5°, so the tolerance of 0.5° allows no frame too many or too
    // few.
    EXPECT_NEAR(std::remainder(loader->LocalEulerAngles().z - before, 360.0f), -270.0f * 0.4f, 0.5f)
        << "−270° a second of game time";
    EXPECT_EQ(Logged("call showInterstitial unit-interstitial"), 0);
    EXPECT_FALSE(network.Showing());
    // Brings the wait to 0.6 s, past the delay of 0.5 s, so the ad must have been shown by now.
    RunFor(0.2);
    EXPECT_EQ(network.Showing(), Format::Interstitial);
    EXPECT_TRUE(ads->iInterstitial->Owner()->ActiveSelf()) << "up until the ad closes";
    CloseAd();
    EXPECT_FALSE(ads->iInterstitial->Owner()->ActiveSelf());
}

TEST_F(AdManagerFixture, ARewardedAdCallsBackOnceWithWhetherItsRewardCame) {
    Start();
    struct Case {
        const char* name;
        bool loaded;
        bool watched;
        bool shown;  ///< what ShowRewarded returns
        bool answer; ///< the callback's argument
    };
    // With nothing loaded the request is refused and the answer is false at once. The other two
    // differ only in whether the ad is finished before it is closed.
    const Case cases[] = {
        {"nothing loaded", false, true, false, false},
        {"watched to its end", true, true, true, true},
        {"closed early", true, false, true, false},
    };
    int shows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives a reload from the case before a frame to settle, so that it does not undo the
        // stock set next.
        Frames(1);
        network.Stock(Format::Rewarded, c.loaded);
        // Far longer than the few frames the ad is up, so the reward can come only from Finish().
        network.settings.rewardedSeconds = 30;
        int calls = 0;
        // Set to the wrong answer first, so that the final comparison holds only if the callback
        // wrote it.
        bool answer = !c.answer;
        EXPECT_EQ(ads->ShowRewarded([&](bool r) {
            ++calls;
            answer = r;
        }),
                  c.shown);
        // A refused request has called back before returning; an accepted one must wait for the
        // close.
        EXPECT_EQ(calls, c.shown ? 0 : 1);
        if (c.shown) {
            ++shows;
            EXPECT_TRUE(MusicPaused());
            Frames(1);
            EXPECT_TRUE(ads->rewardedVisible);
            network.Click();
            if (c.watched)
                network.Finish();
            CloseAd();
        }
        EXPECT_EQ(calls, 1) << "exactly once";
        EXPECT_EQ(answer, c.answer);
        EXPECT_FALSE(ads->rewardedVisible);
        EXPECT_FALSE(MusicPaused());
    }
    // Two of the three cases show an ad, and both click it, so the stored count and both event
    // counts are 2.
    EXPECT_EQ(prefs.GetInt("REWARDEDS_NB1"), shows);
    EXPECT_EQ(Counted("rewarded_show"), shows);
    EXPECT_EQ(Counted("rewarded_click"), shows);
}

TEST_F(AdManagerFixture, TheBannerShowsAtStartUpAndGoesForGoodWithThePurchase) {
    config->InAppRemoveAds = "remove_ads";
    config->InAppRemoveAdsCanRemoveInBanner = true;
    Start();
    Frames(1);
    EXPECT_TRUE(network.BannerShown());
    EXPECT_TRUE(ads->iBanner->Owner()->ActiveSelf());
    EXPECT_TRUE(ads->bRemoveAds->Owner()->ActiveSelf());
    EXPECT_EQ(Counted("banner_show"), 1);
    network.ClickBanner();
    Frames(1);
    EXPECT_EQ(Counted("banner_click"), 1);
    // The flag says whether to hide: true takes the banner and its backing away, false brings them
    // back.
    ads->HideBanner(true);
    EXPECT_FALSE(network.BannerShown());
    EXPECT_FALSE(ads->iBanner->Owner()->ActiveSelf());
    ads->HideBanner(false);
    EXPECT_TRUE(network.BannerShown());

    // The remove-ads button asks the store, and the store's word is the purchase notification.
    ASSERT_TRUE(ads->bRemoveAds->Click());
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "[InApp] no store on this platform: remove_ads not bought"), 1);
    // Gets the first-request rule out of the way now, so that the forced interstitial refused
    // further down can only be refused because of the purchase.
    PastTheFirstRequest();
    purchases->onPurchased.Invoke("coins.100");
    EXPECT_TRUE(network.BannerShown()) << "another product changes nothing";
    purchases->onPurchased.Invoke("remove_ads");
    // 0 stands for ads removed and 1 for ads shown, which is also how the button's test below
    // writes it.
    EXPECT_EQ(prefs.GetInt("ADSSHOW1"), 0);
    EXPECT_FALSE(network.BannerShown());
    EXPECT_FALSE(ads->iBanner->Owner()->ActiveSelf());
    Frames(1);
    EXPECT_FALSE(ads->bRemoveAds->Owner()->ActiveSelf()) << "gone on the next frame";
    ads->HideBanner(false);
    EXPECT_FALSE(network.BannerShown()) << "the banner stays away";
    int ran = 0;
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++ran; }, -1, true));
    // Buying the removal must not swallow callbacks: the game goes on at once, as with any refused
    // interstitial.
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(ads->ShowRewarded([](bool) {})) << "rewarded ads go on";
}

TEST_F(AdManagerFixture, TheRemoveAdsButtonShowsOnlyWhileItHasSomethingToSell) {
    struct Case {
        bool inBanner;
        const char* product;
        bool bought;
        bool shown;
    };
    const Case cases[] = {
        {true, "remove_ads", false, true},
        {false, "remove_ads", false, false},
        {true, "", false, false},
        {true, "remove_ads", true, false},
    };
    // Started once for all cases. The button follows the configuration and the stored purchase
    // frame by frame, so changing them and running one frame is enough.
    Start();
    for (const Case& c : cases) {
        config->InAppRemoveAdsCanRemoveInBanner = c.inBanner;
        config->InAppRemoveAds = c.product;
        prefs.SetInt("ADSSHOW1", c.bought ? 0 : 1);
        Frames(1);
        EXPECT_EQ(ads->bRemoveAds->Owner()->ActiveSelf(), c.shown) << c.inBanner << c.product << c.bought;
    }
}

class ConsentRules : public AdManagerFixture,
                     public ::testing::WithParamInterface<Engine::AdMediationSdk::ConsentState> {};

// Only Applies opens the consent screen. Undetermined is treated like DoesNotApply: the button
// opens the policy page and the banner stays where it is.
TEST_P(ConsentRules, DecideWhetherThePrivacyButtonOpensTheConsentScreenOrThePolicyPage) {
    const bool apply = GetParam() == Engine::AdMediationSdk::ConsentState::Applies;
    // Set before Start(), because the network reports this state together with its initialization.
    network.settings.consent = GetParam();
    Start();
    Frames(1);
    ASSERT_TRUE(network.BannerShown());
    ads->DisplayGDPR();
    EXPECT_EQ(ads->HasDataPrivacy(), apply);
    EXPECT_EQ(gdpr->canvas->ActiveSelf(), apply);
    EXPECT_EQ(browser.opened,
              apply ? std::vector<std::string>{} : std::vector<std::string>{"https://maker.example.test/privacy"});
    if (!apply)
        return;
    EXPECT_FALSE(network.BannerShown()) << "the banner steps aside for the screen";
    // The answer reaches the network, and the banner comes back.
    prefs.SetInt("GDPR_ADS1", 0);
    // The stored answer was just set to 0, so consent can be true afterwards only if accepting
    // replaced it. The call count of 2 is the one from start-up plus this one.
    gdpr->Accept();
    EXPECT_EQ(network.HasUserConsent(), true);
    EXPECT_EQ(Logged("call setHasUserConsent true"), 2);
    EXPECT_TRUE(network.BannerShown());
    // With hide and show as the last two entries, the consent call stands before both, so the
    // network has the new answer before the banner returns.
    const std::vector<std::string> tail(network.Log().end() - 2, network.Log().end());
    EXPECT_EQ(tail, (std::vector<std::string>{"call hideBanner unit-banner", "call showBanner unit-banner"}));
}

INSTANTIATE_TEST_SUITE_P(States, ConsentRules,
                         ::testing::Values(Engine::AdMediationSdk::ConsentState::DoesNotApply,
                                           Engine::AdMediationSdk::ConsentState::Undetermined,
                                           Engine::AdMediationSdk::ConsentState::Applies));

// The network outlives the manager here and still reports the close. The callback captures a local
// of this test, much as a game's callback may refer to objects that went with the manager, so it
// must not run.
TEST_F(AdManagerFixture, AnAdClosedAfterItsManagerIsGoneCallsNothing) {
    Start();
    PastTheFirstRequest();
    int ran = 0;
    ASSERT_TRUE(ads->ShowInterstitial([&] { ++ran; }));
    // From here on `ads` points to a destroyed component and must not be used.
    scene.DestroyImmediate(ads->Owner());
    CloseAd();
    EXPECT_EQ(ran, 0);
}

} // namespace
