#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace Engine {

/// A scene file's lighting, fog and sky: when it is enabled it writes its values into the scene renderer's
/// EnvironmentSettings, where code may change them afterwards (the course sets the fog colour).
class Environment : public Behaviour {
    ENGINE_COMPONENT(Environment, Behaviour)
public:
    Color ambient{0.4f, 0.4f, 0.4f, 1};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStart = 0;     ///< world units from the camera where fog begins
    float fogEnd = 300;     ///< world units from the camera where fog hides everything
    AssetRef<Material> sky; ///< a material with the "sky" shader, or none

    /// Writes the values into the scene renderer's settings.
    void Apply();

protected:
    void OnEnable() override { Apply(); }
};

} // namespace Engine
