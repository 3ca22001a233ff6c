/*
 * Connects the game to the ad-mediation SDK for banners, interstitials and rewarded videos.
 * OnCreate subscribes and starts the SDK; its initialised event then passes on the player's
 * consent and switches on each format that has a key in the config. The game asks through
 * ShowInterstitial and ShowRewarded, which store a callback, and the SDK's Hidden event later
 * takes that callback and runs it. Loaded ads are used up by showing, so the event handlers also
 * request the next one. The _isEnable flags guard loading and event handling, and must be set
 * before the first load of their format.
 */
#include "framework/ads/AdsManager.h"

#include "engine/core/Services.h"
#include "engine/platform/UrlOpener.h"
#include "framework/ads/GdprManager.h"
#include "framework/ads/InAppManager.h"
#include "framework/ads/RateManager.h"
#include "framework/core/SoundManager.h"
#include "framework/core/ZODataManager.h"
#include "framework/core/ZOManager.h"
#include "framework/remote/AnalyticsManager.h"
#include "framework/remote/MmpManager.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace Korvel::Tessel {

// LoadInterstitial, LoadRewardedAd and ShowLoadedInterstitial are also started by these names
// through Invoke, so a renamed method needs its strings changed in both places.
ENGINE_REGISTER(AdsManager) {
    t.Order(-10)
        .Field("iInterstitial", &AdsManager::iInterstitial)
        .Field("iLoader", &AdsManager::iLoader)
        .Field("iBanner", &AdsManager::iBanner)
        .Field("bRemoveAds", &AdsManager::bRemoveAds)
        .Method("LoadInterstitial", &AdsManager::LoadInterstitial)
        .Method("LoadRewardedAd", &AdsManager::LoadRewardedAd)
        .Method("ShowLoadedInterstitial", &AdsManager::ShowLoadedInterstitial)
        .Method("DisplayGDPR", &AdsManager::DisplayGDPR);
}

namespace {

using Sdk = Engine::AdMediationSdk;
using Kind = Sdk::EventKind;

/// Seconds of game time before a failed load is tried again.
constexpr float RELOAD_DELAY = 2;
// At 60 frames a second this is -4.5 degrees a frame, a full turn in about 1.3 seconds.
constexpr float LOADER_DEGREES_PER_SECOND = -270;

Sdk* Network() {
    return Engine::Services::Get<Sdk>();
}

} // namespace

// The length is compared first, so the characters are examined only for a key of the right size.
// The cast is needed because isalnum is undefined for negative char values.
bool AdsManager::IsValidSdkKey(const std::string& key) {
    return key.size() == SDK_KEY_LENGTH && std::all_of(key.begin(), key.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
           });
}

void AdsManager::OnCreate() {
    BaseManager::OnCreate();
    if (Engine::Button* button = bRemoveAds.Get())
        button->AddClickListener(
            [this] {
                if (InAppManager* store = zoManager() ? zoManager()->inAppManager() : nullptr)
                    store->BuyProductIDAdsRemove();
            },
            this);
    // Strip and overlay are hidden before the checks below, so they do not stay on screen when one
    // of those checks ends the set-up early.
    ShowStrip(false);
    ShowOverlay(false);
    if (GetInterstitialKey().empty() && GetRewardedKey().empty() && GetBannerKey().empty()) {
        ZOConfig::LogWarning("[Ads] not init");
        return;
    }
    // The key is a secret: its form is checked, its value never written anywhere.
    if (!IsValidSdkKey(SDK_KEY)) {
        ZOConfig::LogWarning("[Ads] not init: the SDK key must be 86 letters, digits, '_' or '-'");
        return;
    }
    _sdk = Network();
    if (!_sdk) {
        ZOConfig::LogWarning("[Ads] not init: no ad-mediation SDK on this platform");
        return;
    }
    // Handlers reach the manager through a handle: an event after its end finds it gone.
    const Engine::Handle<AdsManager> self(this);
    // Both subscriptions come before InitializeSdk, so an event sent during that call already
    // finds its handler. The ids are kept for OnDestroyed.
    _initSubscription = _sdk->SubscribeInitialized([self](const Sdk::Configuration& configuration) {
        if (AdsManager* ads = self.Get())
            ads->OnSdkInitializedEvent(configuration);
    });
    _eventSubscription = _sdk->SubscribeEvents([self](const Sdk::Event& event) {
        if (AdsManager* ads = self.Get())
            ads->OnAdEvent(event);
    });
    _sdk->SetSdkKey(SDK_KEY);
    _sdk->InitializeSdk();
}

void AdsManager::OnFirstRun() {
    if (InAppManager* store = zoManager() ? zoManager()->inAppManager() : nullptr)
        store->onPurchased.Add(this, &AdsManager::OnPurchased);
}

void AdsManager::OnDestroyed() {
    // Only the SDK still installed is the one subscribed to; one taken away may be gone already.
    if (_sdk && _sdk == Network()) {
        _sdk->Unsubscribe(_initSubscription);
        _sdk->Unsubscribe(_eventSubscription);
    }
    _sdk = nullptr;
    BaseManager::OnDestroyed();
}

void AdsManager::OnPurchased(const std::string& productId) {
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    if (config && !config->InAppRemoveAds.empty() && productId == config->InAppRemoveAds)
        BuyAdsShow();
}

// Empty when there is no config. An empty key means that the format is not used: its Initialize
// method returns early and its _isEnable flag is not set there. The other two key getters follow
// the same rule.
std::string AdsManager::GetInterstitialKey() const {
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    return config ? config->AndroidInterstitial : std::string();
}

std::string AdsManager::GetRewardedKey() const {
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    return config ? config->AndroidRewarded : std::string();
}

std::string AdsManager::GetBannerKey() const {
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    return config ? config->AndroidBanner : std::string();
}

// Start-up.

void AdsManager::OnSdkInitializedEvent(const Sdk::Configuration& configuration) {
    _sdkConfiguration = configuration;
    if (MmpManager* mmp = zoManager() ? zoManager()->mmpManager() : nullptr)
        mmp->Init();
    // Remembered for DisplayGDPR, which offers the consent screen only when the SDK reported that
    // consent rules apply.
    if (configuration.consentState == Sdk::ConsentState::Applies)
        _hasDataPrivacy = true;
    // Consent goes first so that the loads started by InitAds are made with the player's choice
    // already set.
    InitConsent();
    InitAds();
}

void AdsManager::InitConsent() {
    Sdk* sdk = Network();
    if (!sdk)
        return;
    const ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr;
    sdk->SetHasUserConsent(data ? data->GetGdprAds() : true);
    sdk->SetIsAgeRestrictedUser(false);
}

void AdsManager::InitAds() {
    InitializeBannerAds();
    InitializeInterstitialAds();
    InitializeRewardedAds();
}

void AdsManager::InitConsentAndAds() {
    InitConsent();
    InitAds();
}

void AdsManager::InitializeBannerAds() {
    Sdk* sdk = Network();
    if (GetBannerKey().empty() || !sdk)
        return;
    // Set before HideBanner is called below, which refuses to work while this flag is false.
    _isEnableBanner = true;
    sdk->CreateBanner(GetBannerKey(), Sdk::BannerPosition::BottomCenter);
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    if (config && config->BannerDisplayOnInit)
        HideBanner(false);
}

void AdsManager::InitializeInterstitialAds() {
    if (GetInterstitialKey().empty() || !Network())
        return;
    _isEnableInterstitial = true;
    // The countdown starts at a full interval, so an unforced interstitial has to wait that long
    // after start-up. With an interval of 30, requests in the first 30 seconds need force.
    _delayInterstitial = GetInterstitialDelay();
    LoadInterstitial();
}

void AdsManager::InitializeRewardedAds() {
    if (GetRewardedKey().empty() || !Network())
        return;
    _isEnableRewarded = true;
    LoadRewardedAd();
}

// Also the target of the delayed retry, so the SDK and the flag are looked up anew at each call
// instead of being assumed from start-up.
void AdsManager::LoadInterstitial() {
    if (Sdk* sdk = Network(); sdk && _isEnableInterstitial)
        sdk->LoadInterstitial(GetInterstitialKey());
}

void AdsManager::LoadRewardedAd() {
    if (Sdk* sdk = Network(); sdk && _isEnableRewarded)
        sdk->LoadRewardedAd(GetRewardedKey());
}

// Events.

void AdsManager::OnAdEvent(const Sdk::Event& event) {
    // An event counts only if its format is switched on and its ad unit is the configured one;
    // events for other units are dropped here.
    switch (event.format) {
    case Sdk::Format::Interstitial:
        if (_isEnableInterstitial && event.adUnitId == GetInterstitialKey())
            OnInterstitialEvent(event.kind);
        break;
    case Sdk::Format::Rewarded:
        if (_isEnableRewarded && event.adUnitId == GetRewardedKey())
            OnRewardedEvent(event.kind);
        break;
    case Sdk::Format::Banner:
        if (_isEnableBanner && event.adUnitId == GetBannerKey())
            OnBannerEvent(event.kind);
        break;
    }
}

void AdsManager::OnInterstitialEvent(Kind kind) {
    AnalyticsManager* analytics = zoManager() ? zoManager()->analyticsManager() : nullptr;
    switch (kind) {
    case Kind::Loaded:
    case Kind::RewardReceived:
        break;
    case Kind::LoadFailed:
        // Each failed load plans one further attempt, so while the network is away the attempts go
        // on at this pace. A failed display, by contrast, asks for a new ad at once.
        Invoke("LoadInterstitial", RELOAD_DELAY);
        break;
    case Kind::DisplayFailed:
        LoadInterstitial();
        break;
    case Kind::Hidden: {
        LoadInterstitial();
        UnPauseMusic();
        ShowOverlay(false);
        // Taken before the call: the callback may ask for the next ad at once.
        if (std::function<void()> action = std::exchange(aInterstitial, nullptr))
            action();
        // The wait is counted from the close of the ad, not from its opening, so time spent
        // watching does not shorten it.
        _delayInterstitial = GetInterstitialDelay();
        break;
    }
    case Kind::Displayed:
        if (analytics)
            analytics->InterstitialShow();
        if (ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr)
            data->IncrementInterstitialsNb();
        break;
    case Kind::Clicked:
        if (analytics)
            analytics->InterstitialClick();
        break;
    }
}

void AdsManager::OnRewardedEvent(Kind kind) {
    AnalyticsManager* analytics = zoManager() ? zoManager()->analyticsManager() : nullptr;
    switch (kind) {
    case Kind::Loaded:
        break;
    case Kind::RewardReceived:
        // Only noted here; the callback gets it when the ad is hidden. A player who closes the
        // video before this event arrives gets action(false).
        _finishRewarded = true;
        break;
    case Kind::Hidden: {
        LoadRewardedAd();
        UnPauseMusic();
        if (std::function<void(bool)> action = std::exchange(aRewarded, nullptr))
            action(_finishRewarded);
        rewardedVisible = false;
        break;
    }
    case Kind::LoadFailed:
        Invoke("LoadRewardedAd", RELOAD_DELAY);
        break;
    case Kind::DisplayFailed:
        LoadRewardedAd();
        break;
    case Kind::Displayed:
        if (analytics)
            analytics->RewardedShow();
        if (ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr)
            data->IncrementRewardedsNb();
        rewardedVisible = true;
        break;
    case Kind::Clicked:
        if (analytics)
            analytics->RewardedClick();
        break;
    }
}

// For banners a completed load is what gets reported as a display. Without an analytics manager
// neither branch runs.
void AdsManager::OnBannerEvent(Kind kind) {
    AnalyticsManager* analytics = zoManager() ? zoManager()->analyticsManager() : nullptr;
    if (kind == Kind::Loaded && analytics)
        analytics->BannerShow();
    else if (kind == Kind::Clicked && analytics)
        analytics->BannerClick();
}

// Requests from the game.

bool AdsManager::IsInterstitial(bool force) const {
    // These conditions hold even for a forced request; force skips only the interval check below.
    // While _canDisplayInterstitial is false every request is refused, until ShowInterstitial sets
    // it on that refusal.
    if (!_canDisplayInterstitial || !IsAdsShow() || !_isEnableInterstitial)
        return false;
    if (_delayInterstitial > 0 && !force)
        return false;
    // An interstitial must not open over the rating window while that is up.
    if (const RateManager* rate = zoManager() ? zoManager()->rateManager() : nullptr; rate && rate->IsShow())
        return false;
    const Sdk* sdk = Network();
    return sdk && sdk->IsInterstitialReady(GetInterstitialKey());
}

bool AdsManager::ShowInterstitial(std::function<void()> action, float delai, bool force) {
    if (!IsInterstitial(force)) {
        // A refused request still runs the action at once, so callers can put their next step
        // there and need not test the result. The return value tells only whether an ad was
        // started.
        _canDisplayInterstitial = true;
        if (action)
            action();
        return false;
    }
    // The sign of delai chooses the form: -1 shows the ad now without the overlay, 0 shows it now
    // with the overlay, and 1.5 puts the overlay up and shows the ad 1.5 seconds later.
    ShowOverlay(delai >= 0);
    PauseMusic();
    aInterstitial = std::move(action);
    // A second delayed request while one waits would show two ads: the later one replaces it.
    CancelInvoke("ShowLoadedInterstitial");
    if (delai > 0)
        Invoke("ShowLoadedInterstitial", delai);
    else
        ShowLoadedInterstitial();
    return true;
}

void AdsManager::ShowLoadedInterstitial() {
    if (Sdk* sdk = Network())
        sdk->ShowInterstitial(GetInterstitialKey());
}

bool AdsManager::IsRewardBasedVideo() const {
    const Sdk* sdk = Network();
    return _isEnableRewarded && sdk && sdk->IsRewardedAdReady(GetRewardedKey());
}

bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
    aRewarded = std::move(action);
    if (!IsRewardBasedVideo()) {
        // Answered now, so it is no longer waiting: the close of an ad still up must not call it a second time.
        if (std::function<void(bool)> refused = std::exchange(aRewarded, nullptr))
            refused(false);
        return false;
    }
    PauseMusic();
    // Reset before each video, otherwise a reward earned in the previous one would count for this
    // one as well.
    _finishRewarded = false;
    // Network() is not null here, since IsRewardBasedVideo has just tested it.
    Network()->ShowRewardedAd(GetRewardedKey());
    return true;
}

// Without a data manager no purchase can be looked up, and ads count as allowed.
bool AdsManager::IsAdsShow() const {
    const ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr;
    return !data || data->GetAdsShow();
}

float AdsManager::GetInterstitialDelay() const {
    const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
    // Without a config the interval falls back to the default value that a fresh ZOConfig carries.
    return config ? config->InterstitialInterval : ZOConfig().InterstitialInterval;
}

// Each frame.

void AdsManager::OnFrame() {
    if (Engine::Button* button = bRemoveAds.Get()) {
        const ZOConfig* config = zoManager() ? zoManager()->zoConfig.get() : nullptr;
        const ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr;
        // The removal button is offered only when the config allows it and names a product, and
        // the player still sees ads. This is checked every frame, so the button goes away by
        // itself after a purchase; SetActive is called only on a change.
        const bool offered = config && config->InAppRemoveAdsCanRemoveInBanner && !config->InAppRemoveAds.empty() &&
                             data && data->GetAdsShow();
        if (button->Owner()->ActiveSelf() != offered)
            button->Owner()->SetActive(offered);
    }
    LoaderRotate();
    // May end slightly below zero, which is why the test in IsInterstitial is "greater than 0":
    // 0.01 left minus a frame of 0.016 gives -0.006, and the next request passes.
    if (_delayInterstitial > 0)
        _delayInterstitial -= GetTime().DeltaTime();
}

void AdsManager::LoaderRotate() {
    if (Engine::Image* loader = iLoader.Get())
        loader->Owner()->Rotate({0, 0, LOADER_DEGREES_PER_SECOND * GetTime().DeltaTime()});
}

// The banner, purchases and privacy.

void AdsManager::HideBanner(bool hide) {
    if (!_isEnableBanner) {
        ZOConfig::LogWarning("[Ads] not init");
        return;
    }
    Sdk* sdk = Network();
    if (IsAdsShow()) {
        _bannerHide = hide;
        if (sdk)
            hide ? sdk->HideBanner(GetBannerKey()) : sdk->ShowBanner(GetBannerKey());
        ShowStrip(!hide);
    } else {
        if (sdk)
            sdk->HideBanner(GetBannerKey());
        ShowStrip(false);
    }
}

void AdsManager::BuyAdsShow() {
    if (ZODataManager* data = zoManager() ? zoManager()->dataManager() : nullptr)
        data->BuyAdsShow();
    // HideBanner(true) hides the banner whether or not the data manager already reports ads as
    // removed.
    HideBanner(true);
}

void AdsManager::DisplayGDPR() {
    GdprManager* consent = zoManager() ? zoManager()->gdprManager() : nullptr;
    // Without a consent screen in the scene the policy page is all there is to show.
    if (!_hasDataPrivacy || !consent) {
        if (Engine::UrlOpener* browser = Engine::Services::Get<Engine::UrlOpener>())
            browser->Open(DATA_PRIVACY_URL);
        return;
    }
    // Read before HideBanner(true) changes _bannerHide, and copied into the callback, so a banner
    // the game had hidden itself is not brought up when the consent screen closes.
    const bool bannerWasShown = !_bannerHide;
    if (bannerWasShown)
        HideBanner(true);
    consent->Show([self = Engine::Handle<AdsManager>(this), bannerWasShown] {
        AdsManager* ads = self.Get();
        if (!ads)
            return;
        // The new choice reaches the SDK before the banner is shown again.
        ads->InitConsent();
        if (bannerWasShown) {
            ads->HideBanner(true);
            ads->HideBanner(false);
        }
    });
}

void AdsManager::PauseMusic() {
    if (SoundManager* sound = zoManager() ? zoManager()->soundManager() : nullptr)
        sound->PauseMusic();
}

void AdsManager::UnPauseMusic() {
    if (SoundManager* sound = zoManager() ? zoManager()->soundManager() : nullptr)
        sound->UnPauseMusic();
}

// The overlay is optional in the scene, as is the strip in ShowStrip; without the image the call
// does nothing.
void AdsManager::ShowOverlay(bool shown) {
    if (Engine::Image* overlay = iInterstitial.Get())
        overlay->Owner()->SetActive(shown);
}

void AdsManager::ShowStrip(bool shown) {
    if (Engine::Image* strip = iBanner.Get())
        strip->Owner()->SetActive(shown);
}

} // namespace Korvel::Tessel
