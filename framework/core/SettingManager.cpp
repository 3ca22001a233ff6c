/*
 * Drives the settings panel by combining two layers: ZOConfig decides which switches are offered,
 * and ZODataManager holds whether the player has each one on. OnCreate shows or hides the rows,
 * then OnFirstRun adds the language button, wires the clicks and paints the first state. A click
 * on a switch changes the stored setting first, lets the sound or vibration service react to the
 * new value, and finally calls UpdateIHM to repaint. The panel keeps no copy of the settings.
 */
#include "framework/core/SettingManager.h"

#include "engine/ui/Image.h"
#include "framework/ads/AdsManager.h"
#include "framework/ads/InAppManager.h"
#include "framework/core/I18nManager.h"
#include "framework/core/I18nResourcesManager.h"
#include "framework/core/SoundManager.h"
#include "framework/core/VibrationManager.h"
#include "framework/core/ZOConfig.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"

namespace Korvel::Tessel {

ENGINE_REGISTER(SettingManager) {
    t.Order(-11)
        .Field("bClose", &SettingManager::bClose)
        .Field("bRestorePurchase", &SettingManager::bRestorePurchase)
        .Field("bDataPrivacy", &SettingManager::bDataPrivacy)
        .Field("bSoundEffect", &SettingManager::bSoundEffect)
        .Field("bSoundMusic", &SettingManager::bSoundMusic)
        .Field("bVibration", &SettingManager::bVibration)
        .Field("panelBts", &SettingManager::panelBts)
        .Field("content", &SettingManager::content)
        .Field("bLang", &SettingManager::bLang)
        .Method("Show", &SettingManager::Show)
        .Method("UpdateIHM", &SettingManager::UpdateIHM);
}

namespace {

// Switches the button's whole object, not just the button component; an unset handle is ignored.
void SetShown(const Engine::Handle<Engine::Button>& button, bool shown) {
    if (Engine::Button* b = button.Get())
        b->Owner()->SetActive(shown);
}

// Reads the object's own active flag, not whether it is visible on screen, so the answer does not
// depend on panelBts, which is decided from it. An unset button counts as hidden.
bool ShownItself(const Engine::Handle<Engine::Button>& button) {
    const Engine::Button* b = button.Get();
    return b && b->Owner()->ActiveSelf();
}

// The cast gives nullptr when the button has no target graphic or one of another type, and the
// callers then leave the picture alone.
Engine::Image* ImageOf(const Engine::Handle<Engine::Button>& button) {
    Engine::Button* b = button.Get();
    return b ? dynamic_cast<Engine::Image*>(b->TargetGraphic()) : nullptr;
}

void Tint(const Engine::Handle<Engine::Button>& button, bool on) {
    if (Engine::Image* image = ImageOf(button))
        image->color = on ? SettingManager::COLOR_ON : SettingManager::COLOR_OFF;
}

} // namespace

void SettingManager::Show() {
    Owner()->SetActive(true);
}

void SettingManager::OnCreate() {
    BaseManager::OnCreate();
    // Without a configuration record the framework offers no switch at all.
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    SetShown(bSoundEffect, config && config->SoundEffect);
    SetShown(bSoundMusic, config && config->SoundMusic);
    SetShown(bVibration, config && config->Vibration);
    // These two rows start hidden whatever the configuration says. Only the language row is shown
    // again, in OnFirstRun, where the number of tables decides.
    SetShown(bRestorePurchase, false);
    SetShown(bLang, false);
}

void SettingManager::OnFirstRun() {
    ZOManager* hub = zoManager();
    I18nManager* i18n = hub ? hub->i18nManager() : nullptr;
    const I18nResourcesManager* tables = i18n ? i18n->i18NResourcesManager.Get() : nullptr;
    // One table leaves nothing to switch to, so the button then stays hidden and gets no click
    // handler.
    if (tables && tables->i18ns.size() > 1 && bLang) {
        SetShown(bLang, true);
        ShowFlag();
        bLang->AddClickListener(
            [this] {
                // The hub and the manager are looked up again on each click and not captured, so
                // the handler holds no pointer to a service that may have gone. The flag is
                // refreshed last because it follows the code that NextLanguages stores.
                if (I18nManager* languages = zoManager() ? zoManager()->i18nManager() : nullptr)
                    languages->NextLanguages();
                ShowFlag();
            },
            this);
    }

    // Must follow the language step above: if sound, music and vibration are all off in the
    // configuration, a visible language button alone still keeps the group shown.
    if (Engine::SceneObject* group = panelBts.Get())
        group->SetActive(ShownItself(bSoundEffect) || ShownItself(bSoundMusic) || ShownItself(bVibration) ||
                         ShownItself(bLang));

    if (bClose)
        bClose->AddClickListener([this] { Owner()->SetActive(false); }, this);
    // Restoring does nothing on this platform, and the button stays hidden; it is wired all the same.
    if (bRestorePurchase)
        bRestorePurchase->AddClickListener(
            [this] {
                if (InAppManager* purchases = zoManager() ? zoManager()->inAppManager() : nullptr)
                    purchases->RestorePurchases();
            },
            this);
    if (bDataPrivacy)
        bDataPrivacy->AddClickListener(
            [this] {
                if (AdsManager* ads = zoManager() ? zoManager()->adsManager() : nullptr)
                    ads->DisplayGDPR();
            },
            this);
    // Captured by value in the switch handlers below, which outlive this call; it looks up the
    // data manager anew each time it is invoked.
    auto settings = [this]() -> ZODataManager* { return zoManager() ? zoManager()->dataManager() : nullptr; };
    if (bSoundEffect)
        bSoundEffect->AddClickListener(
            [this, settings] {
                if (ZODataManager* data = settings())
                    data->ToggleSoundEffect();
                UpdateIHM();
            },
            this);
    if (bSoundMusic)
        bSoundMusic->AddClickListener(
            [this, settings] {
                if (ZODataManager* data = settings())
                    data->ToggleSoundMusic();
                // Has to come after the toggle, since CheckStartStopMusic reads the stored setting
                // to choose between resuming and pausing.
                if (SoundManager* sound = zoManager() ? zoManager()->soundManager() : nullptr)
                    sound->CheckStartStopMusic();
                UpdateIHM();
            },
            this);
    if (bVibration)
        bVibration->AddClickListener(
            [this, settings] {
                if (ZODataManager* data = settings())
                    data->ToggleVibration();
                // Asked after the toggle, so that only switching vibration on is felt.
                if (VibrationManager* vibration = zoManager() ? zoManager()->vibrationManager() : nullptr)
                    vibration->LightImpact(0.03f, "");
                UpdateIHM();
            },
            this);

    UpdateIHM();
}

// Clears the picture when no flag is found, so the previous language's flag does not remain.
void SettingManager::ShowFlag() {
    I18nManager* i18n = zoManager() ? zoManager()->i18nManager() : nullptr;
    if (Engine::Image* image = ImageOf(bLang))
        image->sprite = i18n ? i18n->GetCurrentStrite() : nullptr;
}

void SettingManager::UpdateIHM() {
    const ZOManager* hub = zoManager();
    const ZOConfig* config = hub ? hub->zoConfig.get() : nullptr;
    const ZODataManager* data = hub ? hub->dataManager() : nullptr;
    // Without a configuration or stored settings there is no state to show, so the present tints
    // are kept.
    if (!config || !data)
        return;
    if (config->SoundEffect)
        Tint(bSoundEffect, data->GetSoundEffect());
    if (config->SoundMusic)
        Tint(bSoundMusic, data->GetSoundMusic());
    if (config->Vibration)
        Tint(bVibration, data->GetVibration());
}

} // namespace Korvel::Tessel
