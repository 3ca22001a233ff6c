/*
 * Runs the consent screen, the connectivity notice, the rate pop-up and the purchase service with
 * fakes in place of the network, the browser and the pop-up library. The fixture builds an
 * inactive hub, wires the screens' references by hand, then activates the hub and runs a frame, so
 * a test starts with services that are already created. Tests then call a service or click its
 * buttons and read the outcome from the scene, the settings store or the fakes' records. Whatever
 * a service reads at creation must be set before that activation.
 */
#include "engine/platform/Platform.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/UrlOpener.h"
#include "engine/sdk/RatePopupSdk.h"
#include "engine/ui/Text.h"
#include "framework/ads/GdprManager.h"
#include "framework/ads/InAppManager.h"
#include "framework/ads/NoInternetManager.h"
#include "framework/ads/RateManager.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"
#include "support/GameFixture.h"

using namespace Korvel::Tessel;

namespace {

/// A hub with the settings store, the consent screen (three steps, two switches, a partner template and one text
/// naming the game), the connectivity notice, the rate pop-up service and the purchase service.
class SmallServices : public TestSupport::GameFixture {
public:
    // The flag is a constructor argument because the pop-up already has its store ids, or lacks
    // them, when this constructor ends. Changing `RateBoxShow` in a test body would come too late
    // for that.
    explicit SmallServices(bool rateBoxShow = false) {
        config->RateBoxShow = rateBoxShow;
        config->appleId = "1234567890";
        // The partner table is static and outlives the test, so it is handed to the process-state
        // helper before any service works on it.
        process.Keep(ZOConfig::GDPRPRIVACIES);
        FrameworkSettings::Current().privacyPages["Facebook"] = "https://example.com/facebook-privacy";
        app.productName = "Hourglass Dash";
        app.identifier = "com.example.hourglass";
        Engine::SceneObject* hub = scene.CreateObject("ZOManager");
        // The hub stays inactive while it is assembled, which holds back the creation of the
        // services below it until their references are set.
        hub->SetActive(false);
        // The hub shares this record with the fixture, so a test can still edit it after
        // construction, as the purchase test does.
        hub->AddComponent<ZOManager>()->zoConfig = config;
        data = scene.CreateObject("ZODataManager", hub)->AddComponent<ZODataManager>();
        purchases = scene.CreateObject("InAppManager", hub)->AddComponent<InAppManager>();
        rate = scene.CreateObject("RateManager", hub)->AddComponent<RateManager>();

        Engine::SceneObject* notice = scene.CreateObject("NoInternetManager", hub);
        noInternet = notice->AddComponent<NoInternetManager>();
        noInternet->canvas.Reset(scene.CreateObject("Notice", notice));

        Engine::SceneObject* screen = scene.CreateObject("GdprManager", hub);
        gdpr = screen->AddComponent<GdprManager>();
        Engine::SceneObject* canvas = scene.CreateObject("Canvas", screen);
        gdpr->canvas.Reset(canvas);
        Engine::SceneObject* steps[3];
        for (int i = 0; i < 3; ++i)
            steps[i] = scene.CreateObject("step" + std::to_string(i + 1), canvas);
        gdpr->step1.Reset(steps[0]);
        gdpr->step2.Reset(steps[1]);
        gdpr->step3.Reset(steps[2]);
        // Returns the button component; its object is reached through `Owner()`. The object names
        // matter, since the consent test finds the buttons to tap by them.
        auto button = [&](const char* name, Engine::SceneObject* parent) {
            return scene.CreateObject(name, parent)->AddComponent<Engine::Button>();
        };
        gdpr->bS1Accept.Reset(button("bS1Accept", steps[0]));
        gdpr->bS1No.Reset(button("bS1No", steps[0]));
        gdpr->bS2Accept.Reset(button("bS2Accept", steps[1]));
        gdpr->bS2Next.Reset(button("bS2Next", steps[1]));
        gdpr->bS3Accept.Reset(button("bS3Accept", steps[2]));
        gdpr->bS3Back.Reset(button("bS3Back", steps[2]));
        gdpr->togAds.Reset(scene.CreateObject("togAds", steps[2])->AddComponent<Engine::Toggle>());
        gdpr->togAnalytics.Reset(scene.CreateObject("togAnalytics", steps[2])->AddComponent<Engine::Toggle>());
        // The template sits under step 2 and not in the grid, so `Partners()` sees only the copies
        // made from it. Its child label is where a copy shows the partner's name.
        Engine::Button* partner = button("pfBPrivacy", steps[1]);
        scene.CreateObject("Label", partner->Owner())->AddComponent<Engine::Text>()->text = "partner";
        gdpr->pfBPrivacy.Reset(partner);
        gdpr->gridPrivacies.Reset(scene.CreateObject("grid", steps[1]));
        Engine::Text* intro = scene.CreateObject("Intro", steps[0])->AddComponent<Engine::Text>();
        // The placeholder occurs twice so that replacing just the first one would fail the test.
        intro->text = "[GAME] and its partners use data; [GAME] asks first.";
        gdpr->texts.emplace_back(intro);
        // Creation happens from here on, with the configuration and all screen references in
        // place.
        hub->SetActive(true);
        Frames(1);
    }

    /// The partner buttons made from the template, in order.
    std::vector<std::string> Partners() const {
        std::vector<std::string> names;
        for (const Engine::SceneObject* child : gdpr->gridPrivacies->Children())
            names.push_back(child->Name());
        return names;
    }
    /// Which of the canvas and the three steps are active, as "c123" with "-" for an inactive one.
    std::string Steps() const {
        // An active step is written as "x", and its position tells which one it is: canvas and
        // step 2 active give "c-x-". `ActiveSelf` ignores the parents, so "----" requires that
        // each step is switched off itself, not merely hidden along with the canvas.
        std::string shown;
        for (const Engine::SceneObject* o :
             {gdpr->canvas.Get(), gdpr->step1.Get(), gdpr->step2.Get(), gdpr->step3.Get()})
            shown += o->ActiveSelf() ? (o == gdpr->canvas.Get() ? 'c' : 'x') : '-';
        return shown;
    }

    std::shared_ptr<ZOConfig> config = std::make_shared<ZOConfig>();
    Engine::AppIdentity app;
    // Declared after the object it publishes, as are the other services below. Members are
    // destroyed in reverse order, so the registration ends before its object does.
    Engine::ScopedService<Engine::AppIdentity> appService{&app};
    Engine::FakeReachability network;
    Engine::ScopedService<Engine::Reachability> networkService{&network};
    Engine::FakeUrlOpener browser;
    Engine::ScopedService<Engine::UrlOpener> browserService{&browser};
    Engine::RecordingRatePopupSdk popup;
    Engine::ScopedService<Engine::RatePopupSdk> popupService{&popup};
    ZODataManager* data = nullptr;
    InAppManager* purchases = nullptr;
    RateManager* rate = nullptr;
    NoInternetManager* noInternet = nullptr;
    GdprManager* gdpr = nullptr;
};

TEST_F(SmallServices, TheConsentScreenListsTheDisplayedPartnersNamesTheGameAndStartsHidden) {
    ASSERT_EQ(Partners(), (std::vector<std::string>{"AppLovin", "Facebook", "GameAnalytics", "Tenjin"}));
    EXPECT_FALSE(gdpr->pfBPrivacy->Owner()->ActiveSelf()) << "the template is put away";
    EXPECT_EQ(gdpr->texts[0]->text, "Hourglass Dash and its partners use data; Hourglass Dash asks first.");
    EXPECT_EQ(Steps(), "----");

    // Each partner button opens that partner's page as the settings give it.
    gdpr->Show([] {});
    gdpr->ShowStep2();
    // Index 1 follows from the partner order asserted above.
    Engine::SceneObject* facebook = gdpr->gridPrivacies->Children()[1];
    EXPECT_EQ(facebook->GetComponentInChildren<Engine::Text>(true)->text, "Facebook");
    ASSERT_TRUE(facebook->GetComponent<Engine::Button>()->Click());
    ASSERT_EQ(browser.opened.size(), 1u);
    EXPECT_EQ(browser.opened[0], "https://example.com/facebook-privacy");
}

TEST_F(SmallServices, EveryWayThroughTheConsentScreenStoresItsAnswersAndCallsBackOnce) {
    struct Case {
        const char* name;
        // In the last case both switches are flipped at step 3, then the player goes back to step
        // 2 and forward again. The expected false, false shows that the flips survive that detour.
        std::vector<const char*> taps; ///< buttons, or "ads" and "analytics" to flip a switch
        bool ads, analytics;
    };
    const Case cases[] = {
        {"accept at step 1", {"bS1Accept"}, true, true},
        {"accept at step 2", {"bS1No", "bS2Accept"}, true, true},
        {"ads off at step 3", {"bS1No", "bS2Next", "ads", "bS3Accept"}, false, true},
        {"both off, back and again",
         {"bS1No", "bS2Next", "ads", "analytics", "bS3Back", "bS2Next", "bS3Accept"},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the answers are reset each time. Without this, "ads off
        // at step 3" would leave ads stored as false, and the next case's flip would turn the
        // switch on instead of off.
        data->SetGdprAds(true);
        data->SetGdprAnalytics(true);
        int closed = 0;
        gdpr->Show([&] { ++closed; });
        EXPECT_EQ(Steps(), "cx--");
        for (const char* tap : c.taps) {
            const std::string name = tap;
            if (name == "ads" || name == "analytics") {
                Engine::Toggle* toggle = name == "ads" ? gdpr->togAds.Get() : gdpr->togAnalytics.Get();
                toggle->SetIsOn(!toggle->IsOn());
                continue;
            }
            Engine::Button* button = nullptr;
            // Passing true includes buttons on inactive objects, so the search doesn't depend on
            // which step is showing.
            for (Engine::Button* b : gdpr->canvas->GetComponentsInChildren<Engine::Button>(true))
                if (b->Owner()->Name() == name)
                    button = b;
            ASSERT_NE(button, nullptr) << name;
            ASSERT_TRUE(button->Click()) << name;
        }
        // The counter is new in each round, so 1 means that this round's callback ran, and ran
        // once.
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(Steps(), "----");
        EXPECT_EQ(data->GetGdprAds(), c.ads);
        EXPECT_EQ(data->GetGdprAnalytics(), c.analytics);
    }
}

TEST_F(SmallServices, TheConsentScreenOpensOnTheStoredAnswers) {
    // Only the ads answer is stored; analytics is left untouched to show the default beside a
    // stored refusal.
    data->SetGdprAds(false);
    gdpr->Show([] {});
    EXPECT_FALSE(gdpr->togAds->IsOn());
    EXPECT_TRUE(gdpr->togAnalytics->IsOn()) << "never answered reads as consent";
    gdpr->bS1No->Click();
    EXPECT_EQ(Steps(), "c-x-") << "step 1's other button leads on, it does not refuse";
}

TEST_F(SmallServices, TheConnectivityNoticeFollowsTheNetwork) {
    EXPECT_FALSE(noInternet->canvas->ActiveSelf()) << "hidden at creation";
    // The repeated false checks that the notice is set from the network state and not toggled on
    // each call.
    for (bool reachable : {false, false, true, false, true}) {
        network.reachable = reachable;
        noInternet->CheckInternet();
        EXPECT_EQ(noInternet->canvas->ActiveSelf(), !reachable);
    }
}

TEST_F(SmallServices, TheRatePopUpGetsTheStoreIdsOnlyWhenConfiguredAndOpensAfterAWin) {
    EXPECT_TRUE(popup.thisPlatformId.empty()) << "RateBoxShow is off";
    rate->OnGameFinished(true);
    EXPECT_TRUE(popup.shows.empty());
    // The pop-up records the argument it is given: true for this explicit request, against false
    // when a won game opens it.
    rate->Show(true);
    EXPECT_EQ(popup.shows, std::vector<bool>{true}) << "an explicit request still reaches the pop-up";
    EXPECT_TRUE(rate->IsShow());
    popup.Close();
    EXPECT_FALSE(rate->IsShow());
}

class RateBoxShown : public SmallServices {
public:
    RateBoxShown() : SmallServices(true) {}
};

TEST_F(RateBoxShown, ThePopUpGetsBothStoreIdsAndOpensAfterAWonGameOnly) {
    EXPECT_EQ(popup.otherPlatformId, "1234567890");
    EXPECT_EQ(popup.thisPlatformId, "com.example.hourglass");
    rate->OnGameFinished(false);
    // Checked before the win, since the list only grows and a pop-up after the lost game would
    // otherwise be harder to place.
    EXPECT_TRUE(popup.shows.empty());
    rate->OnGameFinished(true);
    EXPECT_EQ(popup.shows, std::vector<bool>{false}) << "within the pop-up's own rules";
}

TEST_F(SmallServices, PurchasesAreInertOnThisPlatform) {
    // A product is configured so that the silence below can't be put down to a missing product id.
    config->InAppRemoveAds = "remove_ads";
    int purchased = 0;
    struct Listener {
        // Points at the test's counter, which is declared first and so outlives the listener.
        int* count;
        void On(const std::string&) { ++*count; }
    } listener{&purchased};
    purchases->onPurchased.Add(&listener, &Listener::On);
    purchases->BuyProductIDAdsRemove();
    purchases->RestorePurchases();
    EXPECT_EQ(purchased, 0);
    EXPECT_EQ(purchases->GetProductPrice("remove_ads"), "");
}

} // namespace
