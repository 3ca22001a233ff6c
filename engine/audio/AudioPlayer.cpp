/*
 * Turns a player's fields into gain, pitch and direction and drives device voices with them. The
 * main voice is made on the first Play and kept for reuse, while one-shots draw on a pool that
 * grows up to MAX_OVERLAYS. Both apply their settings before starting a voice, and UpdateVoices
 * renews them later so that moving objects and changed fields are heard. Voice numbers mean
 * something only on the device that made them, so ReleaseVoices forgets them all.
 */
#include "engine/audio/AudioPlayer.h"

#include "engine/audio/AudioWorld.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace Engine {
namespace {

// Overlays one source may sound at once; a further one-shot takes the place of the oldest.
constexpr size_t MAX_OVERLAYS = 16;

} // namespace

ENGINE_REGISTER(AudioPlayer) {
    t.Property("clip", &AudioPlayer::Clip, &AudioPlayer::SetClip)
        .Field("volume", &AudioPlayer::volume)
        .Field("pitch", &AudioPlayer::pitch)
        .Field("loop", &AudioPlayer::loop)
        .Field("mute", &AudioPlayer::mute)
        .Field("playOnEnable", &AudioPlayer::playOnEnable)
        .Field("spatialBlend", &AudioPlayer::spatialBlend)
        .Field("minDistance", &AudioPlayer::minDistance)
        .Field("maxDistance", &AudioPlayer::maxDistance)
        .Method("Play", &AudioPlayer::Play)
        .Method("Pause", &AudioPlayer::Pause)
        .Method("Resume", &AudioPlayer::Resume)
        .Method("Stop", &AudioPlayer::Stop);
}

AudioWorld* AudioPlayer::World() const {
    return GetScene().FindSystem<AudioWorld>();
}

AudioDevice* AudioPlayer::Device() const {
    AudioWorld* world = World();
    return world ? &world->Device() : nullptr;
}

void AudioPlayer::SetClip(AssetRef<AudioClip> clip) {
    if (clip == _clip)
        return;
    _clip = std::move(clip);
    // The voice itself is kept; the new clip sounds only after the next Play.
    if (AudioDevice* d = Device(); d && _voice)
        d->Stop(_voice);
}

VoiceSettings AudioPlayer::Compute(AudioWorld& world) const {
    VoiceSettings s;
    s.gain = mute ? 0.0f : std::max(volume, 0.0f);
    s.pitch = pitch;
    const float blend = Clamp01(spatialBlend);
    if (blend <= 0)
        return s;
    // The inverse rotation turns the world offset into the listener's own axes, the frame that
    // VoiceSettings::direction is given in.
    const Vec3 rel = world.ListenerRotation().Inverse() * (Owner()->Position() - world.ListenerPosition());
    const float d = rel.Length();
    float heard = 1;
    // With minDistance 1 and maxDistance 5, a source 4 units away gets 1 - 3/4 = 0.25. When
    // maxDistance is not above minDistance there is no range to divide by, so the sound drops to 0
    // just past minDistance.
    if (d > minDistance)
        heard = maxDistance > minDistance ? Clamp01(1.0f - (d - minDistance) / (maxDistance - minDistance)) : 0.0f;
    // A blend of 0.5 takes half of the fade: heard 0.25 gives Lerp(1, 0.25, 0.5) = 0.625 of the
    // volume.
    s.gain *= Lerp(1.0f, heard, blend);
    // A flat sound sits straight ahead; blending swings it towards where the source really is.
    if (d > 1e-5f)
        s.direction = Lerp(Vec3::Forward(), rel / d, blend).Normalized();
    return s;
}

void AudioPlayer::Play() {
    if (!_clip || !IsActiveAndEnabled())
        return;
    AudioWorld& world = GetScene().System<AudioWorld>();
    AudioDevice& d = world.Device();
    if (!_voice)
        _voice = d.CreateVoice();
    // The device had no voice left; _voice stays 0, so the next Play asks again.
    if (!_voice)
        return;
    // Settings go to the voice before it starts, so that its first moments do not sound with those
    // of an earlier play.
    _settings = Compute(world);
    d.Apply(_voice, _settings);
    d.Play(_voice, _clip, loop);
}

void AudioPlayer::PlayOneShot(AssetRef<AudioClip> clip, float volumeScale) {
    if (!clip || !IsActiveAndEnabled())
        return;
    AudioWorld& world = GetScene().System<AudioWorld>();
    AudioDevice& d = world.Device();
    // A paused overlay is not Stopped, so its voice is not taken here and Resume can still carry
    // it on.
    auto free = std::find_if(_overlays.begin(), _overlays.end(),
                             [&](const Overlay& o) { return d.State(o.voice) == VoiceState::Stopped; });
    if (free == _overlays.end()) {
        if (_overlays.size() < MAX_OVERLAYS) {
            const AudioDevice::Voice v = d.CreateVoice();
            if (!v)
                return;
            _overlays.push_back({v, volumeScale});
            free = _overlays.end() - 1;
        } else {
            // The front entry moves to the back, [a, b, c] becoming [b, c, a], and the new clip
            // cuts off what a was playing. While the pool stays full, the next one-shot takes b.
            std::rotate(_overlays.begin(), _overlays.begin() + 1, _overlays.end());
            free = _overlays.end() - 1;
        }
    }
    free->volumeScale = volumeScale;
    VoiceSettings s = Compute(world);
    s.gain *= std::max(volumeScale, 0.0f);
    d.Apply(free->voice, s);
    d.Play(free->voice, std::move(clip), false);
}

void AudioPlayer::Pause() {
    AudioDevice* d = Device();
    if (!d)
        return;
    if (_voice)
        d->Pause(_voice);
    for (const Overlay& o : _overlays)
        d->Pause(o.voice);
}

void AudioPlayer::Resume() {
    AudioDevice* d = Device();
    if (!d || !IsActiveAndEnabled())
        return;
    if (_voice)
        d->Resume(_voice);
    for (const Overlay& o : _overlays)
        d->Resume(o.voice);
}

void AudioPlayer::Stop() {
    AudioDevice* d = Device();
    if (!d)
        return;
    if (_voice)
        d->Stop(_voice);
    for (const Overlay& o : _overlays)
        d->Stop(o.voice);
}

bool AudioPlayer::IsPlaying() const {
    const AudioDevice* d = Device();
    if (!d)
        return false;
    if (_voice && d->State(_voice) == VoiceState::Playing)
        return true;
    return PlayingOverlays() > 0;
}

bool AudioPlayer::IsPaused() const {
    const AudioDevice* d = Device();
    if (!d)
        return false;
    if (_voice && d->State(_voice) == VoiceState::Paused)
        return true;
    return std::any_of(_overlays.begin(), _overlays.end(),
                       [&](const Overlay& o) { return d->State(o.voice) == VoiceState::Paused; });
}

float AudioPlayer::Time() const {
    const AudioDevice* d = Device();
    return d && _voice ? d->PlaybackSeconds(_voice) : 0.0f;
}

int AudioPlayer::PlayingOverlays() const {
    const AudioDevice* d = Device();
    if (!d)
        return 0;
    return static_cast<int>(std::count_if(_overlays.begin(), _overlays.end(),
                                          [&](const Overlay& o) { return d->State(o.voice) == VoiceState::Playing; }));
}

void AudioPlayer::UpdateVoices(AudioWorld& world) {
    AudioDevice& d = world.Device();
    const bool main = _voice && d.State(_voice) != VoiceState::Stopped;
    const bool any = main || std::any_of(_overlays.begin(), _overlays.end(),
                                         [&](const Overlay& o) { return d.State(o.voice) != VoiceState::Stopped; });
    // With every voice stopped nothing is computed, and CurrentSettings goes on returning the last
    // values.
    if (!any)
        return;
    _settings = Compute(world);
    if (main) {
        d.Apply(_voice, _settings);
        // Sent again on each update so that a change of the loop field reaches a clip that is
        // already playing.
        d.SetLoop(_voice, loop);
    }
    for (const Overlay& o : _overlays) {
        VoiceSettings s = _settings;
        // Apply replaces all of a voice's settings, so the overlay's own scale has to be
        // multiplied in every time: gain 0.5 with scale 0.8 gives 0.4.
        s.gain *= std::max(o.volumeScale, 0.0f);
        d.Apply(o.voice, s);
    }
}

void AudioPlayer::ReleaseVoices() {
    AudioDevice* d = Device();
    if (d) {
        if (_voice)
            d->DestroyVoice(_voice);
        for (const Overlay& o : _overlays)
            d->DestroyVoice(o.voice);
    }
    // Cleared even when no device was found, so that a later Play creates new voices instead of
    // using old numbers.
    _voice = 0;
    _overlays.clear();
}

void AudioPlayer::DumpState(Json& out) const {
    out["playing"] = IsPlaying();
    out["paused"] = IsPaused();
    out["time"] = Time();
    out["overlays"] = PlayingOverlays();
}

void AudioPlayer::OnEnable() {
    GetScene().System<AudioWorld>().Register(*this);
    if (playOnEnable)
        Play();
}

void AudioPlayer::OnDisable() {
    // Stops the voices without destroying them; they are used again after the next enable.
    Stop();
    if (AudioWorld* w = World())
        w->Unregister(*this);
}

void AudioPlayer::OnDestroyed() {
    ReleaseVoices();
}

} // namespace Engine
