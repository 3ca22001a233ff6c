/*
 * Drives the win screen from a won run to the exit. A win adds a fifth to a stored progress, a
 * watched rewarded ad adds two fifths, and a progress of one unlocks the first locked character
 * and makes it the one worn. The stored value changes as a fill starts while the gauge on screen
 * lags behind, so the tests read both and let Fill bring the picture up to date. A visit goes
 * through Play, Win, Fill and Leave in that order, and the progress carries over to the next
 * visit.
 */
#include "game/menus/MenuWin.h"

#include "engine/core/Services.h"
#include "engine/sdk/AdMediationSdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/core/I18nElement.h"
#include "game/flow/Character.h"
#include "game/flow/ResourcesManager.h"
#include "game/menus/InGameSupport.h"

#include <string>

using namespace Korvel;

namespace {

/// The win screen of the real main scene, with a scripted ad network.
class WinScreen : public InGame::InGameFixture {
public:
    InGame::ScriptedAds ads{scene, process};

    MenuWin* win() { return game()->menuWin.Get(); }
    DataManager* data() { return ZOBehaviour::DATAMANAGER.Get(); }
    // at() throws on an index past the end, so a shorter catalogue fails the test instead of
    // reading beyond it.
    Character* CharacterAt(size_t i) { return ZOBehaviour::RESOURCESMANAGER->characters.at(i); }

    /// Plays and wins the stored level.
    void WinARun() {
        Play();
        game()->Win();
        Frames(1);
    }
    /// Lets the gauge's fill run out.
    void Fill() { RunFor(MenuWin::FILL_SECONDS + 0.1); }
    /// Leaves through the exit and waits for the new course.
    void Leave() {
        // The exit leads home, and the frame after it brings the new course, so a test can win
        // another run straight after this.
        Tap("Game/Canvas/MenuWin/bNoThanks");
        ASSERT_EQ(game()->state(), Game::States::Home);
        Frames(1);
    }

    // Takes the parents into account: a button whose own flag is on still counts as hidden under a
    // switched-off parent.
    bool Shown(const Engine::Component* c) { return c->Owner()->ActiveInHierarchy(); }
    bool Shown(const Engine::SceneObject* o) { return o->ActiveInHierarchy(); }
    bool RewardOffered() { return Shown(win()->bReward.Get()); }
    bool ExitShown() { return Shown(win()->bNoThanks.Get()); }
    // The key names the label whatever the language, while ExitText gives the words on the screen.
    // Both sit on the exit's own object.
    std::string ExitKey() { return win()->bNoThanks->Owner()->GetComponent<Tessel::I18nElement>()->Key(); }
    std::string ExitText() { return win()->bNoThanks->Owner()->GetComponent<Engine::Text>()->text; }
    float Gauge() { return win()->iFill->FillAmount(); }
    std::string Percent() { return win()->tFill->text; }
};

TEST_F(WinScreen, EveryFieldIsWiredAndTheFirstRunCentresTheRewardAndHidesTheCoins) {
    MenuWin* s = win();
    ASSERT_TRUE(s->bReward && s->bNoThanks && s->character && s->iFillBack && s->iFill && s->tFill &&
                s->characterAllUnlock && s->tGold);
    EXPECT_EQ(s->iFill->kind, Engine::Image::Kind::Filled);
    EXPECT_TRUE(s->bNoThanks->Owner()->GetComponent<Tessel::I18nElement>()) << "the exit's label is on its object";
    auto* reward = s->bReward->Owner()->GetComponent<Engine::UiRect>();
    // Moved off centre first, so that x returning to 0 is the win's doing, while y must keep its
    // -700.
    reward->SetAnchoredPosition({240, -700});
    ASSERT_TRUE(s->tGold->Owner()->Parent()->ActiveSelf());
    WinARun();
    EXPECT_EQ(reward->AnchoredPosition().x, 0.0f);
    EXPECT_EQ(reward->AnchoredPosition().y, -700.0f);
    EXPECT_FALSE(s->tGold->Owner()->Parent()->ActiveSelf()) << "the coin counter stays out of sight";
}

TEST_F(WinScreen, AFreshInstallsFirstWinFillsTheSecondCharactersGaugeToAFifth) {
    WinARun();
    EXPECT_EQ(win()->iFill->sprite.get(), CharacterAt(1)->sprite.get());
    EXPECT_EQ(win()->iFillBack->sprite.get(), CharacterAt(1)->sprite.get());
    EXPECT_TRUE(Shown(win()->character.Get()));
    EXPECT_FALSE(Shown(win()->characterAllUnlock.Get()));
    EXPECT_FLOAT_EQ(data()->GetCharacterUnlock(), 0.2f) << "stored as the fill starts";
    // 1.5 and 1.4 seconds make 2.9, just short of the three-second fill, so the exit must still be
    // hidden at the second look. Fill then carries the gauge past its end.
    RunFor(1.5);
    EXPECT_GT(Gauge(), 0.0f);
    EXPECT_LT(Gauge(), 0.2f);
    EXPECT_FALSE(RewardOffered()) << "nothing to press while the gauge fills";
    EXPECT_FALSE(ExitShown());
    RunFor(1.4);
    EXPECT_FALSE(ExitShown()) << "three seconds of filling";
    Fill();
    EXPECT_FLOAT_EQ(Gauge(), 0.2f);
    EXPECT_EQ(Percent(), "20%");
    EXPECT_TRUE(RewardOffered());
    EXPECT_TRUE(ExitShown());
    EXPECT_EQ(ExitKey(), MenuWin::NO_THANKS);
    EXPECT_EQ(ExitText(), "NO THANKS");
    EXPECT_FALSE(data()->IsUnlockCharacter(CharacterAt(1)->label));
}

TEST_F(WinScreen, EachWayToTheEndOfAVisitLeavesTheGaugeTheOfferAndTheExitAsItShould) {
    struct Case {
        const char* name;
        // Progress before the win. The win adds 0.2 and a watched ad 0.4, so the second case
        // reaches 0.4 + 0.2 + 0.4 = 1.0.
        float stored;
        bool rewardLoaded, watched; ///< the reward button is tapped when offered and an ad loaded
        // What the picture shows at the end: it stops at 1 even where storedAfter is 1.2.
        float gauge;
        bool unlocked, offered;
        const char* exit;
        float storedAfter;
    };
    const Case cases[] = {
        {"0.8 stored: a win completes it", 0.8f, false, false, 1.0f, true, false, MenuWin::NEXT, 1.0f},
        {"0.4 stored and a watched reward", 0.4f, true, true, 1.0f, true, false, MenuWin::NEXT, 1.0f},
        {"a reward closed early", 0.0f, true, false, 0.2f, false, true, MenuWin::NO_THANKS, 0.2f},
        {"no reward ad loaded", 0.0f, false, false, 0.2f, false, true, MenuWin::NO_THANKS, 0.2f},
        {"0.6 stored and a watched reward overfill to 1.2", 0.6f, true, true, 1.0f, true, false, MenuWin::NEXT, 1.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Progress outlives a visit, so it is cleared before the case's own value is added.
        data()->ResetCharacterUnlock();
        data()->AddCharacterUnlock(c.stored);
        ads.SetLoaded(InGame::ScriptedAds::Format::Rewarded, c.rewardLoaded);
        ads.watchedThrough = c.watched;
        // Asked before the win, because the win may unlock this character and a later call would
        // name another. Three of the five cases unlock one, so the catalogue must start with at
        // least three locked.
        const std::string next = ZOBehaviour::RESOURCESMANAGER->GetCharacterFirstLock()->label;
        WinARun();
        Fill();
        if (RewardOffered()) {
            Tap("Game/Canvas/MenuWin/bReward");
            // Without a loaded ad the tap shows nothing and the offer stays, as the fourth case
            // expects.
            if (ads.Showing()) {
                EXPECT_TRUE(RewardOffered()) << "the screen waits for the ad";
                ads.Close();
            }
            Frames(1);
            if (c.watched) {
                EXPECT_TRUE(win()->AlreadyRewarded());
                EXPECT_FALSE(RewardOffered());
                EXPECT_FALSE(ExitShown()) << "a second fill";
                // One frame into the second fill the gauge is still short of its new end.
                EXPECT_LT(Gauge(), c.gauge);
                Fill();
            }
        }
        EXPECT_FLOAT_EQ(Gauge(), c.gauge);
        // The percentage is a whole number: 0.2 gives 20%, a full gauge 100%.
        EXPECT_EQ(Percent(), std::to_string(static_cast<int>(c.gauge * 100)) + "%");
        EXPECT_EQ(data()->IsUnlockCharacter(next), c.unlocked);
        EXPECT_EQ(data()->GetCharacter() == next, c.unlocked) << "an unlocked character is worn";
        EXPECT_EQ(RewardOffered(), c.offered);
        EXPECT_TRUE(ExitShown());
        EXPECT_EQ(ExitKey(), c.exit);
        EXPECT_FLOAT_EQ(data()->GetCharacterUnlock(), c.storedAfter);
        Leave();
        EXPECT_EQ(ExitKey(), MenuWin::NO_THANKS) << "the label is put back on the way out";
        EXPECT_FALSE(win()->AlreadyRewarded());
    }
}

TEST_F(WinScreen, FivePlainWinsUnlockTheCharacterAndTheSixthStartsTheNextOneFromNothing) {
    float expected = 0;
    for (int w = 1; w <= 5; ++w) {
        SCOPED_TRACE(w);
        WinARun();
        // Summed in the same float steps as the stored value, which lets the comparison be exact
        // instead of near.
        expected += MenuWin::ADD;
        EXPECT_EQ(data()->GetCharacterUnlock(), expected) << "float steps of a fifth";
        // The character is stored with the progress that completes it, not when the picture has filled: a game
        // ended in those three seconds must not come back to a full gauge that the next win empties.
        EXPECT_EQ(data()->IsUnlockCharacter(CharacterAt(1)->label), w == 5);
        Fill();
        // Four wins leave the gauge at 0.8 with the reward on offer; the fifth fills it, and there
        // is nothing left to offer.
        EXPECT_EQ(RewardOffered(), w < 5);
        EXPECT_EQ(ExitKey(), w < 5 ? MenuWin::NO_THANKS : MenuWin::NEXT);
        Leave();
    }
    EXPECT_EQ(data()->GetCharacterUnlock(), 1.0f) << "five fifths are exactly one";
    EXPECT_TRUE(data()->IsUnlockCharacter(CharacterAt(1)->label));
    EXPECT_EQ(data()->GetCharacter(), CharacterAt(1)->label);
    EXPECT_EQ(hero()->character->label, CharacterAt(1)->label) << "the next course's hero wears it";

    // Written out instead of calling WinARun, whose extra frame could already have moved the gauge
    // before it is read.
    Play();
    game()->Win();
    EXPECT_EQ(Gauge(), 0.0f) << "the completed progress is not carried over";
    Frames(1);
    EXPECT_EQ(ExitKey(), MenuWin::NO_THANKS) << "a new visit, while the gauge fills";
    EXPECT_FALSE(ExitShown());
    EXPECT_EQ(win()->iFill->sprite.get(), CharacterAt(2)->sprite.get());
    Fill();
    EXPECT_FLOAT_EQ(data()->GetCharacterUnlock(), 0.2f);
    EXPECT_TRUE(RewardOffered());
}

TEST_F(WinScreen, AMixOfWinsAndRewardsThatAddsUpToOneCompletesTheGauge) {
    // 0.2 + 0.4, then 0.2, then 0.2: the same sum in another order of float steps.
    ads.SetLoaded(InGame::ScriptedAds::Format::Rewarded, true);
    WinARun();
    Fill();
    Tap("Game/Canvas/MenuWin/bReward");
    ads.Close();
    Fill();
    Leave();
    ads.SetLoaded(InGame::ScriptedAds::Format::Rewarded, false);
    for (int w = 0; w < 2; ++w) {
        WinARun();
        Fill();
        Leave();
    }
    // At least one rather than exactly one, since this order of additions may round differently
    // from five equal steps.
    EXPECT_GE(data()->GetCharacterUnlock(), 1.0f);
    EXPECT_TRUE(data()->IsUnlockCharacter(CharacterAt(1)->label));
}

TEST_F(WinScreen, WithEveryCharacterUnlockedTheAllUnlockedPictureShowsAndTheProgressStays) {
    for (Character* c : ZOBehaviour::RESOURCESMANAGER->characters)
        data()->UnlockCharacter(c->label);
    // Some progress is stored first, so that a win which wrongly added its 0.2 or cleared the
    // value would show.
    data()->AddCharacterUnlock(0.4f);
    WinARun();
    EXPECT_TRUE(Shown(win()->characterAllUnlock.Get()));
    EXPECT_FALSE(Shown(win()->character.Get()));
    EXPECT_FALSE(RewardOffered());
    EXPECT_TRUE(ExitShown()) << "at once: there is nothing to fill";
    EXPECT_EQ(ExitKey(), MenuWin::NEXT);
    EXPECT_EQ(ExitText(), "NEXT");
    Fill();
    EXPECT_EQ(data()->GetCharacterUnlock(), 0.4f);
    Leave();
    EXPECT_EQ(ExitKey(), MenuWin::NO_THANKS);
}

TEST_F(WinScreen, TheCoinCounterCountsUpToTheNewBalanceRoundingHalvesToEven) {
    WinARun();
    Fill();
    data()->SetCoins(1);
    // The count-up lasts one second and goes from 1 to 3, so quarter-second frames pass through
    // 1.5, 2, 2.5 and 3. Halves go to the even number, which makes both 1.5 and 2.5 read 2.
    win()->timePrice = 1;
    frameTime = 0.25; // a quarter of the count-up per frame, exact in floats
    win()->WinCoins(2);
    EXPECT_EQ(win()->tGold->text, "1") << "the old balance at once";
    EXPECT_EQ(data()->GetCoins(), 3) << "stored at once";
    std::string shown;
    // Four frames finish the count-up; the fifth shows that it stays at 3.
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        shown += win()->tGold->text;
    }
    EXPECT_EQ(shown, "22233") << "1.5, 2, 2.5 and 3, then the count-up rests";
    data()->SetCoins(40);
    win()->UpdateCoin();
    EXPECT_EQ(win()->tGold->text, "40");
}

} // namespace
