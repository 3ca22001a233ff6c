/*
 * Adds a light to its scene's SceneRenderer when enabled and takes it out when disabled, if a
 * renderer is still found.
 */
#include "engine/render/Light.h"

#include "engine/core/Scene.h"
#include "engine/render/SceneRenderer.h"

namespace Engine {

ENGINE_REGISTER(Light) {
    t.Field("color", &Light::color).Field("intensity", &Light::intensity);
}

void Light::OnEnable() {
    GetScene().System<SceneRenderer>().Register(*this);
}

void Light::OnDisable() {
    if (auto* r = GetScene().FindSystem<SceneRenderer>())
        r->Unregister(*this);
}

} // namespace Engine
