/*
 * Checks when the attribution and social wrappers start their SDKs, by comparing the calls the
 * recording SDKs noted with exact lists. Switches, tokens and keys are set before the hub is
 * built. The attribution wrappers are then started through Init or, for the key client, by a
 * resume, while the social wrapper starts as the hub comes up. Two further tests cover the mapping
 * from ad counts to buckets.
 */
#include "RemoteFixture.h"

using namespace Korvel::Tessel;

namespace {

struct StartCase {
    const char* name;
    bool adjust, tenjin;
    const char* token;
    std::vector<std::string> tokenCalls, keyCalls;
    int warnings;
};

class AttributionStart : public TestSupport::RemoteFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(AttributionStart, InitStartsTheEnabledWrappersOnly) {
    const StartCase& c = GetParam();
    TenjinManager::API_KEY = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    // Keeps the Tenjin object off, so that a connection can come only from Init on the parent
    // manager.
    tenjinActive = false;
    config->MmpAdjust = c.adjust;
    config->MmpTenjin = c.tenjin;
    config->MmpAdjustAppToken = c.token;
    AddHub();
    Frames(1);
    EXPECT_TRUE(sdks.tokenAttribution.calls.empty() && sdks.keyAttribution.calls.empty()) << "not before Init";
    mmp->Init();
    EXPECT_EQ(sdks.tokenAttribution.calls, c.tokenCalls);
    EXPECT_EQ(sdks.keyAttribution.calls, c.keyCalls);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "[ADJUST] you active adjust but you forget the AppToken"),
              c.warnings);
    // The object is switched on by the configuration alone: without a token it is active too, but
    // it makes no SDK call and logs a warning.
    EXPECT_EQ(adjust->Owner()->ActiveSelf(), c.adjust);
    mmp->Init();
    EXPECT_EQ(sdks.keyAttribution.calls, c.keyCalls) << "the client connects once";

    // Run for all rows, so events and consent also have to be accepted while both wrappers are
    // off.
    mmp->SendEvent("level_won");
    mmp->SetConsent(false);
    if (c.tenjin) {
        EXPECT_EQ(sdks.keyAttribution.calls.back(), "optOut");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AttributionStart,
    ::testing::Values(StartCase{"bothOff", false, false, "tok", {}, {}, 0},
                      StartCase{"adjustWithoutToken", true, false, "", {}, {}, 1},
                      StartCase{"both",
                                true,
                                true,
                                "tok",
                                {"start(token=set, environment=production, logLevel=suppress, allowSuppressLog=true)"},
                                {"getClient(key=set)", "connect"},
                                0}),
    [](const ::testing::TestParamInfo<StartCase>& param) { return std::string(param.param.name); });

class Attribution : public TestSupport::RemoteFixture {};

TEST_F(Attribution, AResumeBeforeTheAdNetworkStartedConnectsTheKeyClient) {
    TenjinManager::API_KEY = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    AddHub();
    Frames(1);
    // The pause alone must not connect; the resume does, without Init ever being called on the
    // manager.
    scene.SetPaused(true);
    EXPECT_TRUE(sdks.keyAttribution.calls.empty());
    scene.SetPaused(false);
    EXPECT_EQ(sdks.keyAttribution.calls, (std::vector<std::string>{"getClient(key=set)", "connect"}));
    EXPECT_TRUE(tenjin->HasClient());
}

TEST_F(Attribution, WithoutAnApiKeyNothingConnectsAndTheKeyIsNeverWrittenOut) {
    AddHub();
    tenjin->Init();
    // The second attempt without a key stays silent, so one warning is expected in total.
    tenjin->Init();
    EXPECT_FALSE(tenjin->HasClient());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "[TENJIN]"), 1);

    TenjinManager::API_KEY = "SECRETKEY0000000000000000000000X";
    tenjin->Init();
    // Only the beginning of the key is searched for, so a shortened key in a log line or a
    // recorded call would be found as well.
    for (const Engine::LogLine& line : log.Lines())
        EXPECT_EQ(line.text.find("SECRETKEY"), std::string::npos) << line.text;
    for (const std::string& call : sdks.keyAttribution.calls)
        EXPECT_EQ(call.find("SECRETKEY"), std::string::npos) << call;
}

TEST(AttributionBuckets, CountsFallInTheirBitRanges) {
    // Interstitial buckets run from 0 to 7 and fit in the lowest three bits. Pairs such as 4 and 5
    // or 24 and 25 sit on either side of a boundary, and a negative count falls into bucket 0.
    const std::pair<int, int> inters[] = {{-1, 0}, {0, 0},  {1, 1},  {4, 1},  {5, 2},  {9, 2}, {10, 3},
                                          {19, 4}, {20, 5}, {24, 5}, {25, 6}, {49, 6}, {50, 7}};
    for (const auto& [count, bucket] : inters)
        EXPECT_EQ(TenjinManager::InterBucket(count), bucket) << count;
    // Reward buckets are multiples of 8 up to 56, so they use the next three bits and never
    // overlap the interstitial ones: 6 and 16 combine to 22 without loss.
    const std::pair<int, int> rewards[] = {{0, 0},  {1, 8},   {2, 16},  {3, 24},  {4, 24},  {5, 32},
                                           {9, 32}, {10, 40}, {14, 40}, {15, 48}, {19, 48}, {20, 56}};
    for (const auto& [count, bucket] : rewards)
        EXPECT_EQ(TenjinManager::RewardBucket(count), bucket) << count;
}

TEST_F(Attribution, BucketsReadTheSettingsStore) {
    AddHub();
    for (int i = 0; i < 25; ++i)
        hub->dataManager()->IncrementInterstitialsNb();
    hub->dataManager()->IncrementRewardedsNb();
    hub->dataManager()->IncrementRewardedsNb();
    // 25 interstitials are the first count in bucket 6, and 2 rewards give 16, so each counter
    // feeds its own bucket.
    EXPECT_EQ(tenjin->GetInters(), 6);
    EXPECT_EQ(tenjin->GetRewards(), 16);
}

TEST_F(Attribution, SocialSdkStartsReportsActivationAndStopsTimeWhileItCoversTheGame) {
    config->FbAppId = "1234";
    AddHub();
    EXPECT_EQ(sdks.social.calls, (std::vector<std::string>{"init"}));
    // Activation is reported only once a frame has delivered the result of the start.
    Frames(1);
    EXPECT_EQ(sdks.social.calls, (std::vector<std::string>{"init", "activateApp"}));
    sdks.social.CoverGame(true);
    Frames(1);
    EXPECT_EQ(scene.GetTime().TimeScale(), 0.0f);
    sdks.social.CoverGame(false);
    Frames(1);
    EXPECT_EQ(scene.GetTime().TimeScale(), 1.0f);
}

TEST_F(Attribution, SocialSdkThatFailsToStartIsLogged) {
    config->FbAppId = "1234";
    // Set before the hub is built, because building it already calls init.
    sdks.social.failInit = true;
    AddHub();
    Frames(1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Failed to Initialize the Facebook SDK"), 1);
    EXPECT_EQ(sdks.social.calls, (std::vector<std::string>{"init"}));
}

TEST_F(Attribution, WithoutASocialAppIdTheWrapperWarnsAndNeverTouchesTime) {
    AddHub();
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "[Tessel][CONFIG][Facebook] not init"), 1);
    EXPECT_TRUE(sdks.social.calls.empty());
    // One half is neither of the two scales the wrapper sets, 0 when covered and 1 when visible,
    // so any write would show.
    scene.GetTime().SetTimeScale(0.5f);
    fb->OnGameVisibility(true);
    EXPECT_EQ(scene.GetTime().TimeScale(), 0.5f);
}

} // namespace
