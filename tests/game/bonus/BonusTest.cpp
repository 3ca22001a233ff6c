/*
 * Checks the path of a chosen bonus from the BonusManager that remembers it, through
 * BonusBehaviour, to the hero's flags at launch, and the button that offers one. The choice tests
 * need the manager alone; the others use the run fixture, where a choice has to be made before
 * Play to reach that run's hero. A choice stays in the manager from one run to the next.
 */
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/bonus/BonusActivation.h"
#include "game/bonus/BonusBehaviour.h"
#include "game/bonus/BonusManager.h"
#include "game/hero/Player.h"
#include "game/hero/RunFixture.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace {

using Korvel::BonusActivation;
using Korvel::BonusBehaviour;
using Korvel::BonusManager;
using Bonus = BonusManager::Bonus;

// `has`, `first` and `second` are what HasBonus should return and write; None fills a place with
// no bonus.
struct ChosenCase {
    const char* name;
    std::vector<Bonus> chosen;
    bool has;
    Bonus first, second;
};

// The two lowest chosen bonuses are reported, a chosen None never is.
TEST(BonusChoice, HasBonusReportsTheTwoLowestChosen) {
    // The order of choosing has no effect: ChargeAuto, Roller, Invincible reports Roller and
    // Invincible and leaves ChargeAuto out.
    const ChosenCase BONUS_CHOICE_CASES[] = {
        {"none", {}, false, Bonus::None, Bonus::None},
        {"one", {Bonus::StopTime}, true, Bonus::StopTime, Bonus::None},
        {"crowd and rifle", {Bonus::RamboMode, Bonus::Crowd}, true, Bonus::Crowd, Bonus::RamboMode},
        {"three", {Bonus::ChargeAuto, Bonus::Roller, Bonus::Invincible}, true, Bonus::Roller, Bonus::Invincible},
        {"a chosen None", {Bonus::None}, false, Bonus::None, Bonus::None},
        {"None and one", {Bonus::None, Bonus::Protection}, true, Bonus::Protection, Bonus::None},
    };
    for (const ChosenCase& c : BONUS_CHOICE_CASES) {
        SCOPED_TRACE(c.name);
        BonusManager manager;
        for (Bonus b : c.chosen)
            manager.SetBonus(b);
        // Set to None before the call, so a row that expects None also holds when HasBonus writes
        // nothing.
        Bonus first = Bonus::None, second = Bonus::None;
        EXPECT_EQ(manager.HasBonus(first, second), c.has);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        manager.ResetBonuses();
        first = second = Bonus::None;
        EXPECT_FALSE(manager.HasBonus(first, second));
    }
}

TEST(BonusChoice, AValueOutsideTheTableIsReportedAndChangesNothing) {
    BonusManager manager;
    Engine::LogCapture capture;
    manager.SetBonus(Bonus::Count);
    manager.SetBonus(static_cast<Bonus>(-1));
    EXPECT_FALSE(manager.GetBonus(Bonus::Count));
    EXPECT_TRUE(manager.Chosen().empty());
    // One error for each call with a bad value: two SetBonus and one GetBonus. The values lie just
    // outside either end of the table.
    EXPECT_EQ(capture.Count(Engine::LogLevel::Error, "no bonus has the value"), 3);
}

/// The run with the bonus memory and the bonus application added to the game's object after the hero has
/// subscribed to the state change, the worst order for the rule that bonuses reach the hero before its launch.
class BonusRun : public TestSupport::RunFixture {
public:
    BonusRun() {
        Engine::SceneObject* holder = TheGame().Owner();
        manager = holder->AddComponent<BonusManager>();
        // The game gets its reference to the manager before BonusBehaviour is added, and a frame
        // runs before any test body, so both components are in place when a run starts.
        TheGame().bonusManager.Reset(manager);
        application = holder->AddComponent<BonusBehaviour>();
        Frames(1);
    }
    BonusManager* manager = nullptr;
    BonusBehaviour* application = nullptr;
};

TEST_F(BonusRun, TheChosenBonusesReachTheHeroBeforeItsLaunchReadsThem) {
    for (Bonus b : {Bonus::Crowd, Bonus::Protection, Bonus::RamboMode})
        manager->SetBonus(b);
    Play();
    Korvel::Player& hero = Hero();
    EXPECT_TRUE(hero.GetIsAllies());
    EXPECT_EQ(hero.nbClone, 6) << "the copies are made at launch, from the flag set just before";
    EXPECT_TRUE(hero.GetIsProtected());
    EXPECT_TRUE(hero.GetIsRamboMode());
    EXPECT_FALSE(hero.GetIsRoller());
    EXPECT_FALSE(hero.GetIsStopTime());
    EXPECT_TRUE(application->HasCrowd() && application->HasProtection() && application->HasRamboMode());
    EXPECT_FALSE(application->HasInvincible() || application->HasChargeAuto() || application->HasRoller());
}

TEST_F(BonusRun, WithNothingChosenNoFlagIsSetAndTheChoiceOutlivesTheRun) {
    Play();
    const Korvel::Player& hero = Hero();
    EXPECT_FALSE(hero.GetIsAllies() || hero.GetIsProtected() || hero.GetIsRoller() || hero.GetIsStopTime() ||
                 hero.GetIsInvincible() || hero.GetIsChargeAuto() || hero.GetIsRamboMode());
    EXPECT_EQ(hero.nbClone, 0);

    // Chosen for the next run: the rebuilt course's hero gets it; nothing clears the choice at the run's end.
    manager->SetBonus(Bonus::StopTime);
    TheGame().SetState(Korvel::Game::States::Lose);
    TheGame().SetState(Korvel::Game::States::Home);
    Frames(2);
    Play();
    // The hero is asked for again, since `hero` refers to the one from the course of the first
    // run.
    EXPECT_TRUE(Hero().GetIsStopTime());
    EXPECT_TRUE(manager->GetBonus(Bonus::StopTime));
}

TEST_F(BonusRun, ABonusButtonTakesNoTapWithoutARewardedAdAndShowsWhenBought) {
    Engine::SceneObject* button = scene.CreateObject("Bonus");
    button->AddComponent<Engine::Image>();
    button->AddComponent<Engine::Button>();
    Engine::SceneObject* marker = scene.CreateObject("Active", button);
    marker->SetActive(false);
    // Image and Button are already on the object when BonusActivation, which works on both through
    // _image and _bt, is added. The marker starts hidden, so that its showing is the work of
    // Activated.
    auto* offer = button->AddComponent<BonusActivation>();
    offer->active.Reset(marker);
    EXPECT_EQ(offer->chance, BonusActivation::DEFAULT_CHANCE);
    Frames(2);
    EXPECT_FALSE(offer->_bt->interactable) << "no rewarded ad is ready on this build";
    // Called directly, since the button itself takes no tap here.
    offer->Activated();
    EXPECT_EQ(offer->_image->color, (Engine::Color{0, 1, 0, 1}));
    EXPECT_TRUE(marker->ActiveSelf());
    offer->Reset();
    EXPECT_EQ(offer->_image->color, Engine::Color::White());
    EXPECT_FALSE(marker->ActiveSelf());
}

} // namespace
