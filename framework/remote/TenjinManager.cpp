/*
 * Guards an attribution client behind one pointer, _tenjin. Until Init finds both an API key and
 * an SDK that returns a client, events and consent have no effect. The bucket functions are
 * separate and only reduce ad counts to small codes.
 */
#include "framework/remote/TenjinManager.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/sdk/KeyAttributionSdk.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"

namespace Korvel::Tessel {

ENGINE_REGISTER(TenjinManager) {
    t.Order(-10);
}

void TenjinManager::Init() {
    if (_tenjin)
        return;
    if (API_KEY.empty()) {
        if (!_warned)
            Engine::Log::Warning("[TENJIN] no API key in the settings: attribution stays off");
        // Each resume calls Init again, so without this flag a missing key would be logged every
        // time.
        _warned = true;
        return;
    }
    Engine::KeyAttributionSdk* sdk = Engine::Services::Get<Engine::KeyAttributionSdk>();
    if (!sdk)
        return;
    _tenjin = sdk->GetClient(API_KEY);
    if (_tenjin)
        _tenjin->Connect();
}

void TenjinManager::SendEvent(const std::string& eventName) {
    if (_tenjin)
        _tenjin->SendEvent(eventName);
}

void TenjinManager::SetConsent(bool consent) {
    if (!_tenjin)
        return;
    if (consent)
        _tenjin->OptIn();
    else
        _tenjin->OptOut();
}

void TenjinManager::OnPause(bool paused) {
    if (!paused)
        Init();
}

// From 5 to 24 each step of five is one bucket: 12 gives 2 + 7 / 5 = 3, and 24 gives 5. Then 25 to
// 49 give 6, and 50 or more give 7.
int TenjinManager::InterBucket(int count) {
    if (count <= 0)
        return 0;
    if (count < 5)
        return 1;
    if (count < 25)
        return 2 + (count - 5) / 5;
    return count < 50 ? 6 : 7;
}

// Multiples of 8 leave room for an InterBucket value: 7 rewarded ads give 32, and with 12
// interstitials (3) the sum 35 still identifies both.
int TenjinManager::RewardBucket(int count) {
    if (count <= 0)
        return 0;
    if (count <= 2)
        return 8 * count;
    if (count <= 4)
        return 24;
    if (count < 20)
        return 32 + 8 * ((count - 5) / 5);
    return 56;
}

int TenjinManager::GetInters() const {
    const ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr;
    return InterBucket(data ? data->GetInterstitialsNb() : 0);
}

int TenjinManager::GetRewards() const {
    const ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr;
    return RewardBucket(data ? data->GetRewardedsNb() : 0);
}

} // namespace Korvel::Tessel
