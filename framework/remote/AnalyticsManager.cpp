/*
 * Builds up a record of one play session in memory and posts it as JSON when the session closes.
 * Device and game facts are filled in once at the first run and shared by later sessions, while
 * the session part is created on demand and thrown away after each report. Recording calls go
 * through GetSession, so they work even when no session is open. Pausing or quitting closes the
 * session and resuming opens another. Durations are measured from start times kept beside the
 * document, not inside it.
 */
#include "framework/remote/AnalyticsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Random.h"
#include "engine/platform/Uuid.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"
#include "framework/remote/RequestManager.h"

#include <algorithm>
#include <cmath>

namespace Korvel::Tessel {

ENGINE_REGISTER(AnalyticsManager) {
    t.Order(-10);
}

Engine::Json SessionData::ToJson() const {
    // Starting from an explicit object, and from arrays below, makes empty collections appear as
    // {} and [] instead of null.
    Engine::Json eventTable = Engine::Json::object();
    for (const auto& [name, count] : events)
        eventTable[name] = count;
    Engine::Json gameList = Engine::Json::array();
    for (const GameData& g : games)
        gameList.push_back({{"level", g.level}, {"score", g.score}, {"status", g.status}, {"playtime", g.playtime}});
    Engine::Json purchases = Engine::Json::array();
    for (const InAppData& p : inApps)
        purchases.push_back({{"id", p.id}, {"price", p.price}, {"iso_country_code", p.iso_country_code}});
    return {{"key", key},
            {"nb_start", nb_start},
            {"nb_win", nb_win},
            {"nb_lose", nb_lose},
            {"playtime", playtime},
            {"fps", fps},
            {"app_tracking_status", app_tracking_status},
            {"push_notif_status", push_notif_status},
            {"events", std::move(eventTable)},
            {"games", std::move(gameList)},
            {"inApps", std::move(purchases)}};
}

// The session is written as null when none is open, so the document keeps the same keys either
// way.
Engine::Json AppData::ToJson() const {
    return {{"device_key", device_key},
            {"device_platform", device_platform},
            {"device_advertising_id", device_advertising_id},
            {"device_model", device_model},
            {"device_os_version", device_os_version},
            {"device_memory_size", device_memory_size},
            {"device_processor_count", device_processor_count},
            {"device_processor_frequency", device_processor_frequency},
            {"device_processor_type", device_processor_type},
            {"game_key", game_key},
            {"game_version", game_version},
            {"game_ab_testing", game_ab_testing},
            {"session", session ? session->ToJson() : Engine::Json(nullptr)}};
}

double AnalyticsManager::Now() const {
    return GetTime().PreciseSeconds();
}

// A start at 12.0 seconds read at 15.25 gives 3250.
int AnalyticsManager::GetPlaytime(double t) const {
    return static_cast<int>((Now() - t) * 1000.0);
}

int AnalyticsManager::AverageFps(int frames, float seconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times. For the rounding, 150 frames in 60 seconds is 2.5 and gives 2, while 210 frames is
    // 3.5 and gives 4.
    if (!(seconds > 0))
        return 0;
    // nearbyint under the default rounding mode sends halves to the even neighbour.
    return static_cast<int>(std::nearbyint(static_cast<float>(frames) / seconds));
}

std::string AnalyticsManager::CreateGUIDV4() {
    return Engine::RandomUuid(Engine::Random::Global());
}

std::string AnalyticsManager::GetUrlEmpty(const std::string& action) const {
    return RequestManager::GetUrlEmptyStatic("analytics/" + action);
}

std::string AnalyticsManager::GetAppJson() const {
    return _appData.ToJson().dump();
}

std::string AnalyticsManager::GetSessionJson() const {
    return _appData.session ? _appData.session->ToJson().dump() : std::string("null");
}

void AnalyticsManager::DebugSession() const {
    if (SHOW_DEBUG)
        Engine::Log::Info("DebugSession " + GetSessionJson());
}

// The start time is taken together with the new key, so playtime counts from the moment the
// session opens, whether SessionStart or a recorded event opened it. The reference is valid only
// until SessionEnd discards the session.
SessionData& AnalyticsManager::GetSession() {
    if (!_appData.session) {
        _appData.session.emplace();
        _appData.session->key = CreateGUIDV4();
        _sessionPlaytime = Now();
    }
    return *_appData.session;
}

void AnalyticsManager::SessionStart() {
    if (_appData.session)
        return;
    GetSession();
    DebugSession();
}

// Totals must be filled in before GetAppJson serialises the document, and the session dropped only
// after that. A second call finds no session and returns, so a quit straight after a pause does
// not post twice.
void AnalyticsManager::SessionEnd() {
    if (!_appData.session)
        return;
    SessionData& session = *_appData.session;
    session.playtime = GetPlaytime(_sessionPlaytime);
    session.fps = AverageFps(_fpsNb, _fpsTime);
    // Neither the ad manager nor the notification service has a status to give on this platform.
    session.app_tracking_status = "";
    session.push_notif_status = "";
    // A game still in progress has a playtime of 0 and is given the time up to now. Its status
    // stays "START".
    if (!session.games.empty() && session.games.back().playtime == 0)
        session.games.back().playtime = GetPlaytime(_gamePlaytime);

    // A player who refused analytics on the consent screen is not reported.
    const ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr;
    const bool consented = !data || data->GetGdprAnalytics();
    RequestManager* requests = zoManager() ? zoManager()->requestManager() : nullptr;
    if (consented && requests)
        requests->SendPost(GetUrlEmpty("session"), GetAppJson());
    DebugSession();
    // The session is discarded even when nothing was sent; it is not kept for a later attempt.
    _appData.session.reset();
    // The index points into the games list that has just gone, so it must not outlive it.
    _gameD.reset();
}

void AnalyticsManager::OnGameStarted(int level) {
    SessionData& session = GetSession();
    // Closes the duration of a game that was started but never finished. This has to come before
    // _gamePlaytime is overwritten with the new start. That game keeps its "START" status and its
    // place in nb_start.
    if (_gameD && *_gameD < session.games.size())
        session.games[*_gameD].playtime = GetPlaytime(_gamePlaytime);
    GameData game;
    game.level = level;
    _gamePlaytime = Now();
    session.games.push_back(game);
    // An index is kept rather than a pointer, because a later push_back may move the list's
    // elements.
    _gameD = session.games.size() - 1;
    ++session.nb_start;
    DebugSession();
}

void AnalyticsManager::OnGameFinished(bool win, float score) {
    // Without a game in progress the result is ignored, which also keeps nb_start from falling
    // below zero.
    if (!_gameD)
        return;
    SessionData& session = GetSession();
    if (*_gameD < session.games.size()) {
        GameData& game = session.games[*_gameD];
        game.score = score;
        game.playtime = GetPlaytime(_gamePlaytime);
        game.status = win ? "WIN" : "LOSE";
    }
    // Moves the game from the unfinished count to a result, so the three counters together equal
    // the number of games. Three starts, one win and one loss leave 1, 1 and 1.
    --session.nb_start;
    if (win)
        ++session.nb_win;
    else
        ++session.nb_lose;
    _gameD.reset();
    DebugSession();
}

void AnalyticsManager::InAppBought(const std::string& id, float price, const std::string& isoCountryCode) {
    GetSession().inApps.push_back({id, price, isoCountryCode});
    DebugSession();
}

// A linear search over a vector keeps events in the order they first occurred. The events a, b, a
// are stored as a with 2 and b with 1.
void AnalyticsManager::AddEvent(const std::string& key) {
    auto& events = GetSession().events;
    auto it = std::find_if(events.begin(), events.end(), [&](const auto& e) { return e.first == key; });
    if (it == events.end())
        events.emplace_back(key, 1);
    else
        ++it->second;
    DebugSession();
}

// Fills the device and game parts before the first session opens, since SessionEnd posts them as
// they stand. Without the device service or the request manager, the matching fields keep their
// defaults.
void AnalyticsManager::OnFirstRun() {
    if (const Engine::DeviceInfo* device = Engine::Services::Get<Engine::DeviceInfo>()) {
        const Engine::DeviceFacts& facts = device->Facts();
        _appData.device_model = facts.model;
        _appData.device_os_version = facts.operatingSystem;
        _appData.device_memory_size = facts.memoryMegabytes;
        _appData.device_processor_count = facts.processorCount;
        _appData.device_processor_frequency = facts.processorFrequencyMHz;
        _appData.device_processor_type = facts.processorType;
    }
    if (RequestManager* requests = zoManager() ? zoManager()->requestManager() : nullptr) {
        _appData.device_key = requests->GetDeviceKey();
        _appData.game_key = requests->GetGameKey();
        _appData.game_version = requests->GetGameVersion();
        _appData.game_ab_testing = requests->GetGameAbTesting();
    }
    // The service expects the device identifier here too, not the advertising one.
    _appData.device_advertising_id = _appData.device_key;
    _appData.device_platform = RequestManager::GetDevicePlatform();
    SessionStart();
    // Set last, so OnPause does nothing until the document has been filled in.
    _onStart = true;
}

void AnalyticsManager::OnFrame() {
    _fpsTime += GetTime().DeltaTime();
    ++_fpsNb;
}

void AnalyticsManager::OnPause(bool paused) {
    if (!_onStart)
        return;
    // A pause ends the session for good. Resuming starts one with a new key, unless an event
    // recorded in the meantime has already opened it.
    if (paused)
        SessionEnd();
    else
        SessionStart();
}

void AnalyticsManager::OnQuit() {
    BaseManager::OnQuit();
    // Covers a quit that no pause preceded; otherwise the session is normally closed already.
    SessionEnd();
}

} // namespace Korvel::Tessel
