#pragma once

#include "engine/audio/AudioPlayer.h"
#include "framework/core/BaseManager.h"

#include <map>
#include <string>

namespace Korvel::Tessel {

class SoundResourcesManager;

/// Plays the game's and the framework's sound effects on named channels and one looping music track, when the
/// configuration and the player's switches allow them. A channel is one player, created on first use under this
/// object and reused; it refuses a replay that comes within its interval (seconds of game time) of the previous
/// one. A positional channel moves under the node it is heard from and stays there; when that node is destroyed
/// the channel's player goes with it, the channel's operations then do nothing, and the next request for it makes
/// it a new player under this object.
class SoundManager : public BaseManager {
    ENGINE_COMPONENT(SoundManager, BaseManager)
public:
    /// One channel.
    struct SoundElement {
        Engine::Handle<Engine::AudioPlayer> audioSource;
        double time = 0;      ///< game-clock seconds until which a replay is refused
        int plays = 0;        ///< requests that played on this channel
        double lastPlay = -1; ///< game-clock seconds of the last of them; -1 before the first
    };

    /// The options of one effect request.
    struct SoundEffectSetup {
        float delta = 0.03f; ///< seconds of game time during which a replay on the channel is refused
        std::string key;     ///< appended to the clip name to name the channel
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        Engine::SceneObject* spacialParent = nullptr; ///< heard from this node when given
        float spacialMaxDistance = 10;                ///< world units
    };

    static constexpr const char* EFFECT_OBJECT_PREFIX = "AudioSourceEffects-";
    static constexpr const char* MUSIC_OBJECT = "AudioSourceMusics";

    void PlayEffect(const std::string& song, float volume = 1, const std::string& key = "", float delta = 0.03f);
    void PlayEffect(const std::string& song, float volume, float pitch, const std::string& key = "",
                    float delta = 0.03f);
    void PlayEffect(const std::string& song, float volume, float pitch, Engine::SceneObject* spacialParent,
                    float spacialMaxDistance, bool loop = false, const std::string& key = "", float delta = 0.03f);
    void _PlayEffect(const std::string& song, const SoundEffectSetup& setup);

    /// `key` names a channel: the clip name followed by the request's key.
    void PauseEffect(const std::string& key);
    void UnpauseEffect(const std::string& key);
    /// Stops the channel's clip and every overlay on it.
    void StopEffect(const std::string& key);
    void PauseAllEffects();
    void UnpauseAllEffects();

    /// The configuration's music switch and the player's are both on.
    bool CanMusic() const;
    void PlayMusic(const std::string& song, float volume = 0.5f);
    void PauseMusic();
    void UnPauseMusic();
    /// Clears the music player's clip, which stops it; the player stays.
    void StopMusic();
    /// Resumes or pauses the music player by the player's music switch.
    void CheckStartStopMusic();

    /// Channel name → channel.
    const std::map<std::string, SoundElement>& Effects() const { return _effects; }
    /// The music player, or nullptr before the first PlayMusic that music was allowed for.
    Engine::AudioPlayer* AudioSourceMusics() const { return _audioSourceMusics.Get(); }
    /// The clip loader made at creation.
    SoundResourcesManager* ClipLoader() const { return _rc.Get(); }

protected:
    /// Locates the hub, then makes the clip loader on a child object, which loads the clips at once.
    void OnCreate() override;

private:
    bool CanEffect() const;
    /// A child object of this one named `name` (the type's name when empty) with a new T on it.
    template <class T> T* CreateChild(const std::string& name = "");
    static Engine::AudioPlayer* LivePlayer(const SoundElement& channel);

    Engine::Handle<Engine::AudioPlayer> _audioSourceMusics;
    std::map<std::string, SoundElement> _effects;
    Engine::Handle<SoundResourcesManager> _rc;
};

} // namespace Korvel::Tessel
