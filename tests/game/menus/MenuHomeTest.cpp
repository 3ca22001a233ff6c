#include "game/menus/MenuHome.h"

#include "engine/sdk/AdMediationSdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/bonus/BonusActivation.h"
#include "game/bonus/Bonuses.h"
#include "game/flow/Map.h"
#include "game/menus/InGameSupport.h"
#include "game/menus/MenuSkins.h"

#include <set>

using namespace Korvel;
using Bonus = BonusManager::Bonus;

namespace {

constexpr const char* HOME_BONUS_ROW = "Game/Canvas/MenuHome/Bonuses/Row";

/// The real main scene at Home, with an ad network whose answers each test sets.
class HomeScreen : public InGame::InGameFixture {
public:
    InGame::ScriptedAds ads{scene, process};

    MenuHome* home() { return game()->menuHome.Get(); }
    Bonuses* panel() { return home()->bonuses.Get(); }
    BonusManager* bonuses() { return game()->bonusManager.Get(); }
    bool Shown(const std::string& path) { return scene.Find(path)->ActiveInHierarchy(); }
    bool PanelShown() { return panel()->Owner()->ActiveInHierarchy(); }
    bool NoShown() { return panel()->bNo->Owner()->ActiveSelf(); }
    bool PlayShown() { return home()->bPlay->Owner()->ActiveSelf(); }

    /// Back home on `level`: the course is built again and the home menu decides on the offer.
    void Home(int level) {
        if (game()->state() == Game::States::Home) // the state machine ignores a change to the same state
            game()->SetState(Game::States::Playing);
        ZOBehaviour::DATAMANAGER->SetInt(DataManager::LEVEL, level);
        game()->SetState(Game::States::Home);
        Frames(1);
    }
    /// The bonus buttons shown now, in slot order.
    std::vector<Engine::Button*> Offered() {
        std::vector<Engine::Button*> shown;
        for (int index : panel()->bonusIndexes)
            if (index >= 0)
                shown.push_back(panel()->_bValidate[static_cast<size_t>(index)].Get());
        return shown;
    }
    Bonus BonusOf(Engine::Button* button) { return button->Owner()->GetComponent<BonusActivation>()->bonus; }
    /// Taps a bonus button with a rewarded ad ready, and closes the ad.
    void Buy(Engine::Button* button) {
        ads.SetLoaded(InGame::ScriptedAds::Format::Rewarded, true);
        Frames(1); // the button takes taps from the frame in which an ad is ready
        ASSERT_TRUE(button->Click());
        ads.Close();
        Frames(1);
    }
};

TEST(HomeBonusDraw, ThreeEqualWeightsGiveTheFirstOneDrawMoreAndTheLastOneFewer) {
    struct Case {
        std::vector<int> weights;
        std::vector<int> wins;
    };
    const Case cases[] = {
        {{10, 10, 10}, {11, 10, 9}},
        {{1, 1}, {2, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{5, 0, 5}, {6, 0, 4}},
    };
    for (const Case& c : cases) {
        int sum = 0;
        for (int w : c.weights)
            sum += w;
        std::vector<int> wins(c.weights.size(), 0);
        for (int draw = 0; draw < sum; ++draw)
            ++wins[static_cast<size_t>(Bonuses::PickByWeight(c.weights, draw))];
        EXPECT_EQ(wins, c.wins) << "weights " << ::testing::PrintToString(c.weights);
    }
    EXPECT_EQ(Bonuses::PickByWeight({}, 0), 0);
    EXPECT_EQ(Bonuses::PickByWeight({0, 0}, 0), 0) << "all weights 0: the draw is 0 and index 0 wins";
}

TEST_F(HomeScreen, OnTheFirstLevelTheOfferIsNeverShownAndPlayIs) {
    ASSERT_EQ(panel()->_bValidate.size(), 7u) << "the seven bonus cards of the row";
    for (int visit = 1; visit <= 3; ++visit) {
        if (visit > 1)
            Home(1);
        EXPECT_FALSE(PanelShown());
        EXPECT_TRUE(PlayShown());
        EXPECT_EQ(home()->_bonusAgainCounter, visit);
    }
    // The first visit to level 2 offers a choice, whatever the count of level-1 visits.
    Home(2);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(home()->_bonusAgainCounter, 0);
}

TEST_F(HomeScreen, AnOfferShowsTwoDifferentCardsAndTheDeclineButtonAfterOneAndAHalfSeconds) {
    Home(2);
    const auto offered = Offered();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_NE(offered[0], offered[1]);
    int shown = 0;
    for (const auto& b : panel()->_bValidate)
        shown += b->Owner()->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(NoShown());
    EXPECT_FALSE(PlayShown());
    RunFor(1.4);
    EXPECT_FALSE(NoShown());
    RunFor(0.2);
    EXPECT_TRUE(NoShown());
    // Fading in: its label to opaque white, its plate to opaque green.
    RunFor(1.5);
    Engine::Image* plate = panel()->bNo->Owner()->GetComponent<Engine::Image>();
    EXPECT_EQ(plate->color, (Engine::Color{0, 1, 0, 1}));
    // Without a rewarded ad the cards take no taps.
    EXPECT_FALSE(offered[0]->interactable);

    // The decline button plays without a bonus: the first interstitial since launch never shows.
    ads.SetLoaded(InGame::ScriptedAds::Format::Interstitial, true);
    ASSERT_TRUE(panel()->bNo->Click());
    EXPECT_EQ(game()->state(), Game::States::Playing);
    EXPECT_TRUE(ads.Shown().empty());
}

TEST_F(HomeScreen, WithoutAPurchaseEveryVisitClearsTheBonusesAndDrawsAgain) {
    std::set<int> firstCards;
    for (int visit = 0; visit < 12; ++visit) {
        bonuses()->SetBonus(Bonus::Crowd); // chosen by someone else: the reset clears it
        Home(2);
        EXPECT_TRUE(PanelShown());
        EXPECT_FALSE(bonuses()->GetBonus(Bonus::Crowd));
        firstCards.insert(panel()->bonusIndexes[0]);
    }
    EXPECT_GT(firstCards.size(), 1u) << "each offer is a fresh draw";
}

TEST_F(HomeScreen, ABoughtBonusServesTwoLevelsAndIsThenOfferedAgain) {
    Home(2);
    Engine::Button* card = Offered()[0];
    const Bonus bought = BonusOf(card);
    Buy(card);
    EXPECT_TRUE(bonuses()->GetBonus(bought));
    EXPECT_EQ(card->Owner()->GetComponent<Engine::Image>()->color, (Engine::Color{0, 1, 0, 1}));
    EXPECT_TRUE(card->Owner()->GetComponent<BonusActivation>()->active->ActiveSelf()) << "the bought marker";
    EXPECT_FALSE(NoShown());
    EXPECT_TRUE(PlayShown());
    RunFor(2.0);
    EXPECT_FALSE(NoShown()) << "a purchase cancels the decline button's fade-in";
    EXPECT_EQ(ads.Shown(),
              (std::vector<std::string>{"rewarded displayed", "rewarded rewardReceived", "rewarded hidden"}));

    // Level 2 played: the next visit applies the bonus again without asking.
    home()->Play();
    ASSERT_EQ(game()->state(), Game::States::Playing);
    Home(3);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(PlayShown());
    EXPECT_TRUE(bonuses()->GetBonus(bought));
    EXPECT_EQ(home()->_bonusAgainCounter, 1);
    home()->Play();
    EXPECT_TRUE(bonuses()->GetBonus(bought)) << "still chosen as the second run starts";

    // And the visit after that clears it and offers a new choice.
    Home(4);
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(bonuses()->GetBonus(bought));
    EXPECT_EQ(home()->_bonusAgainCounter, 0);
}

TEST_F(HomeScreen, ARewardedAdClosedEarlyGrantsNothingAndTheDeclineButtonStillComes) {
    Home(2);
    ads.watchedThrough = false;
    Engine::Button* card = Offered()[0];
    Buy(card);
    EXPECT_FALSE(bonuses()->GetBonus(BonusOf(card)));
    EXPECT_FALSE(PlayShown());
    RunFor(1.5);
    EXPECT_TRUE(NoShown());
}

TEST_F(HomeScreen, BuyingTheSecondCardToo) {
    Home(2);
    const auto offered = Offered();
    Buy(offered[0]);
    RunFor(0.5);
    Buy(offered[1]);
    EXPECT_TRUE(bonuses()->GetBonus(BonusOf(offered[0])));
    EXPECT_TRUE(bonuses()->GetBonus(BonusOf(offered[1])));
    // The Play button's fade-in starts over: transparent again, then opaque green 1.5 s later.
    Engine::Image* play = home()->bPlay->Owner()->GetComponent<Engine::Image>();
    EXPECT_LT(play->color.a, 0.1f);
    RunFor(1.5);
    EXPECT_EQ(play->color, (Engine::Color{0, 1, 0, 1}));
}

TEST_F(HomeScreen, ACourseNeverOffersTheBonusesItExcludes) {
    struct Case {
        std::vector<Bonus> excluded;
        size_t offered; ///< cards shown
        int errors;     ///< "leaves no bonus" errors logged
    };
    const std::vector<Bonus> all{Bonus::Roller,     Bonus::Protection, Bonus::Crowd,    Bonus::StopTime,
                                 Bonus::Invincible, Bonus::ChargeAuto, Bonus::RamboMode};
    const Case cases[] = {
        {{Bonus::Protection, Bonus::Invincible}, 2, 0},
        {{all.begin(), all.end() - 2}, 2, 0}, // two left: both are offered, every time
        {{all.begin(), all.end() - 1}, 1, 1}, // one left: the second slot stays empty, once logged
        {all, 0, 2},
    };
    for (const Case& c : cases) {
        for (int visit = 0; visit < 6; ++visit) {
            Home(5);
            game()->map()->excludedBonus = c.excluded;
            log.Sink().Clear();
            panel()->Reset();
            panel()->Activate();
            const auto offered = Offered();
            ASSERT_EQ(offered.size(), c.offered) << c.excluded.size() << " excluded";
            for (Engine::Button* card : offered)
                EXPECT_EQ(std::count(c.excluded.begin(), c.excluded.end(), BonusOf(card)), 0);
            EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Bonuses: level 5 leaves no bonus to offer"), c.errors);
        }
    }
}

TEST_F(HomeScreen, ButtonsOfTheHomeScreen) {
    // The remove-ads purchase has no product in this game's configuration: its button never shows.
    Frames(1);
    EXPECT_FALSE(home()->bRemoveAds->Owner()->ActiveSelf());
    // The skins button opens the shop over the home screen (the first interstitial never shows).
    ads.SetLoaded(InGame::ScriptedAds::Format::Interstitial, true);
    ASSERT_TRUE(home()->bSkins->Click());
    EXPECT_TRUE(game()->menuSkins->Owner()->ActiveSelf());
    EXPECT_TRUE(home()->Owner()->ActiveSelf());
    // Play after the pause between interstitials shows one, and enters Playing when it closes.
    RunFor(31);
    home()->Play();
    EXPECT_EQ(game()->state(), Game::States::Home);
    ads.Close();
    EXPECT_EQ(game()->state(), Game::States::Playing);
    EXPECT_EQ(ads.Shown(), (std::vector<std::string>{"interstitial displayed", "interstitial hidden"}));
}

} // namespace
