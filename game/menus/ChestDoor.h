#pragma once

#include "engine/core/Object.h"
#include "foundation/ZOBehaviour.h"

namespace Engine {
class Button;
} // namespace Engine

namespace Korvel {

/// The home screen's door to the chest room: up only while the runs have gathered three keys; a tap opens the
/// room. It sits on a holder that stays active, so that it can bring its button back.
class ChestDoor : public ZOBehaviour {
    ENGINE_COMPONENT(ChestDoor, ZOBehaviour)
public:
    Engine::Handle<Engine::Button> button; ///< the door, shown and hidden with its object

    /// Keys the runs must have gathered for the door to show.
    static constexpr int KEYS = 3;

protected:
    void OnFirstRun() override;
    void OnFrame() override;
};

} // namespace Korvel
