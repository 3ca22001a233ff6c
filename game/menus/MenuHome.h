#pragma once

#include "engine/ui/Button.h"
#include "game/flow/AMenu.h"

namespace Korvel {

class Bonuses;

/// The home screen over the freshly built course: starts the run, opens the skins shop and the settings, and
/// decides on each visit whether the bonus panel offers a new choice or the last choice serves once more.
class MenuHome : public AMenu {
    ENGINE_COMPONENT(MenuHome, AMenu)
public:
    Engine::Handle<Engine::Button> bPlay;      ///< starts the run
    Engine::Handle<Engine::Button> bSetting;   ///< opens the settings panel
    Engine::Handle<Engine::Button> bRemoveAds; ///< buys the removal of ads
    Engine::Handle<Engine::Button> bSkins;     ///< opens the skins shop
    Engine::Handle<Bonuses> bonuses;           ///< the pre-level bonus panel
    int _bonusAgainCounter = 0;                ///< home visits in a row that re-applied the last bonuses

    /// Prepares the bonus offer; called by the game on each entry into Home, after the new course is built.
    void Init();
    /// The Play button: asks for an interstitial and enters Playing in its callback.
    void Play();
    /// The skins button: asks for an interstitial and opens the skins shop in its callback.
    void OpenSkins();
    int BonusAgainCounter() const { return _bonusAgainCounter; }

protected:
    /// Binds the buttons; they stay bound until the application ends.
    void OnFirstRun() override;
    void OnFrame() override;
    /// Has the connectivity notice look at the network.
    void OnEndOfFrame() override;
    /// Takes the connectivity notice down with the screen: only the home screen keeps it current.
    void OnDisable() override;
};

} // namespace Korvel
