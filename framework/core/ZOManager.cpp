/*
 * Keeps one hub object alive for the whole game and gives the rest of the program its way to the
 * service components placed under it. Creation first settles which hub stays, then looks up the
 * services, then counts the launch, so a duplicate hub leaves no trace. Later calls reach the
 * services through handles that may be empty and are tested before use. Game starts and finishes
 * pass through one flag that pairs them before analytics hears of them, while the launch and game
 * totals go to the preference store and outlast the run.
 */
#include "framework/core/ZOManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/platform/PreferenceStore.h"
#include "framework/ads/AdsManager.h"
#include "framework/ads/GdprManager.h"
#include "framework/ads/InAppManager.h"
#include "framework/ads/NoInternetManager.h"
#include "framework/ads/PushNotificationManager.h"
#include "framework/ads/RateManager.h"
#include "framework/core/I18nManager.h"
#include "framework/core/SettingManager.h"
#include "framework/core/SoundManager.h"
#include "framework/core/VibrationManager.h"
#include "framework/core/ZODataManager.h"
#include "framework/remote/ABTestingManager.h"
#include "framework/remote/AnalyticsManager.h"
#include "framework/remote/FBManager.h"
#include "framework/remote/MmpManager.h"
#include "framework/remote/RequestManager.h"

namespace Korvel::Tessel {

Engine::Handle<ZOManager> ZOManager::instance;

ENGINE_REGISTER(ZOManager) {
    // The order is lower than the -10 of the A/B testing, Adjust, analytics and Facebook
    // components. FBManager reads zoConfig through zoManager() in its own OnCreate, so it needs
    // the hub in place by then.
    t.Order(-20).Field("zoConfig", &ZOManager::zoConfig);
}

void ZOManager::OnCreate() {
    if (instance) {
        // A hub survived from an earlier scene: this one goes, and the counters stay as they are.
        GetScene().DestroyImmediate(Owner());
        return;
    }
    // Claimed before the rest of the set-up, so a hub created later finds the handle filled and
    // removes itself.
    instance.Reset(this);
    BaseManager::OnCreate();
    Owner()->SetPersistent(true);

    FindServices();

    // A missing entry reads as 0, so the first launch stores 1, the value IsFirstTimeAppLaunched
    // compares with. Without a store nothing is counted.
    if (Engine::PreferenceStore* store = Engine::Services::Get<Engine::PreferenceStore>())
        store->SetInt(PLAYER_LAUNCH_COUNT, store->GetInt(PLAYER_LAUNCH_COUNT, 0) + 1);
    Engine::Log::Info("ZOManager : Initialize !");
}

namespace {

// T is deduced from the handle passed in, so the field's own type decides which component is
// searched for. The result replaces whatever the field held before.
template <class T>
void FindIn(const Engine::SceneObject& root, Engine::Handle<T>& field, bool includeInactive = false) {
    field.Reset(root.GetComponentInChildren<T>(includeInactive));
}

} // namespace

// Searches from the hub's own object downwards, so a service placed elsewhere in the scene has to
// be handed over through its setter.
void ZOManager::FindServices() {
    const Engine::SceneObject& root = *Owner();
    FindIn(root, _dataManager);
    FindIn(root, _abTestingManager);
    FindIn(root, _adsManager);
    FindIn(root, _analyticsManager);
    FindIn(root, _fbManager);
    FindIn(root, _gdprManager);
    FindIn(root, _i18nManager);
    FindIn(root, _inAppManager);
    FindIn(root, _mmpManager);
    FindIn(root, _noInternetManager);
    FindIn(root, _pushNotificationManager);
    FindIn(root, _rateManager);
    FindIn(root, _requestManager);
    // The settings panel starts hidden, so it is looked for among inactive objects too.
    FindIn(root, _settingManager, true);
    FindIn(root, _soundManager);
    FindIn(root, _vibrationManager);
}

// This setter and those below replace the handle that FindServices filled. OnCreate runs that
// search, so a service set earlier is overwritten by it and one set later stays.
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
void ZOManager::SetGdprManager(GdprManager* m) {
    _gdprManager.Reset(m);
}
void ZOManager::SetI18nManager(I18nManager* m) {
    _i18nManager.Reset(m);
}
void ZOManager::SetInAppManager(InAppManager* m) {
    _inAppManager.Reset(m);
}
void ZOManager::SetMmpManager(MmpManager* m) {
    _mmpManager.Reset(m);
}
void ZOManager::SetNoInternetManager(NoInternetManager* m) {
    _noInternetManager.Reset(m);
}
void ZOManager::SetPushNotificationManager(PushNotificationManager* m) {
    _pushNotificationManager.Reset(m);
}
void ZOManager::SetRateManager(RateManager* m) {
    _rateManager.Reset(m);
}
void ZOManager::SetRequestManager(RequestManager* m) {
    _requestManager.Reset(m);
}
void ZOManager::SetSettingManager(SettingManager* m) {
    _settingManager.Reset(m);
}
void ZOManager::SetSoundManager(SoundManager* m) {
    _soundManager.Reset(m);
}
void ZOManager::SetVibrationManager(VibrationManager* m) {
    _vibrationManager.Reset(m);
}

// Gives 0 when there is no store, so IsFirstTimeAppLaunched is then false rather than true.
int ZOManager::GetPlayerLaunchCount() const {
    const Engine::PreferenceStore* store = Engine::Services::Get<Engine::PreferenceStore>();
    return store ? store->GetInt(PLAYER_LAUNCH_COUNT, 0) : 0;
}

void ZOManager::OnGameStarted(int level) {
    if (_hasGameStarted)
        return;
    // Set before anything is reported. With starts at levels 3 and 4 and no finish between them,
    // only level 3 reaches analytics and the game count rises by 1.
    _hasGameStarted = true;
    if (AnalyticsManager* analytics = analyticsManager())
        analytics->OnGameStarted(level);
    // Counts games started, not finished, and does so even when there is no analytics service.
    if (Engine::PreferenceStore* store = Engine::Services::Get<Engine::PreferenceStore>())
        store->SetInt(PLAYER_GAME_COUNT, store->GetInt(PLAYER_GAME_COUNT, 0) + 1);
}

void ZOManager::OnGameFinished(bool levelComplete, float score) {
    if (!_hasGameStarted)
        return;
    // Cleared whether or not analytics is present, so the next start is accepted either way.
    _hasGameStarted = false;
    if (AnalyticsManager* analytics = analyticsManager())
        analytics->OnGameFinished(levelComplete, score);
}

} // namespace Korvel::Tessel
