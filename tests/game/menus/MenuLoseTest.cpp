/*
 * Checks what the player can do after a lost run: skip the level for a rewarded ad, or retry, with
 * an interstitial in between when one is due. The tests lose a run through the fixture's helper,
 * set which ads the scripted network holds, tap a button by its scene path, and read the game
 * state, the stored level and the key count. An ad stays up until the test closes it, so the state
 * can be read both while it shows and after.
 */
#include "game/menus/MenuLose.h"

#include "engine/core/Services.h"
#include "engine/sdk/AdMediationSdk.h"
#include "engine/ui/Button.h"
#include "framework/core/ZOManager.h"
#include "framework/remote/AnalyticsManager.h"
#include "game/flow/Map.h"
#include "game/menus/InGameSupport.h"

using namespace Korvel;

namespace {

/// The lose screen of the real main scene, with a scripted ad network.
class LoseScreen : public InGame::InGameFixture {
public:
    InGame::ScriptedAds ads{scene, process};

    MenuLose* lose() { return game()->menuLose.Get(); }
    DataManager* data() { return ZOBehaviour::DATAMANAGER.Get(); }

    /// Plays the stored level, picks up a key on the way and loses.
    void LoseARunWithAKey() {
        // The key is picked up while the run is on and is still counted on the lose screen. An
        // ASSERT in a helper ends the helper alone, so after a wrong count the test itself goes
        // on.
        Play();
        screen()->PickupKey();
        game()->Lose();
        Frames(1);
        ASSERT_EQ(screen()->nbKey, 1);
    }
    /// Games finished as the analytics session counts them.
    int Finished() {
        // Wins and losses are added up, so a skip booked as either would show. The -1 for a
        // missing session cannot pass for a real count.
        const auto& session = ZOBehaviour::ZOMANAGER->analyticsManager()->Document().session;
        return session ? session->nb_win + session->nb_lose : -1;
    }
};

TEST_F(LoseScreen, SkipCanBePressedExactlyWhileARewardedAdIsReady) {
    ASSERT_TRUE(lose()->bRetry && lose()->bSkip);
    LoseARunWithAKey();
    EXPECT_FALSE(lose()->bSkip->interactable);
    Tap("Game/Canvas/MenuLose/bSkip");
    Frames(1);
    EXPECT_EQ(game()->state(), Game::States::Lose) << "a greyed skip does nothing";
    EXPECT_TRUE(ads.Shown().empty());
    ads.SetLoaded(InGame::ScriptedAds::Format::Rewarded, true);
    Frames(1);
    EXPECT_TRUE(lose()->bSkip->interactable) << "in the frame the ad is ready";
    ads.SetLoaded(InGame::ScriptedAds::Format::Rewarded, false);
    Frames(1);
    EXPECT_FALSE(lose()->bSkip->interactable);
}

TEST_F(LoseScreen, RetryGoesHomeToTheSameLevelAndTakesBackTheKeyOfTheLostRun) {
    struct Case {
        const char* name;
        bool interstitial; ///< one is loaded and due
    };
    for (const Case c : {Case{"no interstitial", false}, Case{"after the interstitial", true}}) {
        SCOPED_TRACE(c.name);
        // The helper expects exactly one key, so a key left over from the case before would make
        // it two.
        screen()->ResetKey();
        ads.SetLoaded(InGame::ScriptedAds::Format::Interstitial, c.interstitial);
        LoseARunWithAKey();
        if (c.interstitial)
            RunFor(31); // past the pause between interstitials
        const int level = data()->GetLevel();
        Tap("Game/Canvas/MenuLose/bRetry");
        if (c.interstitial) {
            ASSERT_TRUE(ads.Showing());
            EXPECT_EQ(game()->state(), Game::States::Lose) << "home only once the ad is closed";
            EXPECT_EQ(screen()->nbKey, 1);
            // Nothing runs between closing the ad and the checks below, so the way home must be
            // taken by the close itself.
            ads.Close();
        }
        EXPECT_EQ(game()->state(), Game::States::Home) << "at once";
        EXPECT_EQ(data()->GetLevel(), level);
        EXPECT_EQ(screen()->nbKey, 0);
        Frames(1);
    }
}

TEST_F(LoseScreen, AWatchedSkipAdvancesOneLevelKeepsTheKeyAndSendsNoFinishNotice) {
    LoseARunWithAKey();
    const int finished = Finished();
    ASSERT_GE(finished, 1) << "the loss itself was reported";
    ads.SetLoaded(InGame::ScriptedAds::Format::Rewarded, true);
    ads.watchedThrough = false;
    Frames(1);
    Tap("Game/Canvas/MenuLose/bSkip");
    ASSERT_TRUE(ads.Showing());
    ads.Close();
    EXPECT_EQ(game()->state(), Game::States::Lose) << "an ad closed early skips nothing";
    EXPECT_EQ(data()->GetLevel(), 1);

    // The ad is still loaded, so the same offer can be tapped a second time.
    ads.watchedThrough = true;
    Tap("Game/Canvas/MenuLose/bSkip");
    ASSERT_TRUE(ads.Showing());
    EXPECT_EQ(game()->state(), Game::States::Lose);
    ads.Close();
    EXPECT_EQ(game()->state(), Game::States::Home);
    EXPECT_EQ(data()->GetLevel(), 2);
    EXPECT_EQ(screen()->nbKey, 1) << "the key stays collected";
    EXPECT_EQ(Finished(), finished);
    Frames(1);
    EXPECT_EQ(game()->map()->Owner()->Name(), "Level2 (Copy)") << "the next level's course";
}

} // namespace
