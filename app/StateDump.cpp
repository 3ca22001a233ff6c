/*
 * Builds a JSON picture of the running game and writes it to a file. Build gathers the frame and
 * time, the screens, the registry, the preferences, the bonuses, the sound and the pending waits,
 * then calls Refresh for the log, the HTTP requests and the SDK calls, and ends with the watched
 * objects. The helpers read global handles and services and give null or an empty container when
 * one is absent, so a dump can be taken before the game is up. Refresh can also be run alone on a
 * dump built earlier, to bring just its three parts up to date. The log lines come from a memory
 * sink that stays registered for as long as the StateDump lives.
 */
#include "app/StateDump.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Dump.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/core/TypeInfo.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/sdk/RecordingSdks.h"
#include "engine/sdk/SceneRatePopupSdk.h"
#include "framework/core/SoundManager.h"
#include "framework/core/SoundResourcesManager.h"
#include "framework/core/ZOManager.h"
#include "game/bonus/Bonuses.h"
#include "game/flow/AMenu.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/ResourcesManager.h"
#include "game/hero/Cam.h"
#include "game/hero/Player.h"
#include "game/menus/MenuChest.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuHome.h"
#include "game/menus/MenuLose.h"
#include "game/menus/MenuSkins.h"
#include "game/menus/MenuWin.h"

#include <fstream>

namespace Korvel {
namespace {

// Both branches are wrapped in Json because a path and nullptr share no common type for the
// conditional. An empty handle gives null, so its key still appears in the registry.
template <class T> Engine::Json EntryPath(const Engine::Handle<T>& entry) {
    const T* target = entry.Get();
    return target ? Engine::Json(Engine::PathOf(target->Owner())) : Engine::Json(nullptr);
}

// Each preference is written with its kind beside its value, so that a reader need not infer from
// a JSON number whether an int or a float was stored.
Engine::Json Preferences() {
    Engine::Json out = Engine::Json::object();
    const Engine::PreferenceStore* store = Engine::Services::Get<Engine::PreferenceStore>();
    if (!store)
        return out;
    for (const std::string& key : store->Keys()) {
        // The last branch below dereferences v, so this relies on each key listed by Keys being
        // found by Find.
        const Engine::PreferenceValue* v = store->Find(key);
        Engine::Json entry;
        if (const auto* i = std::get_if<int32_t>(v)) {
            entry["kind"] = "int";
            entry["value"] = *i;
        } else if (const auto* f = std::get_if<float>(v)) {
            entry["kind"] = "float";
            entry["value"] = *f;
        } else {
            entry["kind"] = "string";
            // std::get throws if the value holds anything but a string here, so a further
            // alternative in PreferenceValue needs a branch of its own above.
            entry["value"] = std::get<std::string>(*v);
        }
        out[key] = std::move(entry);
    }
    return out;
}

Engine::Json HttpRequests() {
    Engine::Json out = Engine::Json::array();
    const Engine::HttpClient* client = Engine::Services::Get<Engine::HttpClient>();
    if (!client)
        return out;
    // Every recorded request is listed, pending ones included. A content type and body are written
    // for a POST alone, and a reply only once the request has finished, so readers must check
    // "finished" before looking for "reply".
    for (const Engine::HttpClient::Record& r : client->History()) {
        Engine::Json entry = {{"id", r.id}, {"method", Engine::ToString(r.request.method)}, {"url", r.request.url}};
        if (r.request.method == Engine::HttpRequest::Method::Post) {
            entry["contentType"] = r.request.contentType;
            entry["body"] = r.request.body;
        }
        entry["finished"] = r.finished;
        if (r.finished)
            entry["reply"] = {{"succeeded", r.reply.succeeded},
                              {"status", r.reply.status},
                              {"body", r.reply.body},
                              {"error", r.reply.error}};
        out.push_back(std::move(entry));
    }
    return out;
}

Engine::Json Haptics(const Engine::RecordingHapticsSdk& haptics) {
    Engine::Json out = Engine::Json::array();
    for (const Engine::RecordingHapticsSdk::Haptic& h : haptics.played)
        out.push_back({{"kind", Engine::ToString(h.kind)}, {"time", h.time}});
    return out;
}

/// The bonuses chosen for the coming run, and those the home screen's offer shows now (empty when it is hidden).
Engine::Json BonusState() {
    // Both keys start out as empty arrays, so they are present even without a game, a bonus
    // manager or a home screen.
    Engine::Json out{{"chosen", Engine::Json::array()}, {"offered", Engine::Json::array()}};
    const Game* game = ZOBehaviour::GAME.Get();
    if (const BonusManager* manager = game ? game->bonusManager.Get() : nullptr)
        out["chosen"] = manager->Chosen();
    const MenuHome* home = game ? game->menuHome.Get() : nullptr;
    const Bonuses* panel = home ? home->bonuses.Get() : nullptr;
    if (panel && panel->Owner()->ActiveInHierarchy())
        out["offered"] = panel->Offered();
    return out;
}

// Without recording SDKs the result is an empty object rather than null, which lets Refresh add
// the rate popup's entry to it in either case.
Engine::Json SdkCalls(const Engine::RecordingSdks* sdks) {
    if (!sdks)
        return Engine::Json::object();
    return {{"tokenAttribution", sdks->tokenAttribution.calls},
            {"keyAttribution", sdks->keyAttribution.calls},
            {"social", sdks->social.calls},
            {"haptics", Haptics(sdks->haptics)},
            {"adMediation", sdks->adMediation.Log()}};
}

// A player without a clip is still described, with null for the clip's name.
Engine::Json PlayerState(const Engine::AudioPlayer& player) {
    const Engine::AudioClip* clip = player.Clip().get();
    return {{"object", Engine::PathOf(player.Owner())},
            {"clip", clip ? Engine::Json(clip->Name()) : Engine::Json(nullptr)},
            {"playing", player.IsPlaying()},
            {"paused", player.IsPaused()},
            {"overlays", player.PlayingOverlays()},
            {"volume", player.volume}};
}

Engine::Json Waits(const Engine::Scene& scene) {
    Engine::Json out = Engine::Json::array();
    for (const Engine::Scene::PendingWait& w : scene.PendingWaits()) {
        using Clock = Engine::Scene::PendingWait::Clock;
        // Only waits on the game or real clock end at a time, so "due" is null for those that wait
        // for a frame or a condition. The owner is dereferenced unchecked, so a pending wait must
        // not outlive it.
        const bool timed = w.clock == Clock::Game || w.clock == Clock::Real;
        Engine::Json entry = {{"object", Engine::PathOf(w.owner->Owner())},
                              {"type", w.owner->Type().Name()},
                              {"clock", ClockName(w.clock)},
                              {"due", timed ? Engine::Json(w.due) : Engine::Json(nullptr)}};
        // The method is left out when the wait has none, rather than written as an empty string.
        if (!w.method.empty())
            entry["method"] = std::string(w.method);
        out.push_back(std::move(entry));
    }
    return out;
}

// The clips loaded, each effect channel with its requests played, and the music player; null without a sound
// service.
Engine::Json Sound() {
    const Tessel::ZOManager* hub = Tessel::ZOManager::instance.Get();
    const Tessel::SoundManager* sound = hub ? hub->soundManager() : nullptr;
    if (!sound)
        return nullptr;
    Engine::Json effects = Engine::Json::array(), musics = Engine::Json::array();
    // Without a clip loader the two name lists stay empty, while the channels and the music are
    // still reported.
    if (const Tessel::SoundResourcesManager* rc = sound->ClipLoader()) {
        for (const auto& [name, clip] : rc->effects)
            effects.push_back(name);
        for (const auto& [name, clip] : rc->musics)
            musics.push_back(name);
    }
    Engine::Json channels = Engine::Json::object();
    for (const auto& [name, channel] : sound->Effects()) {
        const Engine::AudioPlayer* player = channel.audioSource.Get();
        // A channel whose audio source is gone keeps its entry, with a null object, so its play
        // count and last play are not lost.
        Engine::Json entry = player ? PlayerState(*player) : Engine::Json{{"object", nullptr}};
        entry["plays"] = channel.plays;
        entry["lastPlay"] = channel.lastPlay;
        channels[name] = std::move(entry);
    }
    const Engine::AudioPlayer* music = sound->AudioSourceMusics();
    return {{"effects", std::move(effects)},
            {"musics", std::move(musics)},
            {"channels", std::move(channels)},
            {"music", music ? PlayerState(*music) : Engine::Json(nullptr)}};
}

} // namespace

const char* ClockName(Engine::Scene::PendingWait::Clock clock) {
    using Clock = Engine::Scene::PendingWait::Clock;
    // There is no default case, so a compiler that checks enum switches can point out a clock
    // added without a name. The return after the switch serves only values outside the four
    // listed.
    switch (clock) {
    case Clock::Game:
        return "game";
    case Clock::Real:
        return "real";
    case Clock::Frame:
        return "frame";
    case Clock::Condition:
        return "condition";
    }
    return "game";
}

// The sink is shared with the log, and Refresh later reads the collected lines back from it.
StateDump::StateDump() : _log(std::make_shared<Engine::MemorySink>()) {
    Engine::Log::AddSink(_log);
}

// Undoes the registration made in the constructor, so the log does not go on filling a sink that
// nobody reads.
StateDump::~StateDump() {
    Engine::Log::RemoveSink(_log);
}

// Must run while the scene is alive, since it reads the scene and its objects directly. The result
// holds copied values and names, so it can be kept and written later.
Engine::Json StateDump::Build(const Engine::Scene& scene) const {
    Engine::Json out;
    out["frame"] = scene.GetTime().FrameCount();
    out["time"] = scene.GetTime().Seconds();
    const Game* game = ZOBehaviour::GAME.Get();
    out["state"] = game ? ToString(game->state()) : "None";

    Engine::Json screens = Engine::Json::array();
    if (game) {
        // Each field name stands in when its menu is missing: without a chest menu the entry is
        // named "menuChest" with "shown" false. With a game there are thus always six entries in
        // this order, and without one the list is empty.
        const std::pair<const char*, const AMenu*> menus[] = {
            {"menuHome", game->menuHome.Get()},   {"menuGame", game->menuGame.Get()},
            {"menuLose", game->menuLose.Get()},   {"menuWin", game->menuWin.Get()},
            {"menuSkins", game->menuSkins.Get()}, {"menuChest", game->menuChest.Get()}};
        for (const auto& [field, menu] : menus)
            screens.push_back({{"name", menu ? menu->Owner()->Name() : field},
                               {"shown", menu && menu->Owner()->ActiveInHierarchy()}});
    }
    out["screens"] = std::move(screens);

    out["registry"] = {{"GAME", EntryPath(ZOBehaviour::GAME)},
                       {"DATAMANAGER", EntryPath(ZOBehaviour::DATAMANAGER)},
                       {"RESOURCESMANAGER", EntryPath(ZOBehaviour::RESOURCESMANAGER)},
                       {"ZOMANAGER", EntryPath(ZOBehaviour::ZOMANAGER)},
                       {"PLAYER", EntryPath(ZOBehaviour::PLAYER)},
                       {"CAM", EntryPath(ZOBehaviour::CAM)}};
    out["prefs"] = Preferences();
    out["bonuses"] = BonusState();
    out["sound"] = Sound();
    out["waits"] = Waits(scene);

    Refresh(out);

    Engine::Json objects = Engine::Json::object();
    // A watched path that finds no object gets null instead of being dropped, so a reader can tell
    // a missing object from one that was not watched.
    for (const std::string& path : watch) {
        const Engine::SceneObject* o = scene.Find(path);
        objects[path] = o ? Engine::DumpObject(*o) : Engine::Json(nullptr);
    }
    out["objects"] = std::move(objects);
    return out;
}

// Replaces the three keys whole instead of appending, so repeated calls do not duplicate entries.
// Everything else in the dump stays as it was when built.
void StateDump::Refresh(Engine::Json& dump) const {
    Engine::Json log = Engine::Json::array();
    for (const Engine::LogLine& line : _log->Lines())
        log.push_back({{"level", Engine::ToString(line.level)}, {"text", line.text}});
    dump["log"] = std::move(log);
    dump["http"] = HttpRequests();
    dump["sdk"] = SdkCalls(sdks);
    // This has to follow the assignment of "sdk" above, which would otherwise wipe the popup's
    // entry.
    if (ratePopup)
        dump["sdk"]["ratePopup"] = ratePopup->Describe();
}

bool StateDump::Write(const Engine::Scene& scene, const std::string& file, std::string& error) const {
    return WriteJson(Build(scene), file, error);
}

// Static and without a scene, so a dump that was built earlier and refreshed since can be written
// as it stands. The error text is set only when false is returned.
bool StateDump::WriteJson(const Engine::Json& dump, const std::string& file, std::string& error) {
    // An existing file is emptied on opening, and binary mode keeps the line ends the same on
    // every platform.
    std::ofstream outFile(file, std::ios::binary | std::ios::trunc);
    if (!outFile) {
        error = "cannot write the dump to " + file;
        return false;
    }
    // Reply bodies come from outside and need not be UTF-8.
    outFile << dump.dump(2, ' ', false, Engine::Json::error_handler_t::replace) << "\n";
    if (!outFile) {
        error = "cannot write the dump to " + file;
        return false;
    }
    return true;
}

} // namespace Korvel
