#pragma once

#include "foundation/ZOBehaviour.h"

namespace Korvel {

/// Base of every screen that the game shows and hides.
class AMenu : public ZOBehaviour {
    ENGINE_COMPONENT(AMenu, ZOBehaviour)
public:
    /// Activates the screen's object: it and everything below it become visible and run.
    virtual void Display();
    /// Deactivates the screen's object.
    virtual void Hide();

protected:
    AMenu() = default;
};

} // namespace Korvel
