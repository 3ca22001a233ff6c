/*
 * Publishes a scene's lighting, fog and sky values as named fields and copies them into the scene
 * renderer's settings; a field changed later has no effect there until Apply runs again.
 */
#include "engine/render/Environment.h"

#include "engine/core/Scene.h"
#include "engine/render/SceneRenderer.h"

namespace Engine {

ENGINE_REGISTER(Environment) {
    t.Field("ambient", &Environment::ambient)
        .Field("fog", &Environment::fog)
        .Field("fogColor", &Environment::fogColor)
        .Field("fogStart", &Environment::fogStart)
        .Field("fogEnd", &Environment::fogEnd)
        .Field("sky", &Environment::sky);
}

void Environment::Apply() {
    EnvironmentSettings& s = GetScene().System<SceneRenderer>().Settings();
    s.ambient = ambient;
    s.fog = fog;
    s.fogColor = fogColor;
    s.fogStart = fogStart;
    s.fogEnd = fogEnd;
    s.sky = sky;
}

} // namespace Engine
