/*
 * Simulates playback by bookkeeping alone: Play attaches a clip and starts a voice, Pause, Resume
 * and Stop switch its state, and Update moves its position forward. A playing or paused voice
 * holds a clip, while a stopped one holds none and sits at position zero. Update relies on this
 * when it reads the clip's length without a null check. Calls that name an unknown voice change
 * nothing, and queries about one return defaults.
 */
#include "engine/audio/SilentAudioDevice.h"

#include "engine/core/Log.h"

#include <cmath>

namespace Engine {

AudioDevice::Voice SilentAudioDevice::CreateVoice() {
    const Voice v = _next++;
    _voices.emplace(v, VoiceData{});
    return v;
}

SilentAudioDevice::VoiceData* SilentAudioDevice::Find(Voice voice) {
    const auto it = _voices.find(voice);
    return it == _voices.end() ? nullptr : &it->second;
}

void SilentAudioDevice::Play(Voice voice, std::shared_ptr<const AudioClip> clip, bool loop) {
    VoiceData* s = Find(voice);
    if (!s)
        return;
    // The previous sound ends before the new clip is checked, so a null or unplayable clip leaves
    // the voice stopped.
    s->state = VoiceState::Stopped;
    s->clip.reset();
    s->seconds = 0;
    s->loop = loop;
    std::string why;
    if (!clip)
        return;
    if (!IsPlayable(*clip, why)) {
        if (_reported.insert(clip.get()).second)
            Log::Error("audio: the clip '" + clip->Path() + "' cannot be played: " + why);
        return;
    }
    s->clip = std::move(clip);
    s->state = VoiceState::Playing;
}

void SilentAudioDevice::Pause(Voice voice) {
    // Only a playing voice can be paused. Otherwise Resume could set a stopped voice playing
    // without a clip, and Update would dereference null.
    if (VoiceData* s = Find(voice); s && s->state == VoiceState::Playing)
        s->state = VoiceState::Paused;
}

void SilentAudioDevice::Resume(Voice voice) {
    if (VoiceData* s = Find(voice); s && s->state == VoiceState::Paused)
        s->state = VoiceState::Playing;
}

void SilentAudioDevice::Stop(Voice voice) {
    if (VoiceData* s = Find(voice)) {
        s->state = VoiceState::Stopped;
        s->clip.reset();
        s->seconds = 0;
    }
}

void SilentAudioDevice::SetLoop(Voice voice, bool loop) {
    if (VoiceData* s = Find(voice))
        s->loop = loop;
}

void SilentAudioDevice::Apply(Voice voice, const VoiceSettings& settings) {
    if (VoiceData* s = Find(voice))
        s->settings = settings;
}

VoiceState SilentAudioDevice::State(Voice voice) const {
    const auto it = _voices.find(voice);
    return it == _voices.end() ? VoiceState::Stopped : it->second.state;
}

float SilentAudioDevice::PlaybackSeconds(Voice voice) const {
    const auto it = _voices.find(voice);
    return it == _voices.end() ? 0.0f : static_cast<float>(it->second.seconds);
}

VoiceSettings SilentAudioDevice::Settings(Voice voice) const {
    const auto it = _voices.find(voice);
    return it == _voices.end() ? VoiceSettings{} : it->second.settings;
}

void SilentAudioDevice::Update(float realSeconds) {
    // A device pause freezes positions but leaves voice states alone, so State still reports
    // Playing.
    if (_paused || realSeconds <= 0)
        return;
    for (auto& [voice, s] : _voices) {
        if (s.state != VoiceState::Playing)
            continue;
        const double length = s.clip->Length();
        // A negative pitch counts as 0, so a position never runs backwards; 0.5 real seconds at
        // pitch 2 advance it by 1 second.
        s.seconds += static_cast<double>(realSeconds) * std::max(s.settings.pitch, 0.0f);
        if (s.seconds < length)
            continue;
        if (s.loop) {
            // The overshoot carries into the next round: a 2 second clip at 1.9 that advances 0.3
            // reaches 2.2 and continues from 0.2.
            s.seconds = std::fmod(s.seconds, length);
        } else {
            s.state = VoiceState::Stopped;
            s.clip.reset();
            s.seconds = 0;
        }
    }
}

} // namespace Engine
