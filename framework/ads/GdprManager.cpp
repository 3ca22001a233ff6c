/*
 * Runs the consent screen by switching scene objects on and off. Creation builds the partner
 * buttons, hides the screen and wires the buttons; each move between steps then goes through
 * ShowStep, which hides everything before it shows the step asked for, so two steps are not on
 * screen together. Show keeps the callback, and either Accept or Save stores both answers and ends
 * in Close, which runs it. The switches are read in Save alone, so going back from step 3 keeps
 * their positions but stores nothing.
 */
#include "framework/ads/GdprManager.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/platform/Platform.h"
#include "engine/platform/UrlOpener.h"
#include "framework/core/I18nElement.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"

namespace Korvel::Tessel {

ENGINE_REGISTER(GdprManager) {
    t.Order(-9)
        .Field("canvas", &GdprManager::canvas)
        .Field("pfBPrivacy", &GdprManager::pfBPrivacy)
        .Field("gridPrivacies", &GdprManager::gridPrivacies)
        .Field("step1", &GdprManager::step1)
        .Field("step2", &GdprManager::step2)
        .Field("step3", &GdprManager::step3)
        .Field("bS1Accept", &GdprManager::bS1Accept)
        .Field("bS1No", &GdprManager::bS1No)
        .Field("bS2Accept", &GdprManager::bS2Accept)
        .Field("bS2Next", &GdprManager::bS2Next)
        .Field("bS3Accept", &GdprManager::bS3Accept)
        .Field("bS3Back", &GdprManager::bS3Back)
        .Field("togAnalytics", &GdprManager::togAnalytics)
        .Field("togAds", &GdprManager::togAds)
        .Field("texts", &GdprManager::texts)
        .Method("Show", static_cast<void (GdprManager::*)()>(&GdprManager::Show))
        .Method("Accept", &GdprManager::Accept)
        .Method("ShowStep2", &GdprManager::ShowStep2)
        .Method("ShowStep3", &GdprManager::ShowStep3)
        .Method("HideAllSteps", &GdprManager::HideAllSteps);
}

namespace {

// The search goes on behind the inserted text, so a `to` that contains `from` cannot loop: in
// "[GAME], [GAME]" with "Abc" the second search starts at index 3. `from` must not be empty, as an
// empty string matches at every position.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

void GdprManager::OnCreate() {
    // The base call comes first because it finds the hub, whose configuration InitPrivacies reads.
    BaseManager::OnCreate();
    InitPrivacies();
    HideAllSteps();
    NameTheGame();
    if (Engine::Button* b = bS1Accept.Get())
        b->AddClickListener([this] { Accept(); }, this);
    if (Engine::Button* b = bS2Accept.Get())
        b->AddClickListener([this] { Accept(); }, this);
    if (Engine::Button* b = bS1No.Get())
        b->AddClickListener([this] { ShowStep2(); }, this);
    if (Engine::Button* b = bS2Next.Get())
        b->AddClickListener([this] { ShowStep3(); }, this);
    if (Engine::Button* b = bS3Back.Get())
        b->AddClickListener([this] { ShowStep2(); }, this);
    // The last step goes to Save, not Accept, because the player's switches count only here.
    if (Engine::Button* b = bS3Accept.Get())
        b->AddClickListener([this] { Save(); }, this);
}

// Runs at creation and again after each step is shown. A label already named holds no placeholder
// any more, so the repeat changes nothing in it. Without an application identity the placeholder
// is replaced by nothing.
void GdprManager::NameTheGame() {
    const Engine::AppIdentity* app = Engine::Services::Get<Engine::AppIdentity>();
    const std::string game = app ? app->productName : std::string();
    for (const Engine::Handle<Engine::Text>& label : texts) {
        Engine::Text* text = label.Get();
        if (!text)
            continue;
        // A translated label takes its text as its key when it is created (on its step's first showing): named
        // before then, it would look up a key that no language file has.
        const I18nElement* translated = text->Owner()->GetComponent<I18nElement>();
        if (translated && !translated->IsCreated())
            continue;
        ReplaceAll(text->text, "[GAME]", game);
    }
}

void GdprManager::InitPrivacies() {
    Engine::Button* templateButton = pfBPrivacy.Get();
    Engine::SceneObject* grid = gridPrivacies.Get();
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    // A missing template, grid or configuration leaves the grid without partner buttons and the
    // template's active state as it was.
    if (!templateButton || !grid || !config)
        return;
    // The copies are made while the template is active; it is switched off only after the loop, so
    // that it does not stand among the partners itself.
    templateButton->Owner()->SetActive(true);
    for (const ZOConfig::Privacy& partner : config->GetGdprPrivacies()) {
        if (!partner.display)
            continue;
        Engine::SceneObject* copy = GetScene().Instantiate(*templateButton->Owner(), grid);
        copy->SetName(partner.label);
        if (Engine::Text* label = copy->GetComponentInChildren<Engine::Text>(true))
            label->text = partner.label;
        // The listener holds its own copy of the link, because the click comes long after the
        // loop's `partner` reference has ended.
        if (Engine::Button* button = copy->GetComponent<Engine::Button>())
            button->AddClickListener(
                [link = partner.link] {
                    if (Engine::UrlOpener* browser = Engine::Services::Get<Engine::UrlOpener>())
                        browser->Open(link);
                },
                this);
    }
    templateButton->Owner()->SetActive(false);
}

void GdprManager::Show(std::function<void()> action) {
    const ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr;
    if (Engine::Toggle* analytics = togAnalytics.Get())
        analytics->SetIsOnWithoutNotify(data ? data->GetGdprAnalytics() : true);
    if (Engine::Toggle* ads = togAds.Get())
        ads->SetIsOnWithoutNotify(data ? data->GetGdprAds() : true);
    // This replaces the callback of an earlier Show that has not closed yet; that one is dropped
    // without being run.
    _action = std::move(action);
    ShowStep(step1.Get());
}

// The root has to be switched on again here because HideAllSteps hides it together with the steps.
// A null step leaves the root showing with no step on it.
void GdprManager::ShowStep(Engine::SceneObject* step) {
    HideAllSteps();
    if (Engine::SceneObject* root = canvas.Get())
        root->SetActive(true);
    if (step)
        step->SetActive(true);
    // The step's translated labels have just been created or may have been translated again since.
    NameTheGame();
}

// Hides without closing: `_action` stays set and is not run, which only Close does.
void GdprManager::HideAllSteps() {
    for (Engine::SceneObject* o : {canvas.Get(), step1.Get(), step2.Get(), step3.Get()})
        if (o)
            o->SetActive(false);
}

// Ignores the switches, so positions changed in step 3 before going back do not matter. The screen
// closes even when there is no data manager to store the answers.
void GdprManager::Accept() {
    if (ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr) {
        data->SetGdprAnalytics(true);
        data->SetGdprAds(true);
    }
    Close();
}

// Stores each switch separately: analytics off and ads on gives false and true.
void GdprManager::Save() {
    if (ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr) {
        data->SetGdprAnalytics(togAnalytics ? togAnalytics->IsOn() : true);
        data->SetGdprAds(togAds ? togAds->IsOn() : true);
    }
    Close();
}

void GdprManager::Close() {
    // The screen is hidden before the callback runs; in the reverse order a screen just reopened
    // by the callback would vanish.
    HideAllSteps();
    // The callback may open the screen again, which sets a new one.
    std::function<void()> action = std::move(_action);
    // A moved-from std::function may still hold a target, so it is emptied explicitly; otherwise a
    // second Close could run the same callback again.
    _action = nullptr;
    if (action)
        action();
}

} // namespace Korvel::Tessel
