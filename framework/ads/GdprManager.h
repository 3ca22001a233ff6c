#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/core/BaseManager.h"

#include <functional>
#include <vector>

namespace Korvel::Tessel {

/// The three-step consent screen for personalised ads and analytics, with the advertising partners' privacy pages.
/// Step 1 accepts all or goes on to step 2, which accepts all or goes on to step 3, where two switches are saved;
/// the screen closes only through one of the three accept buttons. The answers go to GDPR_ADS and GDPR_ANALYTICS.
/// "[GAME]" in the labels of `texts` becomes the game's name; a translated label is named after its translation, each
/// time a step is shown, so that its key keeps the placeholder and every language gets the name.
class GdprManager : public BaseManager {
    ENGINE_COMPONENT(GdprManager, BaseManager)
public:
    Engine::Handle<Engine::SceneObject> canvas;        ///< the screen's root
    Engine::Handle<Engine::Button> pfBPrivacy;         ///< template of a partner button, its label in its children
    Engine::Handle<Engine::SceneObject> gridPrivacies; ///< receives the partner buttons
    Engine::Handle<Engine::SceneObject> step1, step2, step3;
    Engine::Handle<Engine::Button> bS1Accept, bS1No, bS2Accept, bS2Next, bS3Accept, bS3Back;
    Engine::Handle<Engine::Toggle> togAnalytics, togAds;
    std::vector<Engine::Handle<Engine::Text>> texts; ///< "[GAME]" in them becomes the game's name

    /// Opens the screen at step 1, the switches showing the stored answers; `action` runs when it closes.
    void Show(std::function<void()> action);
    /// The same with nothing to run at the close: what a button or a script opens by name.
    void Show() { Show(nullptr); }
    /// Stores consent to both, closes and runs the callback.
    void Accept();
    void ShowStep(Engine::SceneObject* step);
    void ShowStep2() { ShowStep(step2.Get()); }
    void ShowStep3() { ShowStep(step3.Get()); }
    void HideAllSteps();
    /// One button per displayed partner, in the table's order, opening its privacy page.
    void InitPrivacies();

protected:
    void OnCreate() override;

private:
    void Save();
    void Close();
    void NameTheGame();

    std::function<void()> _action;
};

} // namespace Korvel::Tessel
