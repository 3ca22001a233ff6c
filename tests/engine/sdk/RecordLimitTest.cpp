#include "engine/sdk/RecordLimit.h"

#include "engine/core/Time.h"
#include "engine/sdk/AdMediationSdk.h"
#include "engine/sdk/HapticsSdk.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordLimit, ALongSessionKeepsTheLatestCallsInOrderWithinTheLimit) {
    std::vector<int> record;
    for (int i = 0; i < static_cast<int>(Engine::RECORD_LIMIT) * 3 + 7; ++i) {
        Engine::AppendBounded(record, i);
        ASSERT_LE(record.size(), Engine::RECORD_LIMIT);
    }
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.back(), static_cast<int>(Engine::RECORD_LIMIT) * 3 + 6);
    for (size_t i = 1; i < record.size(); ++i)
        EXPECT_EQ(record[i], record[i - 1] + 1) << "nothing in the middle is lost";
    EXPECT_GE(record.size(), Engine::RECORD_LIMIT / 2);
}

TEST(RecordLimit, TheRecordingStandInsStayBoundedOverASession) {
    Engine::ScriptedAdMediationSdk ads;
    ads.interstitialLoaded = true;
    Engine::RecordingHapticsSdk haptics;
    for (size_t i = 0; i < Engine::RECORD_LIMIT * 2; ++i) {
        ASSERT_TRUE(ads.Show(Engine::AdMediationSdk::Format::Interstitial, [](bool) {}));
        ads.Close();
        haptics.Play(Engine::HapticKind::Success);
    }
    EXPECT_LE(ads.events.size(), Engine::RECORD_LIMIT);
    EXPECT_EQ(ads.events.back(), "closed interstitial");
    EXPECT_LE(haptics.played.size(), Engine::RECORD_LIMIT);
}

} // namespace
