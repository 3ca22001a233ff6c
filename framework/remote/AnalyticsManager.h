#pragma once

#include "engine/core/Json.h"
#include "framework/core/BaseManager.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Korvel::Tessel {

/// One game of a session.
struct GameData {
    int level = 0;
    float score = 0;
    std::string status = "START"; ///< then "WIN" or "LOSE"
    int playtime = 0;             ///< milliseconds; 0 until known
};

/// One purchase of a session.
struct InAppData {
    std::string id;
    float price = 0;
    std::string iso_country_code;
};

/// One session of play, from the first run or a resume to the next pause or quit.
struct SessionData {
    std::string key;  ///< a version 4 GUID
    int nb_start = 0; ///< games started and not finished
    int nb_win = 0;
    int nb_lose = 0;
    int playtime = 0; ///< milliseconds, set at the end
    int fps = 0;      ///< average frame rate, set at the end
    std::string app_tracking_status;
    std::string push_notif_status;
    std::vector<std::pair<std::string, int>> events; ///< name → count, in order of first occurrence
    std::vector<GameData> games;
    std::vector<InAppData> inApps;

    Engine::Json ToJson() const;
};

/// The document posted at the end of each session: the device, the game and the session.
struct AppData {
    std::string device_key;
    int device_platform = 2;
    std::string device_advertising_id;
    std::string device_model;
    std::string device_os_version;
    int device_memory_size = 0;
    int device_processor_count = 0;
    int device_processor_frequency = 0;
    std::string device_processor_type;
    std::string game_key;
    std::string game_version;
    std::string game_ab_testing;
    std::optional<SessionData> session;

    Engine::Json ToJson() const;
};

/// Records what happens in a session of play (games with their levels, outcomes and durations, ad shows and
/// clicks, purchases, the average frame rate) and posts it as one JSON document to the web service when the
/// application is paused or quits, unless the player refused analytics on the consent screen.
class AnalyticsManager : public BaseManager {
    ENGINE_COMPONENT(AnalyticsManager, BaseManager)
public:
    /// Logs the session after each change.
    static inline bool SHOW_DEBUG = false;

    void OnGameStarted(int level = 1);
    void OnGameFinished(bool win, float score = 0);
    void InAppBought(const std::string& id, float price, const std::string& isoCountryCode);
    void AddEvent(const std::string& key);
    void InterstitialShow() { AddEvent("interstitial_show"); }
    void InterstitialClick() { AddEvent("interstitial_click"); }
    void RewardedShow() { AddEvent("rewarded_show"); }
    void RewardedClick() { AddEvent("rewarded_click"); }
    void BannerShow() { AddEvent("banner_show"); }
    void BannerClick() { AddEvent("banner_click"); }

    void SessionStart();
    /// Closes the session and posts the document.
    void SessionEnd();
    /// The current session, opened when there is none.
    SessionData& GetSession();
    /// Milliseconds of game time from `t` (seconds) to now, truncated.
    int GetPlaytime(double t) const;
    /// The web service's address of "analytics/" + `action`, without a query.
    std::string GetUrlEmpty(const std::string& action) const;
    std::string GetAppJson() const;
    std::string GetSessionJson() const;
    static std::string CreateGUIDV4();
    void DebugSession() const;
    /// `frames` over `seconds` rounded to the nearest integer, halves to the even one; 0 without time.
    static int AverageFps(int frames, float seconds);

    const AppData& Document() const { return _appData; }

protected:
    void OnFirstRun() override;
    void OnFrame() override;
    void OnPause(bool paused) override;
    void OnQuit() override;

private:
    double Now() const;

    bool _onStart = false;
    AppData _appData;
    std::optional<size_t> _gameD; ///< index in the session's games of the game in progress
    double _gamePlaytime = 0;
    double _sessionPlaytime = 0;
    float _fpsTime = 0;
    int _fpsNb = 0;
};

} // namespace Korvel::Tessel
