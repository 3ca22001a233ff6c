/*
 * Enters the listener in the scene's AudioWorld while it is enabled and passes the application's
 * pause on to it.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioWorld.h"

namespace Engine {

ENGINE_REGISTER(AudioListener) {
    t.Field("volume", &AudioListener::volume);
}

void AudioListener::OnEnable() {
    GetScene().System<AudioWorld>().Register(*this);
}

void AudioListener::OnDisable() {
    // Without an audio world there is no list to leave.
    if (auto* w = GetScene().FindSystem<AudioWorld>())
        w->Unregister(*this);
}

void AudioListener::OnPause(bool paused) {
    GetScene().System<AudioWorld>().SetPaused(paused);
}

} // namespace Engine
