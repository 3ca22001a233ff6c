#pragma once

#include "engine/sdk/AdMediationSdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/core/BaseManager.h"

#include <functional>
#include <string>

namespace Korvel::Tessel {

/// Interstitial, rewarded and banner ads over the ad-mediation SDK: starts it with the framework's key, passes it
/// the player's consent, keeps one ad of each kind loaded (a failed load is tried again every 2 s), paces
/// interstitials, pauses the music while a full-screen ad is up, counts and reports what was shown, and owns the
/// banner's strip, its remove-ads button and the privacy entry of the settings panel.
///
/// What the game may rely on: whenever no ad is to be shown (no SDK, no unit configured, nothing loaded, the first
/// interstitial request since launch, the pause since start-up or since the last interstitial closed, the rate
/// pop-up open, the ads bought away) the request answers at once: ShowInterstitial runs its callback before
/// returning false, ShowRewarded calls back false. Otherwise the callback runs once, when the player closes the
/// ad; a new request of a kind replaces the callback of one still waiting. A display failure runs no callback and
/// leaves the music paused, and the same request may be made again.
class AdsManager : public BaseManager {
    ENGINE_COMPONENT(AdsManager, BaseManager)
public:
    /// The maker's privacy-policy page, from the framework's settings (an http or https address, or empty).
    static inline std::string DATA_PRIVACY_URL;
    /// The ad-mediation SDK key, from the framework's settings.
    static inline std::string SDK_KEY;
    static constexpr size_t SDK_KEY_LENGTH = 86;
    /// Whether `key` is SDK_KEY_LENGTH letters, digits, '_' or '-'.
    static bool IsValidSdkKey(const std::string& key);

    Engine::Handle<Engine::Image> iInterstitial; ///< the waiting overlay before a delayed interstitial
    Engine::Handle<Engine::Image> iLoader;       ///< the spinner inside it
    Engine::Handle<Engine::Image> iBanner;       ///< the strip where the banner sits
    Engine::Handle<Engine::Button> bRemoveAds;

    /// True from the moment a rewarded ad is displayed until it is closed.
    bool rewardedVisible = false;
    std::function<void(bool)> aRewarded; ///< the waiting callback of the last ShowRewarded
    std::function<void()> aInterstitial; ///< the waiting callback of the last interstitial shown

    /// Shows an interstitial when one is due and loaded; otherwise runs `action` at once and returns false. With
    /// `delai` of 0 or more the waiting overlay covers the screen until the ad closes and the ad starts after
    /// `delai` seconds of game time; negative (as the game always asks): at once, nothing drawn. `force` skips the
    /// pause between interstitials, nothing else.
    bool ShowInterstitial(std::function<void()> action, float delai = -1, bool force = false);
    /// Shows a rewarded ad when one is loaded; otherwise calls `action(false)` at once and returns false. The
    /// callback hears true only when the reward was granted during this showing.
    bool ShowRewarded(std::function<void(bool)> action);
    /// Whether a rewarded ad is set up and ready to show.
    bool IsRewardBasedVideo() const;
    /// Whether ShowInterstitial with this `force` would show an ad now.
    bool IsInterstitial(bool force = false) const;
    /// False once the ad-removal purchase was made.
    bool IsAdsShow() const;
    /// Records the ad-removal purchase and hides the banner.
    void BuyAdsShow();
    /// Hides or shows the banner and its strip; after the ad-removal purchase it only hides. Warns "[Ads] not
    /// init" while no banner is set up.
    void HideBanner(bool hide);
    /// The settings panel's privacy button: the consent screen when consent rules apply to the player (the
    /// SDK's start-up says so), else the privacy-policy page in the browser.
    void DisplayGDPR();

    /// Tells the SDK the stored ads consent and that the player is not age-restricted.
    void InitConsent();
    /// Sets up the banner, the interstitial and the rewarded ad, in this order.
    void InitAds();
    void InitConsentAndAds();
    void InitializeBannerAds();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void LoadInterstitial();
    void LoadRewardedAd();
    /// Asks the SDK to show the loaded interstitial.
    void ShowLoadedInterstitial();
    /// The configuration's InterstitialInterval, seconds of game time between interstitials.
    float GetInterstitialDelay() const;
    /// The platform's app-tracking authorisation; this platform has none and answers "".
    std::string GetAppTrackingStatus() const { return ""; }
    /// Turns the loader by −270° per second of game time.
    void LoaderRotate();
    /// The SDK's start-up completion: the attribution services start, then consent and ads.
    void OnSdkInitializedEvent(const Engine::AdMediationSdk::Configuration& configuration);
    /// The ad units of this platform, from the configuration; empty switches that kind off.
    std::string GetInterstitialKey() const;
    std::string GetRewardedKey() const;
    std::string GetBannerKey() const;

    /// Whether the SDK said that consent rules apply to this player.
    bool HasDataPrivacy() const { return _hasDataPrivacy; }
    /// Seconds of game time before an interstitial may show again.
    float DelayInterstitial() const { return _delayInterstitial; }

protected:
    void OnCreate() override;
    void OnFirstRun() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void OnAdEvent(const Engine::AdMediationSdk::Event& event);
    void OnInterstitialEvent(Engine::AdMediationSdk::EventKind kind);
    void OnRewardedEvent(Engine::AdMediationSdk::EventKind kind);
    void OnBannerEvent(Engine::AdMediationSdk::EventKind kind);
    void OnPurchased(const std::string& productId);
    void PauseMusic();
    void UnPauseMusic();
    void ShowOverlay(bool shown);
    void ShowStrip(bool shown);

    bool _finishRewarded = false;
    float _delayInterstitial = 0;
    bool _isEnableRewarded = false;
    bool _isEnableInterstitial = false;
    bool _isEnableBanner = false;
    bool _bannerHide = true;
    bool _hasDataPrivacy = false;
    bool _canDisplayInterstitial = false;
    Engine::AdMediationSdk::Configuration _sdkConfiguration;
    /// The SDK subscribed to, and the subscriptions, ended at destruction.
    Engine::AdMediationSdk* _sdk = nullptr;
    Engine::AdMediationSdk::Subscription _initSubscription = 0, _eventSubscription = 0;
};

} // namespace Korvel::Tessel
