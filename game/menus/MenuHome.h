#pragma once

#include "engine/ui/Button.h"
#include "game/flow/AMenu.h"

namespace Korvel {

/// The home screen over the freshly built course: starts the run and decides whether the bonus offer shows.
class MenuHome : public AMenu {
    ENGINE_COMPONENT(MenuHome, AMenu)
public:
    Engine::Handle<Engine::Button> bPlay; ///< starts the run

    /// Prepares the home visit; called by the game after each new course is built.
    void Init();
    /// The Play button: asks for an interstitial and enters Playing in its callback.
    void Play();

protected:
    /// Binds the buttons; they stay bound until the application ends.
    void OnFirstRun() override;
};

} // namespace Korvel
