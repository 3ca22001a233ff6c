#include "framework/ads/AdsManager.h"

#include "engine/core/Services.h"
#include "engine/platform/UrlOpener.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"

namespace Korvel::Tessel {

ENGINE_REGISTER(AdsManager) {
    t.Order(-10);
}

void AdsManager::OnCreate() {
    BaseManager::OnCreate();
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    _configured = config && (!config->AndroidInterstitial.empty() || !config->AndroidRewarded.empty() ||
                             !config->AndroidBanner.empty());
    if (!_configured)
        ZOConfig::LogWarning("[Ads] not init");
}

bool AdsManager::IsInterstitial(bool force) const {
    (void)force;
    // No ad-mediation SDK is running, so no interstitial is ever loaded.
    return false;
}

bool AdsManager::IsRewardBasedVideo() const {
    return false;
}

bool AdsManager::ShowInterstitial(std::function<void()> action, float delai, bool force) {
    (void)delai;
    if (!IsInterstitial(force)) {
        if (action)
            action();
        return false;
    }
    return true;
}

bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
    if (!IsRewardBasedVideo()) {
        if (action)
            action(false);
        return false;
    }
    return true;
}

bool AdsManager::IsAdsShow() const {
    const ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr;
    return !data || data->GetAdsShow();
}

float AdsManager::GetInterstitialDelay() const {
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    return config ? config->InterstitialInterval : ZOConfig().InterstitialInterval;
}

void AdsManager::BuyAdsShow() {
    if (ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr)
        data->BuyAdsShow();
}

void AdsManager::DisplayGDPR() {
    if (Engine::UrlOpener* browser = Engine::Services::Get<Engine::UrlOpener>())
        browser->Open(DATA_PRIVACY_URL);
}

} // namespace Korvel::Tessel
