#include "engine/sdk/RecordLimit.h"

#include "engine/core/Time.h"
#include "engine/sdk/HapticsSdk.h"
#include "engine/sdk/SimulatedAdNetwork.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordLimit, ALongSessionKeepsTheLatestCallsInOrderWithinTheLimit) {
    std::vector<int> record;
    // Enough values to pass the limit three times, so old entries must be dropped more than once.
    // Counting from 0, the last value is RECORD_LIMIT * 3 + 6.
    for (int i = 0; i < static_cast<int>(Engine::RECORD_LIMIT) * 3 + 7; ++i) {
        Engine::AppendBounded(record, i);
        ASSERT_LE(record.size(), Engine::RECORD_LIMIT);
    }
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.back(), static_cast<int>(Engine::RECORD_LIMIT) * 3 + 6);
    for (size_t i = 1; i < record.size(); ++i)
        EXPECT_EQ(record[i], record[i - 1] + 1) << "nothing in the middle is lost";
    // Trimming may drop many old entries at once, but at least half the limit must remain.
    EXPECT_GE(record.size(), Engine::RECORD_LIMIT / 2);
}

TEST(RecordLimit, TheRecordingStandInsStayBoundedOverASession) {
    Engine::SimulatedAdNetwork ads(Engine::SimulatedAdNetwork::Settings::Instant());
    ads.SetSdkKey("key");
    ads.InitializeSdk();
    ads.Poll();
    Engine::RecordingHapticsSdk haptics;
    // Each round plays one haptic, so twice the limit overflows that record too. The polls between
    // the ad calls let each step take effect before the next.
    for (size_t i = 0; i < Engine::RECORD_LIMIT * 2; ++i) {
        ads.LoadInterstitial("unit");
        ads.Poll();
        ads.ShowInterstitial("unit");
        ads.Poll();
        ads.Close();
        ads.Poll();
        haptics.Play(Engine::HapticKind::Success);
    }
    EXPECT_LE(ads.Log().size(), Engine::RECORD_LIMIT);
    EXPECT_EQ(ads.Log().back(), "event interstitial hidden unit");
    EXPECT_LE(haptics.played.size(), Engine::RECORD_LIMIT);
}

} // namespace
