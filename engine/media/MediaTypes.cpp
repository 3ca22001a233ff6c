/*
 * Registers the core types first and then the video player.
 */
#include "engine/media/MediaTypes.h"

#include "engine/core/CoreTypes.h"
#include "engine/media/VideoPlayer.h"

namespace Engine {

void RegisterMediaTypes() {
    RegisterCoreTypes();
    RegisterTypes<VideoPlayer>();
}

} // namespace Engine
