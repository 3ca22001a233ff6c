#pragma once

#include "engine/core/Object.h"
#include "foundation/ZOBehaviour.h"

namespace Engine {
class SceneObject;
} // namespace Engine

namespace Korvel {

/// A pre-broken object (a wall of bricks, a stack of crates) that bursts apart when one particular object, as a
/// rule the hero, enters its zone. Its pieces are its direct children, each with a kinematic rigid body until then.
class ActivateFractureOnCollision : public ZOBehaviour {
    ENGINE_COMPONENT(ActivateFractureOnCollision, ZOBehaviour)
public:
    static constexpr float STRENGTH = 500.0f; ///< newtons at the centre of the blast, for one step
    static constexpr float RADIUS = 50.0f;    ///< world units at which the blast has faded to nothing

    Engine::Handle<Engine::SceneObject> collision; ///< the one object whose entry breaks this one

protected:
    void OnZoneEnter(Engine::Collider& other) override;
};

} // namespace Korvel
