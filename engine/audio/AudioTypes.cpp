/*
 * Registers the platform's types first, then the listener and player components of this folder.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/platform/PlatformTypes.h"

namespace Engine {

void RegisterAudioTypes() {
    RegisterPlatformTypes();
    RegisterTypes<AudioListener, AudioPlayer>();
}

} // namespace Engine
