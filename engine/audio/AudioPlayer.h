#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/core/Behaviour.h"
#include "engine/platform/AudioClip.h"

#include <vector>

namespace Engine {

class AudioWorld;

/// A sound player on a scene object: a clip of its own (music, a looping hum) and one-shot overlays (effects
/// that leave whatever the source already plays going). With spatial blend 1 it is heard from its object's
/// position, full within `minDistance` and fading linearly to silence at `maxDistance`; with 0 it is heard flat
/// at its volume wherever it is. Stops when disabled.
class AudioPlayer : public Behaviour {
    ENGINE_COMPONENT(AudioPlayer, Behaviour)
public:
    float volume = 1; ///< 0..1
    float pitch = 1;  ///< playback speed factor
    bool loop = false;
    bool mute = false;
    bool playOnEnable = false;
    float spatialBlend = 0;  ///< 0 flat .. 1 positional
    float minDistance = 1;   ///< world units
    float maxDistance = 500; ///< world units; silent beyond when positional

    /// The source's own clip (played by Play), or nullptr.
    AssetRef<AudioClip> Clip() const { return _clip; }
    /// Changing the clip stops the source's own clip (overlays go on).
    void SetClip(AssetRef<AudioClip> clip);

    /// Plays the clip from its start (restarting it when it plays); overlays go on. Nothing without a clip or
    /// while the source is disabled.
    void Play();
    /// Plays `clip` once on top of everything the source plays, at volume × `volumeScale`.
    void PlayOneShot(AssetRef<AudioClip> clip, float volumeScale = 1);
    /// Holds the clip and the overlays where they are.
    void Pause();
    /// Carries on what Pause held.
    void Resume();
    /// Stops the clip and every overlay.
    void Stop();
    /// The clip or an overlay is sounding (not paused, not over).
    bool IsPlaying() const;
    /// Something is held by Pause.
    bool IsPaused() const;
    /// Seconds into the source's own clip; 0 when it is not playing.
    float Time() const;
    /// Overlays sounding now.
    int PlayingOverlays() const;
    /// What the device was told for the source's own clip at the last update (gain after distance, pitch,
    /// direction from the listener).
    VoiceSettings CurrentSettings() const { return _settings; }

    void DumpState(Json& out) const override;

    // Called by the audio world.
    /// Works out this frame's gain and direction and gives them to every voice.
    void UpdateVoices(AudioWorld& world);
    /// Stops and frees every voice (the device is about to change or the source goes).
    void ReleaseVoices();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;

private:
    struct Overlay {
        AudioDevice::Voice voice = 0;
        float volumeScale = 1;
    };
    AudioWorld* World() const;
    AudioDevice* Device() const;
    VoiceSettings Compute(AudioWorld& world) const;

    AssetRef<AudioClip> _clip;
    AudioDevice::Voice _voice = 0;
    std::vector<Overlay> _overlays;
    VoiceSettings _settings;
};

} // namespace Engine
