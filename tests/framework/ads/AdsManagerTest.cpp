#include "framework/ads/AdsManager.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/sdk/AdMediationSdk.h"
#include "framework/core/SoundManager.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"
#include "support/GameFixture.h"

using namespace Korvel::Tessel;

namespace {

/// A hub with ad units configured, the settings store, the sound service playing its music, and an ad network
/// with both formats loaded; the clock moves in frames of 1/60 s.
class AdRequests : public TestSupport::GameFixture {
public:
    AdRequests() : GameFixture(std::string(HD_SOURCE_DIR) + "/content/Resources") {
        config->AndroidInterstitial = "test-interstitial";
        config->AndroidRewarded = "test-rewarded";
        config->InterstitialInterval = 30;
        config->SoundMusic = true;
        network.interstitialLoaded = network.rewardedLoaded = true;
        network.closeByItself = false;
        Engine::SceneObject* hub = scene.CreateObject("ZOManager");
        hub->SetActive(false);
        hub->AddComponent<ZOManager>()->zoConfig = config;
        scene.CreateObject("ZODataManager", hub)->AddComponent<ZODataManager>();
        ads = scene.CreateObject("AdsManager", hub)->AddComponent<AdsManager>();
        sound = scene.CreateObject("SoundManager", hub)->AddComponent<SoundManager>();
        hub->SetActive(true);
        Frames(1);
        sound->PlayMusic("Music");
        Frames(1);
    }
    bool MusicPaused() { return sound->AudioSourceMusics()->IsPaused(); }
    /// Uses up the first request since launch, which never shows an ad, and waits out the pause.
    void PastTheFirstRequest() {
        ads->ShowInterstitial([] {});
        RunFor(30.1);
    }

    std::shared_ptr<ZOConfig> config = std::make_shared<ZOConfig>();
    Engine::ScriptedAdMediationSdk network;
    Engine::ScopedService<Engine::AdMediationSdk> networkService{&network};
    AdsManager* ads = nullptr;
    SoundManager* sound = nullptr;
};

TEST_F(AdRequests, TheFirstInterstitialSinceLaunchNeverShowsAndTheNextOneDoesWhenThePauseIsOver) {
    int ran = 0;
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++ran; }));
    EXPECT_EQ(ran, 1) << "at once, before the call returns";
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++ran; })) << "the pause since start-up still runs";
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(ads->IsInterstitial(true)) << "force skips the pause";
    RunFor(30.1);
    EXPECT_TRUE(ads->ShowInterstitial([&] { ++ran; }));
    EXPECT_EQ(ran, 2) << "not before the ad closes";
    EXPECT_TRUE(MusicPaused());
    network.Close();
    EXPECT_EQ(ran, 3);
    EXPECT_FALSE(MusicPaused());
    // The pause starts again from the close.
    EXPECT_FALSE(ads->IsInterstitial());
    EXPECT_TRUE(ads->IsInterstitial(true));
}

TEST_F(AdRequests, RewardedAdsCallBackWithWhetherTheyWereWatchedThrough) {
    struct Case {
        bool loaded;
        bool watched;
        bool shown;  ///< what ShowRewarded returns
        bool answer; ///< the callback's argument
        bool atOnce; ///< the callback runs before the call returns
    };
    const Case cases[] = {
        {false, true, false, false, true},
        {true, true, true, true, false},
        {true, false, true, false, false},
    };
    for (const Case& c : cases) {
        network.rewardedLoaded = c.loaded;
        network.watchedThrough = c.watched;
        int calls = 0;
        bool answer = !c.answer;
        EXPECT_EQ(ads->ShowRewarded([&](bool r) {
            ++calls;
            answer = r;
        }),
                  c.shown);
        EXPECT_EQ(calls, c.atOnce ? 1 : 0);
        EXPECT_EQ(ads->rewardedVisible, c.shown);
        network.Close();
        EXPECT_EQ(calls, 1) << "exactly once";
        EXPECT_EQ(answer, c.answer);
        EXPECT_FALSE(ads->rewardedVisible);
        EXPECT_FALSE(MusicPaused());
    }
}

TEST_F(AdRequests, AfterTheAdRemovalPurchaseOnlyRewardedAdsShow) {
    PastTheFirstRequest();
    ads->BuyAdsShow();
    int ran = 0;
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++ran; }, -1, true));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(ads->IsRewardBasedVideo());
    EXPECT_TRUE(ads->ShowRewarded([](bool) {}));
}

TEST_F(AdRequests, ADisplayFailureRunsNoCallbackAndTheRequestCanBeMadeAgain) {
    PastTheFirstRequest();
    network.failDisplay = true;
    int ran = 0;
    EXPECT_TRUE(ads->ShowInterstitial([&] { ++ran; }));
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(MusicPaused()) << "the game stays where it was";
    network.failDisplay = false;
    EXPECT_TRUE(ads->ShowInterstitial([&] { ran += 10; }));
    network.Close();
    EXPECT_EQ(ran, 10) << "only the callback of the request that showed";
    EXPECT_FALSE(MusicPaused());
}

TEST_F(AdRequests, WithoutANetworkOrAUnitEveryRequestAnswersAtOnce) {
    PastTheFirstRequest();
    config->AndroidRewarded.clear();
    bool answer = true;
    EXPECT_FALSE(ads->ShowRewarded([&](bool r) { answer = r; }));
    EXPECT_FALSE(answer);
    const Engine::ScopedService<Engine::AdMediationSdk> noNetwork(nullptr);
    int ran = 0;
    EXPECT_FALSE(ads->ShowInterstitial([&] { ++ran; }, -1, true));
    EXPECT_EQ(ran, 1);
}

TEST_F(AdRequests, AnAdClosedAfterItsManagerIsGoneCallsNothing) {
    PastTheFirstRequest();
    int ran = 0;
    ASSERT_TRUE(ads->ShowInterstitial([&] { ++ran; }));
    scene.DestroyImmediate(ads);
    network.Close();
    EXPECT_EQ(ran, 0);
}

} // namespace
