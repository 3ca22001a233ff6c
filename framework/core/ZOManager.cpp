#include "framework/core/ZOManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/platform/PreferenceStore.h"
#include "framework/ads/AdsManager.h"
#include "framework/core/I18nManager.h"
#include "framework/core/ZODataManager.h"
#include "framework/remote/ABTestingManager.h"
#include "framework/remote/AnalyticsManager.h"
#include "framework/remote/FBManager.h"
#include "framework/remote/MmpManager.h"
#include "framework/remote/RequestManager.h"

namespace Korvel::Tessel {

Engine::Handle<ZOManager> ZOManager::instance;

ENGINE_REGISTER(ZOManager) {
    t.Order(-20).Field("zoConfig", &ZOManager::zoConfig);
}

void ZOManager::OnCreate() {
    if (instance) {
        // A hub survived from an earlier scene: this one goes, and the counters stay as they are.
        GetScene().DestroyImmediate(Owner());
        return;
    }
    instance.Reset(this);
    BaseManager::OnCreate();
    Owner()->SetPersistent(true);

    _dataManager.Reset(Owner()->GetComponentInChildren<ZODataManager>());
    _abTestingManager.Reset(Owner()->GetComponentInChildren<ABTestingManager>());
    _adsManager.Reset(Owner()->GetComponentInChildren<AdsManager>());
    _analyticsManager.Reset(Owner()->GetComponentInChildren<AnalyticsManager>());
    _fbManager.Reset(Owner()->GetComponentInChildren<FBManager>());
    _i18nManager.Reset(Owner()->GetComponentInChildren<I18nManager>());
    _mmpManager.Reset(Owner()->GetComponentInChildren<MmpManager>());
    _requestManager.Reset(Owner()->GetComponentInChildren<RequestManager>());

    if (Engine::PreferenceStore* store = Engine::Services::Get<Engine::PreferenceStore>())
        store->SetInt(PLAYER_LAUNCH_COUNT, store->GetInt(PLAYER_LAUNCH_COUNT, 0) + 1);
    Engine::Log::Info("ZOManager : Initialize !");
}

void ZOManager::SetDataManager(ZODataManager* m) {
    _dataManager.Reset(m);
}
void ZOManager::SetAbTestingManager(ABTestingManager* m) {
    _abTestingManager.Reset(m);
}
void ZOManager::SetAdsManager(AdsManager* m) {
    _adsManager.Reset(m);
}
void ZOManager::SetAnalyticsManager(AnalyticsManager* m) {
    _analyticsManager.Reset(m);
}
void ZOManager::SetFbManager(FBManager* m) {
    _fbManager.Reset(m);
}
void ZOManager::SetI18nManager(I18nManager* m) {
    _i18nManager.Reset(m);
}
void ZOManager::SetMmpManager(MmpManager* m) {
    _mmpManager.Reset(m);
}
void ZOManager::SetRequestManager(RequestManager* m) {
    _requestManager.Reset(m);
}

int ZOManager::GetPlayerLaunchCount() const {
    const Engine::PreferenceStore* store = Engine::Services::Get<Engine::PreferenceStore>();
    return store ? store->GetInt(PLAYER_LAUNCH_COUNT, 0) : 0;
}

void ZOManager::OnGameStarted(int level) {
    if (_hasGameStarted)
        return;
    _hasGameStarted = true;
    if (AnalyticsManager* analytics = analyticsManager())
        analytics->OnGameStarted(level);
    if (Engine::PreferenceStore* store = Engine::Services::Get<Engine::PreferenceStore>())
        store->SetInt(PLAYER_GAME_COUNT, store->GetInt(PLAYER_GAME_COUNT, 0) + 1);
}

void ZOManager::OnGameFinished(bool levelComplete, float score) {
    if (!_hasGameStarted)
        return;
    _hasGameStarted = false;
    if (AnalyticsManager* analytics = analyticsManager())
        analytics->OnGameFinished(levelComplete, score);
}

} // namespace Korvel::Tessel
