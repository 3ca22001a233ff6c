#pragma once

#include "engine/core/Behaviour.h"

namespace Engine {
class AnimationController;
}

namespace Korvel {

/// A bystander by the course: a decorative character that plays one of two idle variants, picked at its first run.
class Civil : public Engine::Behaviour {
    ENGINE_COMPONENT(Civil, Engine::Behaviour)
public:
    /// The controller's integer parameter that picks the variant, 0 or 1.
    static constexpr const char* RAND = "Rand";

    Engine::Handle<Engine::AnimationController> anim; ///< the bystander's own controller, taken at the first run

protected:
    void OnFirstRun() override;
};

} // namespace Korvel
