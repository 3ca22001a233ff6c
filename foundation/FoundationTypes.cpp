/*
 * Makes component types known to the engine in one call, running the engine's render and audio
 * registration before adding the three foundation types.
 */
#include "foundation/FoundationTypes.h"

#include "engine/audio/AudioTypes.h"
#include "engine/render/RenderTypes.h"
#include "foundation/ADataManager.h"
#include "foundation/AResourcesManager.h"
#include "foundation/ZOBehaviour.h"

namespace Korvel {

void RegisterFoundationTypes() {
    Engine::RegisterRenderTypes();
    Engine::RegisterAudioTypes();
    Engine::RegisterTypes<ZOBehaviour, ADataManager, AResourcesManager>();
}

} // namespace Korvel
