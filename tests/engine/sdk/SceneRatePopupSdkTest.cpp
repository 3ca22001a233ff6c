/*
 * Checks when the rate pop-up opens, what its three buttons do and what it remembers. The fixture
 * builds a dialog, installs an in-memory store and a fake browser as services, and gives the
 * pop-up a clock that the tests move by changing a number. Launch count, time of the last showing
 * and answer live in the store, so a new pop-up on the same store behaves like the next start of
 * the app. Each refused Show leaves a "refused: " line in Events, which the tests read to learn
 * the reason.
 */
#include "engine/sdk/SceneRatePopupSdk.h"

#include "engine/platform/MemoryPreferenceStore.h"
#include "engine/platform/Platform.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/UiFixture.h"

#include <memory>
#include <optional>

namespace {

using Engine::SceneRatePopupSdk;

constexpr int64_t DAY = 24 * 3600;
constexpr int64_t START = 1700000000; ///< seconds since 1970 of the tests' first moment

/// A dialog with the three buttons and a title naming the game, the store, the browser and the app's identity
/// installed, and a clock the test moves.
class RatePopup : public TestSupport::UiFixture {
public:
    Engine::MemoryPreferenceStore store;
    Engine::FakeUrlOpener browser;
    Engine::AppIdentity app{"com.example.hourglass", "1.0", "Hourglass Dash"};
    int64_t now = START;
    Engine::RatePopupRules rules;
    std::unique_ptr<SceneRatePopupSdk> popup;
    Engine::SceneObject* dialog = nullptr;
    Engine::Text* title = nullptr;

    // The services are registered by address and must be in place before Make, which builds the
    // pop-up on top of them. The button names and the Panel parent are what the pop-up looks for
    // in its dialog.
    RatePopup() {
        Engine::Services::Set<Engine::PreferenceStore>(&store);
        Engine::Services::Set<Engine::UrlOpener>(&browser);
        Engine::Services::Set<Engine::AppIdentity>(&app);
        dialog = MakeCanvas("RatePopup");
        Engine::SceneObject* panel = scene.CreateObject("Panel", dialog);
        for (const char* name : {"bRate", "bLater", "bNever"})
            scene.CreateObject(name, panel)->AddComponent<Engine::Button>();
        title = scene.CreateObject("Title", panel)->AddComponent<Engine::Text>();
        title->text = "ENJOYING [GAME]?";
        Make();
    }
    // Replaces the pop-up but not the store, so stored answers survive while Events starts empty.
    // The old pop-up is gone before the new one attaches to the same dialog. The clock reads the
    // fixture's time at each call, so a later change is seen at once.
    void Make() {
        popup = std::make_unique<SceneRatePopupSdk>(rules, [this] { return now; });
        popup->Attach(dialog);
    }
    // For buttons known to exist: a wrong name is not caught here.
    Engine::Button* ButtonNamed(const char* name) const {
        return dialog->FindPath(std::string("Panel/") + name)->GetComponent<Engine::Button>();
    }
    void Launches(int n) {
        for (int i = 0; i < n; ++i)
            popup->CountLaunch();
    }
};

TEST_F(RatePopup, ItsRulesDecideWhenItOpensByItselfAndAForcedShowSkipsThem) {
    struct Case {
        const char* what;
        int launches;
        std::optional<int64_t> shownSecondsAgo; ///< none: never shown
        // Stored as a plain number: 0 for no answer, 1 for rated, 2 for never.
        int answer;
        bool force;
        bool opens;
    };
    const Case cases[] = {
        {"the first launch", 1, {}, 0, false, false},
        {"the second launch", 2, {}, 0, false, false},
        {"the third launch, never shown", 3, {}, 0, false, true},
        {"shown a day ago", 5, DAY, 0, false, false},
        {"shown a minute short of three days ago", 5, 3 * DAY - 60, 0, false, false},
        {"shown three days ago", 5, 3 * DAY, 0, false, true},
        {"shown 'later' in the future: the clock went back", 5, -DAY, 0, false, false},
        {"rated already", 9, {}, 1, false, false},
        {"asked never to", 9, {}, 2, false, false},
        {"forced on the first launch", 1, {}, 0, true, true},
        {"forced a day after a showing", 5, DAY, 0, true, true},
        {"forced after a never", 9, {}, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Wiping the store comes before the new pop-up, so launches, showings and answers of the
        // case before cannot leak into this one.
        store.DeleteAll();
        Make();
        Launches(c.launches);
        // The time of a showing is kept in whole minutes, which fits an int: START / 60 is
        // 28333333. Three days are 4320 minutes; the case a minute short of that comes out as 4319
        // and is refused, the exact one as 4320 and opens.
        if (c.shownSecondsAgo)
            store.SetInt(SceneRatePopupSdk::SHOWN_AT, static_cast<int>((START - *c.shownSecondsAgo) / 60));
        if (c.answer)
            store.SetInt(SceneRatePopupSdk::ANSWER, c.answer);
        popup->Show(c.force);
        EXPECT_EQ(popup->IsShowing(), c.opens);
        EXPECT_EQ(dialog->ActiveSelf(), c.opens);
        if (c.opens)
            EXPECT_EQ(store.GetInt(SceneRatePopupSdk::SHOWN_AT), START / 60) << "the showing is noted";
        else
            EXPECT_EQ(popup->Events().back().rfind("refused: ", 0), 0u) << popup->Events().back();
    }
}

TEST_F(RatePopup, AClockThatWentBackStartsTheWaitAgainFromNow) {
    Launches(3);
    // A showing stamped 30 days ahead, as left behind when the clock is set back. The refused Show
    // moves the stamp to now; without that the player would wait 33 days instead of three.
    store.SetInt(SceneRatePopupSdk::SHOWN_AT, static_cast<int>((START + 30 * DAY) / 60));
    popup->Show(false);
    EXPECT_FALSE(popup->IsShowing());
    EXPECT_EQ(store.GetInt(SceneRatePopupSdk::SHOWN_AT), START / 60);
    now += 3 * DAY;
    popup->Show(false);
    EXPECT_TRUE(popup->IsShowing()) << "three days from the correction, not thirty";
}

TEST_F(RatePopup, RateOpensTheStorePageAndNeverAsksAgain) {
    Launches(3);
    popup->Show(false);
    // Attaching or showing puts the name from AppIdentity in place of [GAME].
    EXPECT_EQ(title->text, "ENJOYING Hourglass Dash?");
    ASSERT_TRUE(ButtonNamed("bRate")->Click());
    EXPECT_FALSE(popup->IsShowing());
    EXPECT_FALSE(dialog->ActiveSelf());
    EXPECT_EQ(browser.opened,
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.example.hourglass"});
    EXPECT_EQ(popup->StoredAnswer(), SceneRatePopupSdk::Answer::Rated);
    // A year is far beyond the three-day wait, so only the stored answer can be what refuses.
    now += 365 * DAY;
    popup->Show(false);
    EXPECT_FALSE(popup->IsShowing());
}

TEST_F(RatePopup, LaterWaitsTheDaysAndNeverIsForGood) {
    Launches(3);
    popup->Show(false);
    ButtonNamed("bLater")->Click();
    EXPECT_FALSE(popup->IsShowing());
    // Later stores no answer. What holds the pop-up back is the time noted when it opened: two
    // days on it is refused, and with one more day the three are full.
    EXPECT_EQ(popup->StoredAnswer(), SceneRatePopupSdk::Answer::None);
    now += 2 * DAY;
    popup->Show(false);
    EXPECT_FALSE(popup->IsShowing());
    now += DAY;
    popup->Show(false);
    ASSERT_TRUE(popup->IsShowing());
    ButtonNamed("bNever")->Click();
    EXPECT_EQ(popup->StoredAnswer(), SceneRatePopupSdk::Answer::Never);
    now += 100 * DAY;
    // A fresh pop-up, as after a restart. Its Events holds just the one refusal checked below.
    Make();
    popup->Show(false);
    EXPECT_FALSE(popup->IsShowing()) << "the answer is kept in the store, not in the pop-up";
    EXPECT_TRUE(browser.opened.empty());
    EXPECT_EQ(popup->Events(), std::vector<std::string>{"refused: asked never to again"});
}

TEST_F(RatePopup, TheStorePageIsOpenedOnlyForAPackageName) {
    struct Case {
        const char* thisPlatform;
        const char* appIdentifier;
        const char* page; ///< empty: none
    };
    // The id given for this platform wins and the app's own identifier is used only when that is
    // empty. A malformed id gives no page and does not fall back: the & and = in the third row
    // would add a parameter to the address.
    const Case cases[] = {
        {"com.example.other", "com.example.hourglass",
         "https://play.google.com/store/apps/details?id=com.example.other"},
        {"", "com.example.hourglass", "https://play.google.com/store/apps/details?id=com.example.hourglass"},
        {"com.example.x&y=1", "com.example.hourglass", ""},
        {"", "", ""},
        {".hidden", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thisPlatform);
        app.identifier = c.appIdentifier;
        popup->SetStoreIds("1234567890", c.thisPlatform);
        EXPECT_EQ(popup->StorePage(), c.page);
    }
    browser.opened.clear();
    // Forced, because no launch was counted. The ids of the last case are still set, so there is
    // no page to open.
    popup->Show(true);
    ButtonNamed("bRate")->Click();
    EXPECT_TRUE(browser.opened.empty());
    EXPECT_EQ(popup->StoredAnswer(), SceneRatePopupSdk::Answer::None) << "a rating that went nowhere is no answer";
}

TEST_F(RatePopup, WithoutItsDialogOrItsStoreItStaysClosed) {
    // Never attached to a dialog, so even a forced Show has nothing to open.
    SceneRatePopupSdk bare(rules, [this] { return now; });
    bare.Show(true);
    EXPECT_FALSE(bare.IsShowing());
    EXPECT_EQ(bare.Events(), std::vector<std::string>{"refused: no dialog"});

    Engine::SceneObject* broken = MakeCanvas("Broken");
    scene.CreateObject("Panel", broken);
    bare.Attach(broken);
    bare.Show(true);
    EXPECT_FALSE(bare.IsShowing()) << "a dialog without its buttons is no dialog";

    // The pop-up was made while a store was installed; it has to notice that the service is gone
    // when asked, not only when built.
    Engine::Services::Set<Engine::PreferenceStore>(nullptr);
    std::string why;
    EXPECT_FALSE(popup->MayShow(&why));
    EXPECT_EQ(why, "no preference store");
}

TEST_F(RatePopup, ItsButtonsForgetItWhenItGoesAndItForgetsADestroyedDialog) {
    Engine::Button* rate = ButtonNamed("bRate");
    // Counted rather than assumed to be one, so other listeners on the button do not matter.
    const int before = rate->ClickListenerCount();
    popup.reset();
    EXPECT_EQ(rate->ClickListenerCount(), before - 1);
    rate->Click(); // must not reach the pop-up that is gone

    Make();
    popup->Show(true);
    ASSERT_TRUE(popup->IsShowing());
    scene.Destroy(dialog);
    Frames(1);
    EXPECT_FALSE(popup->IsShowing());
    // Called directly, since the button went with the dialog. With no pop-up showing it must not
    // open the store page.
    popup->Rate();
    EXPECT_TRUE(browser.opened.empty());
}

} // namespace
