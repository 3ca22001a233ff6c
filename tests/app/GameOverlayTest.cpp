/*
 * Tests what the overlay reports about a running game by recording its rows and comparing them
 * with the live objects. One fixture builds a bare run and times its frames, for the run, cost,
 * hero and contact sections; the other uses the main scene at Home and follows a bonus from offer
 * to second level. Rows are looked up by section and label, so their order on the screen is not
 * tested.
 */
#include "app/GameOverlay.h"

#include "engine/core/Dump.h"
#include "engine/physics/BoxCollider.h"
#include "engine/sdk/AdMediationSdk.h"
#include "engine/ui/Button.h"
#include "game/bonus/BonusBehaviour.h"
#include "game/bonus/BonusManager.h"
#include "game/bonus/Bonuses.h"
#include "game/hero/RunFixture.h"
#include "game/menus/InGameSupport.h"
#include "game/menus/MenuHome.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

/// Keeps what a source writes, row by row.
class RecordingWriter final : public Engine::OverlayWriter {
public:
    // The defaults mark what a row is not: a fraction of -1 means no bar, and zero points means no
    // graph or an empty one.
    struct Row {
        std::string section, label, value;
        float fraction = -1; ///< bars only
        size_t points = 0;   ///< graphs only
    };
    // The title is remembered and stamped on each row that follows, so rows written before the
    // first title have an empty section.
    void Section(std::string_view title) override { _section = title; }
    void Value(std::string_view label, std::string_view value) override {
        rows.push_back({_section, std::string(label), std::string(value)});
    }
    void Bar(std::string_view label, float fraction, std::string_view value) override {
        rows.push_back({_section, std::string(label), std::string(value), fraction});
    }
    void Plot(std::string_view label, std::span<const float> values, float max, std::string_view value) override {
        // A graph is scaled by its maximum, so zero or less would leave it without a usable
        // height.
        EXPECT_GT(max, 0);
        rows.push_back({_section, std::string(label), std::string(value), -1, values.size()});
    }
    /// The first row of `section` labelled `label`; an empty row when there is none.
    Row Find(const std::string& section, const std::string& label) const {
        for (const Row& r : rows)
            if (r.section == section && r.label == label)
                return r;
        // This marks the test as failed without stopping it; the empty row lets the checks that
        // follow still run and report.
        ADD_FAILURE() << "no row " << section << " / " << label;
        return {};
    }
    std::vector<Row> In(const std::string& section) const {
        std::vector<Row> out;
        for (const Row& r : rows)
            if (r.section == section)
                out.push_back(r);
        return out;
    }
    std::vector<Row> rows;

private:
    std::string _section;
};

class GameOverlayRun : public TestSupport::RunFixture {
protected:
    RecordingWriter Describe() {
        // A new recorder for each call keeps rows of an earlier description out of the result.
        RecordingWriter out;
        overlay.Describe(out);
        return out;
    }
    /// Frames as the application runs them, each timed at `ms` milliseconds.
    void TimedFrames(int count, double ms = 4) {
        for (int i = 0; i < count; ++i) {
            Frames(1);
            // The overlay takes seconds, so 4 ms goes in as 0.004. This is only the reported cost
            // of the frame; it does not change how far Frames moves the game on.
            overlay.FrameTook(ms / 1000);
        }
    }
    Engine::Json WholeScene() const {
        Engine::Json out = Engine::Json::array();
        for (const Engine::SceneObject* root : scene.Roots())
            out.push_back(Engine::DumpObject(*root));
        return out;
    }
    Korvel::GameOverlay overlay{scene};
};

TEST_F(GameOverlayRun, ShowsTheRunTheGaugeTheHeroAndTheBonusesAsTheGameHasThem) {
    auto* bonuses = scene.CreateObject("Bonuses")->AddComponent<Korvel::BonusManager>();
    // The bonus is chosen before Play because the launch is what applies it; "chosen" and "at
    // launch" can then both be checked against it.
    bonuses->SetBonus(Korvel::BonusManager::Bonus::Protection);
    TheGame().bonusManager = Engine::Handle<Korvel::BonusManager>(bonuses);
    TheGame().Owner()->AddComponent<Korvel::BonusBehaviour>();
    Frames(1);
    Play();
    // A flag of the hero's own, beside the one the launch applied.
    Hero().SetRamboMode();
    TimedFrames(30);
    // The press stays down through the five frames that follow, which is why the time is later
    // expected to be held and the hero crawling.
    Screen().HandlePress();
    Gauge().SetValue(0.4f);
    TimedFrames(5, 2.5);

    // The snapshot and the number of waits are taken before the overlay looks, so any change it
    // caused would show in the comparison. Describing twice also covers a change made only on a
    // repeated look.
    const Engine::Json before = WholeScene();
    const size_t waits = scene.PendingWaits().size();
    const RecordingWriter out = Describe();
    Describe();
    // Looking changes nothing.
    EXPECT_EQ(WholeScene(), before);

    EXPECT_EQ(out.Find("Run", "state").value, "Playing");
    EXPECT_EQ(out.Find("Run", "screens").value, "MenuGame");
    EXPECT_EQ(out.Find("Run", "frame").value, std::to_string(scene.GetTime().FrameCount()));
    EXPECT_EQ(out.Find("Registry", "PLAYER").value, Engine::PathOf(Hero().Owner()));
    EXPECT_EQ(out.Find("Registry", "GAME").value, "Game");
    // 30 frames at 4 ms and 5 at 2.5 ms make 35 points, and the text shows the latest cost, not an
    // average.
    EXPECT_EQ(out.Find("Cost", "frame").points, 35u);
    EXPECT_EQ(out.Find("Cost", "frame").value.rfind("2.50 ms", 0), 0u) << out.Find("Cost", "frame").value;
    EXPECT_FLOAT_EQ(out.Find("Time gauge", "gauge").fraction, Gauge().Value());
    EXPECT_FLOAT_EQ(out.Find("Time gauge", "slideValue").fraction, Hero().slideValue);
    EXPECT_EQ(out.Find("Time gauge", "time").value, "held");
    EXPECT_FLOAT_EQ(out.Find("Hero", "throttle").fraction, Hero().MoveForward() / Korvel::Player::SPEEDMAX);
    EXPECT_FLOAT_EQ(out.Find("Hero", "charge").fraction, Hero().Charge());
    EXPECT_EQ(out.Find("Hero", "doing").value, "crawling, time held");
    EXPECT_EQ(out.Find("Bonuses", "chosen").value, "Protection");
    EXPECT_EQ(out.Find("Bonuses", "at launch").value, "Protection");
    EXPECT_EQ(out.Find("Bonuses", "on the hero").value, "Protection, RamboMode");
    EXPECT_EQ(out.Find("Waits", "pending").value, std::to_string(waits));
    // The section stays bounded however many waits there are: the pending count, up to WAIT_LINES
    // lines and at most one more.
    EXPECT_LE(out.In("Waits").size(), 1 + Korvel::GameOverlay::WAIT_LINES + 1);
}

TEST_F(GameOverlayRun, ListsTheContactsOfTheLastSecondOnly) {
    TimedFrames(1); // the overlay starts listening once the physics world is there
    Engine::SceneObject* a = scene.CreateObject("Left");
    Engine::SceneObject* b = scene.CreateObject("Right");
    auto* left = a->AddComponent<Engine::BoxCollider>();
    auto* right = b->AddComponent<Engine::BoxCollider>();
    overlay.OnContact(Engine::ContactObserver::Kind::ZoneEnter, *left, *right);
    // Each call describes the overlay anew, so the same check can be repeated as time passes.
    const auto listed = [&](const std::string& line) {
        for (const RecordingWriter::Row& r : Describe().In("Contacts, last second"))
            if (r.value == line)
                return true;
        return false;
    };
    EXPECT_TRUE(listed("enter  Left + Right"));
    TimedFrames(50);
    EXPECT_TRUE(listed("enter  Left + Right"));
    // The same pair, either way round, makes one line with its count; another kind of contact a line of its own.
    overlay.OnContact(Engine::ContactObserver::Kind::ZoneEnter, *right, *left);
    overlay.OnContact(Engine::ContactObserver::Kind::ZoneExit, *left, *right);
    // The merged line takes its order from the latest contact, here Right before Left, though the
    // first one came the other way round.
    EXPECT_TRUE(listed("enter  Right + Left  \u00d72"));
    EXPECT_TRUE(listed("exit  Left + Right"));
    // The first contact is now 62 frames old and has dropped out, while the later ones are only 12
    // frames old. The merged line therefore loses its count but stays listed.
    TimedFrames(12);
    EXPECT_FALSE(listed("enter  Left + Right"));
    EXPECT_TRUE(listed("enter  Right + Left"));

    // The hero's own contacts come from the world as they happen, named within the course.
    Play();
    std::string heroContact;
    // The limit of 480 frames turns a hero that never touches anything into a failed check instead
    // of an endless loop.
    for (int i = 0; i < 8 * 60 && heroContact.empty(); ++i) {
        TimedFrames(1);
        for (const RecordingWriter::Row& r : Describe().In("Contacts, last second"))
            if (r.value.find("Player") != std::string::npos)
                heroContact = r.value;
    }
    EXPECT_NE(heroContact.find(" Player "), std::string::npos) << heroContact;
    // The course's own name must not appear, since it would be the same in front of every contact
    // and only lengthen the line.
    EXPECT_EQ(heroContact.find(TheGame().map()->Owner()->Name()), std::string::npos) << heroContact;
}

/// The real main scene at Home, with an ad network that a test can make ready.
class GameOverlayHome : public InGame::InGameFixture {
protected:
    InGame::ScriptedAds ads{scene, process};
    Korvel::GameOverlay overlay{scene};

    std::string Row(const std::string& section, const std::string& label) {
        RecordingWriter out;
        overlay.Describe(out);
        return out.Find(section, label).value;
    }
    Korvel::Bonuses& Offer() { return *game()->menuHome->bonuses.Get(); }
    void HomeOnLevel(int level) {
        // Going through Playing first makes the later move to Home a real change of state, even
        // when the game is already there. The level is stored in between, so that Home opens with
        // the new number.
        if (game()->state() == Korvel::Game::States::Home)
            game()->SetState(Korvel::Game::States::Playing);
        Korvel::ZOBehaviour::DATAMANAGER->SetInt(Korvel::DataManager::LEVEL, level);
        game()->SetState(Korvel::Game::States::Home);
        Frames(1);
    }
};

// A bonus bought from the offer, through the level it was bought for and the next one that it also serves.
TEST_F(GameOverlayHome, FollowsABoughtBonusFromTheOfferThroughItsTwoLevels) {
    HomeOnLevel(2);
    ASSERT_TRUE(Offer().Owner()->ActiveInHierarchy());
    const std::vector<std::string> offered = Offer().Offered();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(Row("Run", "screens"), "MenuHome, Bonuses");
    EXPECT_EQ(Row("Bonuses", "offer"), offered[0] + ", " + offered[1]);
    EXPECT_EQ(Row("Bonuses", "bought"), "nothing");
    EXPECT_EQ(Row("Bonuses", "chosen"), "none");

    // The purchase is paid for by a rewarded ad: it has to be loaded before the click, and closing
    // it completes the purchase that the next rows show.
    ads.SetLoaded(InGame::ScriptedAds::Format::Rewarded, true);
    Frames(1);
    // bonusIndexes leads from the first place in the offer to the button of the bonus shown there,
    // as the buttons are not stored in offer order.
    ASSERT_TRUE(Offer()._bValidate[static_cast<size_t>(Offer().bonusIndexes[0])]->Click());
    ads.Close();
    Frames(1);
    EXPECT_EQ(Row("Bonuses", "offer"), offered[0] + " (bought), " + offered[1]);
    EXPECT_EQ(Row("Bonuses", "chosen"), offered[0]);
    EXPECT_EQ(Row("Bonuses", "bought"), "1st of its 2 levels");

    game()->menuHome->Play();
    ASSERT_EQ(game()->state(), Korvel::Game::States::Playing);
    Frames(1);
    EXPECT_EQ(Row("Bonuses", "at launch"), offered[0]);
    EXPECT_EQ(Row("Bonuses", "offer"), "not shown");

    // On level 3 the offer is not among the screens, yet the bonus is still chosen, because one
    // purchase serves two levels.
    HomeOnLevel(3);
    EXPECT_EQ(Row("Run", "screens"), "MenuHome");
    EXPECT_EQ(Row("Bonuses", "chosen"), offered[0]);
    EXPECT_EQ(Row("Bonuses", "bought"), "2nd of its 2 levels");
}

} // namespace
