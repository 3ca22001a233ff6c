/*
 * Registers the Behaviour type first, then the template loader, in one call.
 */
#include "engine/core/CoreTypes.h"

#include "engine/core/Behaviour.h"
#include "engine/core/SceneFile.h"

namespace Engine {

void RegisterCoreTypes() {
    RegisterTypes<Behaviour>();
    RegisterTemplateLoader();
}

} // namespace Engine
