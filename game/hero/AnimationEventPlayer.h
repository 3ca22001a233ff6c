#pragma once

#include "engine/core/Object.h"
#include "foundation/ZOBehaviour.h"

#include <vector>

namespace Engine {
class ParticleSystem;
class SceneObject;
} // namespace Engine

namespace Korvel {

/// The effects holder on a character's skin: hands the hero's code the skin's bonus props and particle effects,
/// and lets the skin's hit clips give control back to the hero at their end.
class AnimationEventPlayer : public ZOBehaviour {
    ENGINE_COMPONENT(AnimationEventPlayer, ZOBehaviour)
public:
    std::vector<Engine::Handle<Engine::SceneObject>> roller; ///< the two Roller skates, on the feet
    Engine::Handle<Engine::SceneObject> Canon;               ///< the RamboMode gun, in the right hand
    Engine::Handle<Engine::SceneObject> helmet;              ///< the ChargeAuto helmet
    Engine::Handle<Engine::SceneObject> deltaplaneObject;    ///< the hang-glider shown in glider mode
    Engine::Handle<Engine::ParticleSystem> psDeltaplane;     ///< the glide trail
    Engine::Handle<Engine::ParticleSystem> psRun;            ///< the running dust

    /// Called by the hit clips' events: the hero drives itself again from the next physics step.
    void RunAgain();
};

} // namespace Korvel
