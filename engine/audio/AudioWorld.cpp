/*
 * Connects the scene's listeners and players to one output device. Components enter the lists when
 * enabled and leave them when disabled; FrameDone sets the master gain, lets the registered
 * players update their voices, and advances the device last. The lists hold plain pointers, so a
 * component has to unregister before it goes.
 */
#include "engine/audio/AudioWorld.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Services.h"

#include <algorithm>

namespace Engine {

AudioWorld::AudioWorld(Scene& scene) : _scene(scene) {
    _device = Services::Get<AudioDevice>();
    if (!_device) {
        _ownDevice = std::make_unique<SilentAudioDevice>();
        _device = _ownDevice.get();
    }
}

AudioWorld::~AudioWorld() {
    for (AudioPlayer* s : _sources)
        s->ReleaseVoices();
}

void AudioWorld::UseDevice(AudioDevice& device) {
    if (&device == _device)
        return;
    // Must come before _device changes: the players find the device through this system, and their
    // voices have to be destroyed on the one that made them.
    for (AudioPlayer* s : _sources)
        s->ReleaseVoices();
    _device = &device;
    _ownDevice.reset();
}

AudioListener* AudioWorld::ActiveListener() const {
    // Listeners stand in the order they registered, so with two enabled the earlier one wins.
    for (AudioListener* l : _listeners)
        if (l->IsActiveAndEnabled())
            return l;
    return nullptr;
}

void AudioWorld::SetPaused(bool paused) {
    _device->SetPaused(paused);
}

void AudioWorld::Register(AudioPlayer& source) {
    // A second entry would update the same player twice a frame.
    if (std::find(_sources.begin(), _sources.end(), &source) == _sources.end())
        _sources.push_back(&source);
}
void AudioWorld::Unregister(AudioPlayer& source) {
    std::erase(_sources, &source);
}

void AudioWorld::Register(AudioListener& listener) {
    if (std::find(_listeners.begin(), _listeners.end(), &listener) == _listeners.end())
        _listeners.push_back(&listener);
}
void AudioWorld::Unregister(AudioListener& listener) {
    std::erase(_listeners, &listener);
}

Vec3 AudioWorld::ListenerPosition() const {
    const AudioListener* l = ActiveListener();
    return l ? l->Owner()->Position() : Vec3{};
}

Quat AudioWorld::ListenerRotation() const {
    const AudioListener* l = ActiveListener();
    return l ? l->Owner()->Rotation() : Quat::Identity();
}

void AudioWorld::FrameDone() {
    const AudioListener* listener = ActiveListener();
    _device->SetMasterGain(listener ? Clamp01(listener->volume) : 1.0f);
    for (AudioPlayer* s : _sources)
        s->UpdateVoices(*this);
    // Sound runs on the wall clock: it goes on while the game's time is frozen.
    _device->Update(_scene.GetTime().RealDeltaTime());
}

} // namespace Engine
