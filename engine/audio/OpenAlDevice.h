#pragma once

#include "engine/audio/AudioDevice.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace Engine {

/// Sound through OpenAL Soft on the system's default output. Each voice is an OpenAL source; each clip is
/// uploaded once into a buffer that lives as long as the clip does. Voices are placed relative to the listener
/// and attenuated by the audio players themselves, so OpenAL's own distance model is off.
class OpenAlDevice final : public AudioDevice {
public:
    /// Opens the default output device; nullptr with `error` when there is none or it refuses a context.
    static std::unique_ptr<OpenAlDevice> Open(std::string& error);
    ~OpenAlDevice() override;

    bool IsSilent() const override { return false; }
    std::string Name() const override { return _name; }
    Voice CreateVoice() override;
    void DestroyVoice(Voice voice) override;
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
    void SetMasterGain(float gain) override;
    void SetPaused(bool paused) override;
    void Update(float realSeconds) override;

private:
    struct Al;
    struct VoiceData {
        uint32_t source = 0;
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
    };
    struct BufferData {
        std::weak_ptr<const AudioClip> clip;
        uint32_t buffer = 0;
    };
    OpenAlDevice();
    void MakeCurrent() const;
    uint32_t BufferFor(const std::shared_ptr<const AudioClip>& clip);

    std::unique_ptr<Al> _al;
    std::string _name;
    std::unordered_map<Voice, VoiceData> _voices;
    std::unordered_map<const AudioClip*, BufferData> _buffers;
    std::unordered_set<const AudioClip*> _reported;
    std::unordered_set<Voice> _heldForPause; ///< voices paused by SetPaused where the device cannot pause itself
    Voice _next = 1;
    bool _paused = false;
};

} // namespace Engine
