#pragma once

#include "engine/audio/AudioDevice.h"

#include <unordered_map>
#include <unordered_set>

namespace Engine {

/// The audio device of headless runs and machines without sound: nothing is heard, but voices go through the same
/// states as on a real device, their play positions advance in real time (times their pitch) and a clip that does
/// not loop stops at its end.
class SilentAudioDevice final : public AudioDevice {
public:
    bool IsSilent() const override { return true; }
    std::string Name() const override { return "silent"; }
    Voice CreateVoice() override;
    void DestroyVoice(Voice voice) override { _voices.erase(voice); }
    size_t VoiceCount() const override { return _voices.size(); }
    void Play(Voice voice, std::shared_ptr<const AudioClip> clip, bool loop) override;
    void Pause(Voice voice) override;
    void Resume(Voice voice) override;
    void Stop(Voice voice) override;
    void SetLoop(Voice voice, bool loop) override;
    void Apply(Voice voice, const VoiceSettings& settings) override;
    VoiceState State(Voice voice) const override;
    float PlaybackSeconds(Voice voice) const override;
    VoiceSettings Settings(Voice voice) const override;
    void SetMasterGain(float gain) override { _masterGain = gain; }
    void SetPaused(bool paused) override { _paused = paused; }
    void Update(float realSeconds) override;

    float MasterGain() const { return _masterGain; }

private:
    struct VoiceData {
        std::shared_ptr<const AudioClip> clip;
        VoiceState state = VoiceState::Stopped;
        double seconds = 0;
        bool loop = false;
        VoiceSettings settings;
    };
    VoiceData* Find(Voice voice);

    std::unordered_map<Voice, VoiceData> _voices;
    std::unordered_set<const AudioClip*> _reported;
    Voice _next = 1;
    float _masterGain = 1;
    bool _paused = false;
};

} // namespace Engine
