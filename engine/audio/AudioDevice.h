#pragma once

#include "engine/core/Math.h"
#include "engine/platform/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

/// What a voice is doing.
enum class VoiceState { Stopped, Playing, Paused };

/// How a voice sounds, as the audio players work it out each frame.
struct VoiceSettings {
    float gain = 1;  ///< 0 silent, 1 the clip as recorded
    float pitch = 1; ///< playback speed factor; 2 plays an octave up in half the time
    /// Where the sound comes from, relative to the listener (+X right, +Y up, +Z ahead); a unit direction, or
    /// zero for a sound heard inside the head.
    Vec3 direction;
};

/// The sound output: voices that each play one clip at a time, mixed together. Two implementations, chosen at
/// start-up: OpenAL Soft on a real device, and a silent one (headless runs, no device) that keeps the same states
/// and clocks. Main thread only.
class AudioDevice {
public:
    /// Names a voice; 0 is none.
    using Voice = uint32_t;

    virtual ~AudioDevice() = default;
    /// True for the silent stand-in.
    virtual bool IsSilent() const = 0;
    /// The output's name ("OpenAL Soft on ALSA Default", "silent").
    virtual std::string Name() const = 0;

    /// A new stopped voice; 0 when the device has no more voices.
    virtual Voice CreateVoice() = 0;
    virtual void DestroyVoice(Voice voice) = 0;
    /// Voices created and not yet destroyed.
    virtual size_t VoiceCount() const = 0;

    /// Plays `clip` on `voice` from its start (whatever the voice was playing stops). A clip that cannot be
    /// played (no samples, a channel count other than 1 or 2, no sample rate) is logged once and leaves the voice
    /// stopped.
    virtual void Play(Voice voice, std::shared_ptr<const AudioClip> clip, bool loop) = 0;
    /// Holds a playing voice where it is; Resume carries on from there.
    virtual void Pause(Voice voice) = 0;
    virtual void Resume(Voice voice) = 0;
    /// Stops the voice and forgets its clip.
    virtual void Stop(Voice voice) = 0;
    virtual void SetLoop(Voice voice, bool loop) = 0;
    virtual void Apply(Voice voice, const VoiceSettings& settings) = 0;
    /// Stopped for an unknown voice.
    virtual VoiceState State(Voice voice) const = 0;
    /// Seconds into the clip the voice is at; 0 when stopped.
    virtual float PlaybackSeconds(Voice voice) const = 0;
    /// The settings last applied to the voice.
    virtual VoiceSettings Settings(Voice voice) const = 0;

    /// The listener's volume, 0..1, over every voice.
    virtual void SetMasterGain(float gain) = 0;
    /// Holds every voice while the application is in the background.
    virtual void SetPaused(bool paused) = 0;
    /// Called once per frame with the real seconds since the last call: the silent device moves its voices on,
    /// the OpenAL device frees the buffers of clips that are gone.
    virtual void Update(float realSeconds) = 0;

    /// Whether `clip` can be played; false with `why` when not.
    static bool IsPlayable(const AudioClip& clip, std::string& why);
    /// The OpenAL device, or the silent one when `headless` or when no device opens (logged once, as
    /// information: the game runs on without sound).
    static std::unique_ptr<AudioDevice> Open(bool headless);
};

} // namespace Engine
