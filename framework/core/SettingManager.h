#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "framework/core/BaseManager.h"

namespace Korvel::Tessel {

/// The settings panel opened from the home screen: switches for sound effects, music and vibration, the language
/// button, privacy, restore purchases and close. Its own object under the hub; it starts inactive, so its rows and
/// clicks are set up the first time Show() activates it.
class SettingManager : public BaseManager {
    ENGINE_COMPONENT(SettingManager, BaseManager)
public:
    /// Tint of a switch button that is on.
    static constexpr Engine::Color COLOR_ON{1, 1, 1, 1};
    /// Tint of a switch button that is off.
    static constexpr Engine::Color COLOR_OFF{0.7f, 0.7f, 0.7f, 1};

    Engine::Handle<Engine::Button> bClose;
    Engine::Handle<Engine::Button> bRestorePurchase;
    Engine::Handle<Engine::Button> bDataPrivacy;
    Engine::Handle<Engine::Button> bSoundEffect;
    Engine::Handle<Engine::Button> bSoundMusic;
    Engine::Handle<Engine::Button> bVibration;
    Engine::Handle<Engine::SceneObject> panelBts; ///< holds the switch and language buttons
    Engine::Handle<Engine::SceneObject> content;  ///< the panel itself; nothing reads it
    Engine::Handle<Engine::Button> bLang;         ///< its image shows the current language's flag

    /// Activates the panel's object.
    void Show();
    /// Tints each switch button that the configuration offers: COLOR_ON while the player's switch is on,
    /// COLOR_OFF while it is off.
    void UpdateIHM();

protected:
    /// Locates the hub, then shows the rows the configuration offers and hides restore and language.
    void OnCreate() override;
    /// Shows the language button when there is more than one language, the button group when any of its buttons
    /// shows, wires the clicks and tints the switches.
    void OnFirstRun() override;

private:
    void ShowFlag();
};

} // namespace Korvel::Tessel
