#pragma once

#include "framework/core/BaseManager.h"
#include "framework/core/ZOConfig.h"

namespace Korvel::Tessel {

class AdsManager;
class ZODataManager;

/// The framework's hub: survives scene changes, is the game's one entry to the services below it, counts launches
/// and games in the preference store ("ZO_PLAYER_LAUNCH_COUNT", "ZO_PLAYER_GAME_COUNT", no prefix or version) and
/// brackets each game between a start and a finish report.
class ZOManager : public BaseManager {
    ENGINE_COMPONENT(ZOManager, BaseManager)
public:
    /// The hub that won start-up.
    static Engine::Handle<ZOManager> instance;
    static constexpr const char* VERSION = "0.1.0";
    static constexpr const char* PLAYER_LAUNCH_COUNT = "ZO_PLAYER_LAUNCH_COUNT";
    static constexpr const char* PLAYER_GAME_COUNT = "ZO_PLAYER_GAME_COUNT";

    Engine::AssetRef<ZOConfig> zoConfig; ///< the configuration record; set in the scene

    ZODataManager* dataManager() const { return _dataManager.Get(); }
    void SetDataManager(ZODataManager* m);
    AdsManager* adsManager() const { return _adsManager.Get(); }
    void SetAdsManager(AdsManager* m);

    /// True between OnGameStarted and the matching OnGameFinished.
    bool HasGameStarted() const { return _hasGameStarted; }
    /// Opens a game report and counts the game; ignored while one is open.
    void OnGameStarted(int level);
    /// Closes the open game report; ignored when none is open.
    void OnGameFinished(bool levelComplete, float score = 0);
    bool IsFirstTimeAppLaunched() const { return GetPlayerLaunchCount() == 1; }
    int GetPlayerLaunchCount() const;

    /// Forgets the hub that won start-up (tests and a fresh start).
    static void ResetInstance() { instance = {}; }

protected:
    void OnCreate() override;

private:
    bool _hasGameStarted = false;
    Engine::Handle<ZODataManager> _dataManager;
    Engine::Handle<AdsManager> _adsManager;
};

} // namespace Korvel::Tessel
