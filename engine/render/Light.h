#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine {

/// The scene's directional light (the sun): it shines along its object's +Z. The first enabled one lights the
/// scene; the scene's ambient light comes on top (see EnvironmentSettings).
class Light : public Behaviour {
    ENGINE_COMPONENT(Light, Behaviour)
public:
    Color color = Color::White();
    float intensity = 1.0f; ///< multiplies the colour; 0 switches the light off

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
