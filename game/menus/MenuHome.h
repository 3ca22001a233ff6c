#pragma once

#include "game/flow/AMenu.h"

namespace Korvel {

/// The home screen over the freshly built course: starts the run and decides whether the bonus offer shows.
class MenuHome : public AMenu {
    ENGINE_COMPONENT(MenuHome, AMenu)
public:
    /// Prepares the home visit; called by the game after each new course is built.
    void Init();
    /// The Play button: asks for an interstitial and enters Playing in its callback.
    void Play();
};

} // namespace Korvel
