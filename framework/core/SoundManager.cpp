/*
 * Plays named clips from the catalogues of a SoundResourcesManager child, with one player for
 * music and one channel per effect name. Both kinds of sound need two permissions before they
 * start: the configuration must offer them and the player's setting must be on. The PlayEffect
 * overloads only fill a setup and pass it to _PlayEffect, which finds or creates the channel,
 * enforces its minimum interval and starts the clip. Effect players can be moved under other scene
 * objects and disappear with them, so channels are checked through LivePlayer before use.
 */
#include "framework/core/SoundManager.h"

#include "engine/core/Log.h"
#include "foundation/ZoSceneObjectExtensions.h"
#include "framework/core/SoundResourcesManager.h"
#include "framework/core/ZOConfig.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"

#include <utility>

namespace Korvel::Tessel {

namespace {

// A missing catalogue and an unknown name both give an empty reference, so callers need a single
// test.
Engine::AssetRef<Engine::AudioClip> FindClip(const SoundResourcesManager::Clips* clips, const std::string& name) {
    if (!clips)
        return nullptr;
    const auto it = clips->find(name);
    return it == clips->end() ? nullptr : it->second;
}

} // namespace

ENGINE_REGISTER(SoundManager) {
    t.Order(-10);
}

void SoundManager::OnCreate() {
    BaseManager::OnCreate();
    _rc.Reset(CreateChild<SoundResourcesManager>());
}

// The template is defined in this source file, so another file cannot instantiate it from the
// header alone.
template <class T> T* SoundManager::CreateChild(const std::string& name) {
    return ZoSceneObjectExtensions::AddChildObject<T>(Owner(), name);
}

// The configuration and the player's own setting must both allow effects. A missing hub,
// configuration or data manager counts as a refusal.
bool SoundManager::CanEffect() const {
    const ZOManager* hub = zoManager();
    if (!hub)
        return false;
    const ZOConfig* config = hub->zoConfig.get();
    const ZODataManager* settings = hub->dataManager();
    return config && config->SoundEffect && settings && settings->GetSoundEffect();
}

bool SoundManager::CanMusic() const {
    const ZOManager* hub = zoManager();
    if (!hub)
        return false;
    const ZOConfig* config = hub->zoConfig.get();
    const ZODataManager* settings = hub->dataManager();
    return config && config->SoundMusic && settings && settings->GetSoundMusic();
}

Engine::AudioPlayer* SoundManager::LivePlayer(const SoundElement& channel) {
    Engine::AudioPlayer* player = channel.audioSource.Get();
    // A player whose node is on its way out counts as gone already: a sound started on it would end with the frame.
    return player && !player->IsPendingDestroy() ? player : nullptr;
}

// This overload leaves pitch, parent and loop at the defaults of SoundEffectSetup.
void SoundManager::PlayEffect(const std::string& song, float volume, const std::string& key, float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.key = key;
    setup.delta = delta;
    _PlayEffect(song, setup);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, const std::string& key, float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.pitch = pitch;
    setup.key = key;
    setup.delta = delta;
    _PlayEffect(song, setup);
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, Engine::SceneObject* spacialParent,
                              float spacialMaxDistance, bool loop, const std::string& key, float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.pitch = pitch;
    setup.spacialParent = spacialParent;
    setup.spacialMaxDistance = spacialMaxDistance;
    setup.loop = loop;
    setup.key = key;
    setup.delta = delta;
    _PlayEffect(song, setup);
}

void SoundManager::_PlayEffect(const std::string& song, const SoundEffectSetup& setup) {
    if (!CanEffect())
        return;
    const SoundResourcesManager* rc = _rc.Get();
    // Looked up before any channel is touched, so an unknown name creates no player and uses up no
    // interval.
    Engine::AssetRef<Engine::AudioClip> clip = FindClip(rc ? &rc->effects : nullptr, song);
    if (!clip) {
        Engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND " + song);
        return;
    }

    const double now = GetTime().PreciseSeconds();
    // The channel name joins song and key: "hit" with key "2" becomes "hit2". The pause, unpause
    // and stop methods search by this joined name, so callers must pass it whole. Different keys
    // give the same song separate players and intervals.
    const std::string name = song + setup.key;
    auto found = _effects.find(name);
    Engine::AudioPlayer* player = found == _effects.end() ? nullptr : LivePlayer(found->second);
    // With delta 0.25, a sound started at 10.0 sets time to 10.25. A request at 10.1 is dropped
    // silently, while one at 10.25 plays because the comparison is strict.
    if (player && now < found->second.time)
        return;
    if (!player) {
        // New, or its player went with the node it was heard from: the interval of a sound that died with that
        // node holds nothing back.
        player = CreateChild<Engine::AudioPlayer>(EFFECT_OBJECT_PREFIX + song);
        // try_emplace keeps an entry that already exists, so its play count carries on while the
        // handle is pointed at the new player.
        found = _effects.try_emplace(name).first;
        found->second.audioSource.Reset(player);
    }
    SoundElement& channel = found->second;
    channel.time = now + setup.delta;
    channel.plays += 1;
    channel.lastPlay = now;

    player->volume = setup.volume;
    player->pitch = setup.pitch;
    // The player's object moves under the given parent and sits at its origin, so the sound
    // follows that parent. From then on it is also destroyed with the parent, which is the case
    // LivePlayer and the re-creation above deal with.
    if (setup.spacialParent) {
        Engine::SceneObject* object = player->Owner();
        object->SetParent(setup.spacialParent, false);
        object->SetLocalPosition({});
        player->maxDistance = setup.spacialMaxDistance;
        player->spatialBlend = 1;
    }
    // A looping sound becomes the player's own clip, so that Play can repeat it; other effects go
    // through PlayOneShot, which leaves that clip as it is.
    if (setup.loop) {
        player->SetClip(std::move(clip));
        player->loop = true;
        player->Play();
    } else {
        player->PlayOneShot(std::move(clip));
    }
}

// The key here is the full channel name, song plus key. An unknown name or a player that has gone
// is ignored.
void SoundManager::PauseEffect(const std::string& key) {
    const auto it = _effects.find(key);
    if (Engine::AudioPlayer* player = it == _effects.end() ? nullptr : LivePlayer(it->second))
        player->Pause();
}

void SoundManager::UnpauseEffect(const std::string& key) {
    const auto it = _effects.find(key);
    if (Engine::AudioPlayer* player = it == _effects.end() ? nullptr : LivePlayer(it->second))
        player->Resume();
}

void SoundManager::StopEffect(const std::string& key) {
    const auto it = _effects.find(key);
    if (Engine::AudioPlayer* player = it == _effects.end() ? nullptr : LivePlayer(it->second))
        player->Stop();
}

void SoundManager::PauseAllEffects() {
    for (const auto& [name, channel] : _effects)
        if (Engine::AudioPlayer* player = LivePlayer(channel))
            player->Pause();
}

void SoundManager::UnpauseAllEffects() {
    for (const auto& [name, channel] : _effects)
        if (Engine::AudioPlayer* player = LivePlayer(channel))
            player->Resume();
}

// While music is not allowed, the request is dropped and not remembered.
void SoundManager::PlayMusic(const std::string& song, float volume) {
    if (!CanMusic())
        return;
    Engine::AudioPlayer* player = _audioSourceMusics.Get();
    // The music player is created on the first permitted request and then reused, with looping set
    // once.
    if (!player) {
        player = CreateChild<Engine::AudioPlayer>(MUSIC_OBJECT);
        player->loop = true;
        _audioSourceMusics.Reset(player);
    }
    const SoundResourcesManager* rc = _rc.Get();
    Engine::AssetRef<Engine::AudioClip> clip = FindClip(rc ? &rc->musics : nullptr, song);
    // Checked before the player is changed, so a wrong name leaves the current music playing.
    if (!clip) {
        Engine::Log::Error("[SOUNDMANAGER] MUSIC NOT FOUND " + song);
        return;
    }
    player->SetClip(std::move(clip));
    player->volume = volume;
    player->Play();
}

void SoundManager::PauseMusic() {
    if (Engine::AudioPlayer* player = _audioSourceMusics.Get())
        player->Pause();
}

void SoundManager::UnPauseMusic() {
    // Resuming asks for permission again, so a pause and unpause pair cannot bring back music that
    // was switched off in between. Pausing needs no such check.
    if (Engine::AudioPlayer* player = _audioSourceMusics.Get(); player && CanMusic())
        player->Resume();
}

void SoundManager::StopMusic() {
    // Removing the clip ends the music but keeps the player, so a later PlayMusic can give it a
    // new clip.
    if (Engine::AudioPlayer* player = _audioSourceMusics.Get())
        player->SetClip(nullptr);
}

// Applies a changed music setting to the existing player by resuming or pausing it, so the clip
// stays in place. If PlayMusic has not yet created a player, there is nothing to act on. A missing
// hub or data manager counts as off.
void SoundManager::CheckStartStopMusic() {
    Engine::AudioPlayer* player = _audioSourceMusics.Get();
    if (!player)
        return;
    const ZOManager* hub = zoManager();
    const ZODataManager* settings = hub ? hub->dataManager() : nullptr;
    if (settings && settings->GetSoundMusic())
        player->Resume();
    else
        player->Pause();
}

} // namespace Korvel::Tessel
