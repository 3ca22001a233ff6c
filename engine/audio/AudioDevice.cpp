/*
 * Checks clips before playback and picks the sound output at start-up: the OpenAL device when one
 * opens, otherwise the silent one.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/OpenAlDevice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Log.h"

namespace Engine {

bool AudioDevice::IsPlayable(const AudioClip& clip, std::string& why) {
    if (clip.channels != 1 && clip.channels != 2) {
        why = "it has " + std::to_string(clip.channels) + " channels (1 or 2 are played)";
        return false;
    }
    if (clip.sampleRate <= 0) {
        why = "its sample rate is " + std::to_string(clip.sampleRate);
        return false;
    }
    // Stereo samples come in pairs, so 7 samples on 2 channels leave half a pair over (7 % 2 = 1)
    // and are refused. The channel check above also keeps this remainder from dividing by zero.
    if (clip.samples.empty() || clip.samples.size() % static_cast<size_t>(clip.channels) != 0) {
        why = "it holds " + std::to_string(clip.samples.size()) + " samples for " + std::to_string(clip.channels) +
              " channels";
        return false;
    }
    return true;
}

std::unique_ptr<AudioDevice> AudioDevice::Open(bool headless) {
    if (headless)
        return std::make_unique<SilentAudioDevice>();
    std::string error;
    if (auto device = OpenAlDevice::Open(error))
        return device;
    Log::Info("audio: " + error + "; the game runs without sound");
    return std::make_unique<SilentAudioDevice>();
}

} // namespace Engine
