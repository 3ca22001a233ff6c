#pragma once

#include "framework/core/BaseManager.h"
#include "framework/core/ZOConfig.h"

namespace Korvel::Tessel {

class ABTestingManager;
class AdsManager;
class AnalyticsManager;
class FBManager;
class I18nManager;
class MmpManager;
class RequestManager;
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
    ABTestingManager* abTestingManager() const { return _abTestingManager.Get(); }
    void SetAbTestingManager(ABTestingManager* m);
    AdsManager* adsManager() const { return _adsManager.Get(); }
    void SetAdsManager(AdsManager* m);
    AnalyticsManager* analyticsManager() const { return _analyticsManager.Get(); }
    void SetAnalyticsManager(AnalyticsManager* m);
    FBManager* fbManager() const { return _fbManager.Get(); }
    void SetFbManager(FBManager* m);
    I18nManager* i18nManager() const { return _i18nManager.Get(); }
    void SetI18nManager(I18nManager* m);
    MmpManager* mmpManager() const { return _mmpManager.Get(); }
    void SetMmpManager(MmpManager* m);
    RequestManager* requestManager() const { return _requestManager.Get(); }
    void SetRequestManager(RequestManager* m);

    /// True between OnGameStarted and the matching OnGameFinished.
    bool HasGameStarted() const { return _hasGameStarted; }
    /// Opens a game report, forwards it to analytics and counts the game; ignored while one is open.
    void OnGameStarted(int level);
    /// Closes the open game report and forwards it to analytics; ignored when none is open.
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
    Engine::Handle<ABTestingManager> _abTestingManager;
    Engine::Handle<AdsManager> _adsManager;
    Engine::Handle<AnalyticsManager> _analyticsManager;
    Engine::Handle<FBManager> _fbManager;
    Engine::Handle<I18nManager> _i18nManager;
    Engine::Handle<MmpManager> _mmpManager;
    Engine::Handle<RequestManager> _requestManager;
};

} // namespace Korvel::Tessel
