#include "framework/ads/AdsManager.h"

#include "engine/core/Services.h"
#include "engine/platform/UrlOpener.h"
#include "engine/sdk/AdMediationSdk.h"
#include "framework/core/SoundManager.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"

#include <utility>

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

namespace {

using Format = Engine::AdMediationSdk::Format;

Engine::AdMediationSdk* Network() {
    return Engine::Services::Get<Engine::AdMediationSdk>();
}

} // namespace

bool AdsManager::IsInterstitial(bool force) const {
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    Engine::AdMediationSdk* network = Network();
    if (!config || config->AndroidInterstitial.empty() || !network || !IsAdsShow() || !_askedOnce)
        return false;
    if (!force && GetTime().PreciseSeconds() - _pauseFrom < GetInterstitialDelay())
        return false;
    return network->IsLoaded(Format::Interstitial);
}

bool AdsManager::IsRewardBasedVideo() const {
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    Engine::AdMediationSdk* network = Network();
    return config && !config->AndroidRewarded.empty() && network && network->IsLoaded(Format::Rewarded);
}

bool AdsManager::ShowInterstitial(std::function<void()> action, float delai, bool force) {
    (void)delai;
    const bool due = IsInterstitial(force);
    _askedOnce = true;
    if (!due || _showing != Held::None) {
        if (action)
            action();
        return false;
    }
    _interstitialAction = std::move(action);
    PauseMusic();
    if (!Network()->Show(Format::Interstitial, ClosedHandler()))
        return true; // a display failure: the game stays where it is and may ask again
    _showing = Held::Interstitial;
    return true;
}

bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
    if (!IsRewardBasedVideo() || _showing != Held::None) {
        if (action)
            action(false);
        return false;
    }
    _rewardedAction = std::move(action);
    PauseMusic();
    if (!Network()->Show(Format::Rewarded, ClosedHandler()))
        return true;
    _showing = Held::Rewarded;
    rewardedVisible = true;
    return true;
}

std::function<void(bool)> AdsManager::ClosedHandler() {
    // The network may outlive this manager (a scene replaced while an ad is up): a late close finds it gone.
    return [self = Engine::Handle<AdsManager>(this)](bool rewarded) {
        if (AdsManager* ads = self.Get())
            ads->Closed(rewarded);
    };
}

void AdsManager::Closed(bool rewarded) {
    const Held closed = std::exchange(_showing, Held::None);
    ResumeMusic();
    if (closed == Held::Interstitial) {
        _pauseFrom = GetTime().PreciseSeconds();
        if (auto action = std::exchange(_interstitialAction, nullptr))
            action();
    } else if (closed == Held::Rewarded) {
        rewardedVisible = false;
        if (auto action = std::exchange(_rewardedAction, nullptr))
            action(rewarded);
    }
}

void AdsManager::PauseMusic() {
    if (SoundManager* sound = zoManager() ? zoManager()->soundManager() : nullptr)
        sound->PauseMusic();
}

void AdsManager::ResumeMusic() {
    if (SoundManager* sound = zoManager() ? zoManager()->soundManager() : nullptr)
        sound->UnPauseMusic();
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
