/*
 * Plays sound through OpenAL, with one AL source for each voice and one AL buffer for each clip,
 * shared by the voices that play it. BufferFor uploads a clip when it is first played. A voice
 * owns its clip while the buffer table only watches it, which lets Update delete a buffer once its
 * clip is gone. AL calls act on the current context, so methods that make them call MakeCurrent
 * first. _heldForPause tells voices held by the application's pause from those paused one by one.
 */
#include "engine/audio/OpenAlDevice.h"

#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <algorithm>

namespace Engine {

// The handles behind the device. The two function pointers stay null when the device lacks
// ALC_SOFT_pause_device, and SetPaused then pauses the sources one by one.
struct OpenAlDevice::Al {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCDEVICEPAUSESOFT pauseDevice = nullptr;
    LPALCDEVICERESUMESOFT resumeDevice = nullptr;
};

OpenAlDevice::OpenAlDevice() = default;

std::unique_ptr<OpenAlDevice> OpenAlDevice::Open(std::string& error) {
    std::unique_ptr<OpenAlDevice> self(new OpenAlDevice());
    self->_al = std::make_unique<Al>();
    Al& al = *self->_al;
    al.device = alcOpenDevice(nullptr);
    // On an early return the destructor of self closes whatever has been opened so far, so the
    // failure paths need no clean-up of their own.
    if (!al.device) {
        error = "no audio output device opens";
        return nullptr;
    }
    al.context = alcCreateContext(al.device, nullptr);
    if (!al.context || !alcMakeContextCurrent(al.context)) {
        error = "the audio device refuses a context";
        return nullptr;
    }
    if (alcIsExtensionPresent(al.device, "ALC_SOFT_pause_device")) {
        al.pauseDevice = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(al.device, "alcDevicePauseSOFT"));
        al.resumeDevice = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(al.device, "alcDeviceResumeSOFT"));
    }
    // Sources compute their own attenuation (spatial blend, maximum distance); OpenAL only pans.
    alDistanceModel(AL_NONE);
    const char* name = alcGetString(al.device, ALC_DEVICE_SPECIFIER);
    self->_name = std::string("OpenAL Soft on ") + (name ? name : "the default device");
    return self;
}

OpenAlDevice::~OpenAlDevice() {
    if (!_al)
        return;
    if (_al->context) {
        MakeCurrent();
        // Sources go before buffers, because OpenAL refuses to delete a buffer that is still
        // attached to a source.
        for (auto& [voice, v] : _voices) {
            alSourceStop(v.source);
            alDeleteSources(1, &v.source);
        }
        for (auto& [clip, b] : _buffers)
            alDeleteBuffers(1, &b.buffer);
        // The context is let go before it is destroyed, and the device is closed last because
        // alcCloseDevice fails while the device still has a context.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_al->context);
    }
    if (_al->device)
        alcCloseDevice(_al->device);
}

void OpenAlDevice::MakeCurrent() const {
    if (alcGetCurrentContext() != _al->context)
        alcMakeContextCurrent(_al->context);
}

AudioDevice::Voice OpenAlDevice::CreateVoice() {
    MakeCurrent();
    // Clears an older error, so that the check below sees only a failure of alGenSources.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    // Positions count from the listener, which matches the listener-relative direction in
    // VoiceSettings; the AL listener itself never has to move.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    const Voice v = _next++;
    _voices.emplace(v, VoiceData{source, nullptr, {}});
    return v;
}

void OpenAlDevice::DestroyVoice(Voice voice) {
    const auto it = _voices.find(voice);
    if (it == _voices.end())
        return;
    MakeCurrent();
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
    _heldForPause.erase(voice);
    _voices.erase(it);
}

uint32_t OpenAlDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = _buffers.find(clip.get());
    // The key is only an address, so the watched clip must also still be alive and be this very
    // one.
    if (it != _buffers.end() && it->second.clip.lock() == clip)
        return it->second.buffer;
    std::string why;
    if (!IsPlayable(*clip, why)) {
        // The insert succeeds only the first time, so a clip played again and again is logged
        // once.
        if (_reported.insert(clip.get()).second)
            Log::Error("audio: the clip '" + clip->Path() + "' cannot be played: " + why);
        return 0;
    }
    if (it != _buffers.end()) {
        // A new clip at the address of one that is gone: its buffer is no longer attached to any voice.
        alDeleteBuffers(1, &it->second.buffer);
        _buffers.erase(it);
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // The size is in bytes: 44100 mono samples of 16 bits make 88200.
    alBufferData(buffer, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->samples.data(),
                 static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        if (_reported.insert(clip.get()).second)
            Log::Error("audio: the clip '" + clip->Path() + "' does not fit in an OpenAL buffer");
        return 0;
    }
    // Stored only after a successful upload, so a clip that failed is tried again at its next
    // Play.
    _buffers.emplace(clip.get(), BufferData{clip, buffer});
    return buffer;
}

void OpenAlDevice::Play(Voice voice, std::shared_ptr<const AudioClip> clip, bool loop) {
    const auto it = _voices.find(voice);
    if (it == _voices.end())
        return;
    MakeCurrent();
    VoiceData& v = it->second;
    alSourceStop(v.source);
    // Detaching the old buffer and dropping the clip first means that a null or unplayable clip
    // leaves the voice stopped and holding nothing.
    alSourcei(v.source, AL_BUFFER, 0);
    v.clip.reset();
    _heldForPause.erase(voice);
    if (!clip)
        return;
    const uint32_t buffer = BufferFor(clip);
    if (!buffer)
        return;
    // From here the voice shares ownership of the clip, which keeps Update from deleting the
    // buffer while it is attached.
    v.clip = std::move(clip);
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(v.source);
}

void OpenAlDevice::Pause(Voice voice) {
    if (const auto it = _voices.find(voice); it != _voices.end()) {
        MakeCurrent();
        ALint state = 0;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING)
            alSourcePause(it->second.source);
        // A voice paused by its user during the application's pause leaves the held list, so that
        // SetPaused(false) does not start it again.
        _heldForPause.erase(voice);
    }
}

void OpenAlDevice::Resume(Voice voice) {
    if (const auto it = _voices.find(voice); it != _voices.end()) {
        MakeCurrent();
        ALint state = 0;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        // alSourcePlay would restart a playing source from its beginning; a paused one goes on
        // from where it was held.
        if (state == AL_PAUSED)
            alSourcePlay(it->second.source);
    }
}

void OpenAlDevice::Stop(Voice voice) {
    if (const auto it = _voices.find(voice); it != _voices.end()) {
        MakeCurrent();
        // The stop has to come first, since OpenAL rejects a change of buffer on a playing or
        // paused source.
        alSourceStop(it->second.source);
        alSourcei(it->second.source, AL_BUFFER, 0);
        it->second.clip.reset();
        _heldForPause.erase(voice);
    }
}

void OpenAlDevice::SetLoop(Voice voice, bool loop) {
    if (const auto it = _voices.find(voice); it != _voices.end()) {
        MakeCurrent();
        alSourcei(it->second.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void OpenAlDevice::Apply(Voice voice, const VoiceSettings& settings) {
    const auto it = _voices.find(voice);
    if (it == _voices.end())
        return;
    MakeCurrent();
    // Stored as given, before the limits below: with a pitch of 0, Settings returns 0 while OpenAL
    // gets 0.01.
    it->second.settings = settings;
    const ALuint s = it->second.source;
    alSourcef(s, AL_GAIN, std::max(settings.gain, 0.0f));
    // OpenAL accepts pitches above 0 only.
    alSourcef(s, AL_PITCH, std::clamp(settings.pitch, 0.01f, 16.0f));
    // OpenAL's listener looks down −Z; ours looks along +Z.
    alSource3f(s, AL_POSITION, settings.direction.x, settings.direction.y, -settings.direction.z);
}

VoiceState OpenAlDevice::State(Voice voice) const {
    const auto it = _voices.find(voice);
    if (it == _voices.end())
        return VoiceState::Stopped;
    MakeCurrent();
    ALint state = 0;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        return VoiceState::Playing;
    // A voice held while the whole device is paused still counts as playing, as on the silent device.
    if (state == AL_PAUSED)
        return _heldForPause.contains(voice) ? VoiceState::Playing : VoiceState::Paused;
    // Covers both a source that has never played (AL_INITIAL) and one that ended or was stopped.
    return VoiceState::Stopped;
}

float OpenAlDevice::PlaybackSeconds(Voice voice) const {
    const auto it = _voices.find(voice);
    if (it == _voices.end())
        return 0;
    MakeCurrent();
    ALfloat seconds = 0;
    alGetSourcef(it->second.source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

VoiceSettings OpenAlDevice::Settings(Voice voice) const {
    const auto it = _voices.find(voice);
    return it == _voices.end() ? VoiceSettings{} : it->second.settings;
}

void OpenAlDevice::SetMasterGain(float gain) {
    MakeCurrent();
    alListenerf(AL_GAIN, std::max(gain, 0.0f));
}

void OpenAlDevice::SetPaused(bool paused) {
    if (paused == _paused)
        return;
    _paused = paused;
    MakeCurrent();
    // Pausing the whole device leaves the state of each source alone, so the held list is needed
    // only in the fallback below.
    if (_al->pauseDevice && _al->resumeDevice) {
        if (paused)
            _al->pauseDevice(_al->device);
        else
            _al->resumeDevice(_al->device);
        return;
    }
    if (paused) {
        for (auto& [voice, v] : _voices) {
            ALint state = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            // Only voices playing at this moment are noted. With A playing and B already paused, A
            // alone enters the list and starts again afterwards, while B stays paused.
            if (state == AL_PLAYING) {
                alSourcePause(v.source);
                _heldForPause.insert(voice);
            }
        }
    } else {
        for (Voice voice : _heldForPause)
            if (const auto it = _voices.find(voice); it != _voices.end())
                alSourcePlay(it->second.source);
        _heldForPause.clear();
    }
}

void OpenAlDevice::Update(float realSeconds) {
    (void)realSeconds;
    MakeCurrent();
    // Voices that ended drop their clip, so that the clip's buffer can go once nothing else holds the clip.
    for (auto& [voice, v] : _voices) {
        if (!v.clip)
            continue;
        ALint state = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        // The clip has run to its end. Looping and paused voices are in other states and keep
        // theirs.
        if (state == AL_STOPPED) {
            alSourcei(v.source, AL_BUFFER, 0);
            v.clip.reset();
        }
    }
    // Runs after the voices have let go, so a clip whose last owner was an ended voice loses its
    // buffer in the same call. The iterator moves on either through erase or through the
    // increment, never both.
    for (auto it = _buffers.begin(); it != _buffers.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = _buffers.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace Engine
