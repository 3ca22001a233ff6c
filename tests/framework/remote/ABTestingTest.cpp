/*
 * Checks how a player is assigned to a test sample: the list of candidates, the share each one
 * gets, what is stored, and which later checks match. Tests fill the configuration and the stored
 * sample first and then build the hub. Sample names carry the configured version as a prefix,
 * which is what keeps a sample from an older version from matching a newer test.
 */
#include "RemoteFixture.h"
#include "engine/platform/Random.h"

using namespace Korvel::Tessel;

namespace {

class ABTesting : public TestSupport::RemoteFixture {};

TEST_F(ABTesting, SampleListSharesAndTheOneTimeDraw) {
    config->ABVersion = 3;
    config->ABSamples = {"  red "};
    config->ABPercentMax = true;
    AddHub();
    // The control sample is added in front, the configured name is trimmed, and both get the
    // version prefix. At the maximum the two share everyone, 1 / 2 = 0.5 each.
    EXPECT_EQ(ab->GetABSamples(), (std::vector<std::string>{"3-control", "3-red"}));
    EXPECT_FLOAT_EQ(ab->GetABPercent(), 0.5f);

    // Over many fresh installations both samples come up about half the time each, and nobody is left out.
    std::map<std::string, int> drawn;
    Engine::Random::Global().Seed(7);
    for (int i = 0; i < 2000; ++i) {
        // Clearing the sample makes each pass a fresh installation.
        ab->SetSample(std::nullopt);
        EXPECT_FALSE(ab->IsSample());
        ab->GenerateSample();
        ++drawn[ab->GetSample()];
    }
    // Checked before the lookups below, because indexing the map inserts a missing name. A player
    // left out would show up as a third, empty name.
    EXPECT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(drawn["3-control"], 1000, 120);
    EXPECT_NEAR(drawn["3-red"], 1000, 120);

    // A share below the maximum leaves most players out: three samples of 5 % each.
    config->ABPercentMax = false;
    // The configuration is changed under a running hub, so the draw has to read it anew. Control,
    // red and blue take 15 % together, which leaves 85 % of 4000, or 3400, without a sample, and
    // gives blue 200.
    config->ABPercent = 0.05f;
    config->ABSamples = {"red", "blue"};
    drawn.clear();
    for (int i = 0; i < 4000; ++i) {
        ab->SetSample(std::nullopt);
        ab->GenerateSample();
        ++drawn[ab->GetSample()];
    }
    EXPECT_NEAR(drawn[""], 3400, 150);
    EXPECT_NEAR(drawn["3-blue"], 200, 80);
}

TEST_F(ABTesting, EmptySampleListStoresTheEmptySampleAndLogsIt) {
    AddHub();
    Frames(1);
    EXPECT_EQ(log.Count("[AB Testing] : "), 1);
    EXPECT_TRUE(prefs.HasKey("ZO_PLAYER_SAMPLE")) << "no prefix, no version";
    // The fallback "unset" tells a stored empty sample from a missing one.
    EXPECT_EQ(prefs.GetString("ZO_PLAYER_SAMPLE", "unset"), "");
}

TEST_F(ABTesting, AStoredSampleOfAnOlderVersionStaysAndMatchesNothingNew) {
    prefs.SetString("ZO_PLAYER_SAMPLE", "2-red");
    config->ABVersion = 3;
    config->ABSamples = {"red"};
    config->ABForcedSample = "blue";
    AddHub();
    Frames(1);
    EXPECT_EQ(log.Count("[AB Testing] : 2-red"), 1) << "a release build ignores the forced sample";
    EXPECT_EQ(ab->GetPlayerSample(), "2-red");
    EXPECT_FALSE(ab->IsPlayerSample("red"));
    // The stored text does contain "red", so this is false only because the version is part of the
    // comparison.
    EXPECT_FALSE(ab->IsPlayerSampleContaine("red"));
    EXPECT_EQ(requests->GetGameAbTesting(), "2-red");
    EXPECT_NE(requests->GetUrl("x").find("&game_ab_testing=2-red&"), std::string::npos);

    prefs.SetString("ZO_PLAYER_SAMPLE", "3-red");
    EXPECT_EQ(ab->GetPlayerSample(), "2-red") << "cached for the run";
}

TEST_F(ABTesting, ADevelopmentBuildTakesTheForcedSampleWithoutStoringIt) {
    ABTestingManager::DEV_BUILD = true;
    config->ABVersion = 4;
    config->ABSamples = {"red"};
    config->ABForcedSample = " red ";
    prefs.SetString("ZO_PLAYER_SAMPLE", "");
    AddHub();
    // The forced name is trimmed and prefixed like a configured one, while the stored value
    // checked below stays empty.
    EXPECT_EQ(ab->GetPlayerSample(), "4-red");
    EXPECT_TRUE(ab->IsPlayerSample("red"));
    EXPECT_TRUE(ab->IsPlayerSampleContaine("re"));
    EXPECT_EQ(prefs.GetString("ZO_PLAYER_SAMPLE", "unset"), "");
}

} // namespace
