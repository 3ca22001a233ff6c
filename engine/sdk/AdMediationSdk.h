#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Engine {

/// The ad-mediation SDK: started once with the game's key, told the player's consent, then asked per ad unit to
/// load and show full-screen ads (interstitial and rewarded) and a banner. Ad units are named in each call; the SDK
/// is started without a list of them. Everything it has to say comes back as events, on the main thread, always
/// later than the call that caused them (at the SDK's poll, once per frame), never inside it. Main thread only.
class AdMediationSdk {
public:
    enum class Format { Interstitial, Rewarded, Banner };
    /// Whether consent rules (a privacy law asking for the player's consent) apply to this player, as the SDK
    /// learnt at start-up.
    enum class ConsentState { Undetermined, Applies, DoesNotApply };
    enum class BannerPosition { BottomCenter, TopCenter };

    /// What the SDK delivers when it has started.
    struct Configuration {
        ConsentState consentState = ConsentState::Undetermined;
    };

    /// The events of an ad unit. Full-screen ads: Loaded or LoadFailed after each load; after a show either
    /// DisplayFailed, or Displayed and later Hidden (the player closed it), with Clicked and, for a rewarded ad
    /// watched to its end, RewardReceived in between. Banners: Loaded after each (re)load and Clicked.
    enum class EventKind { Loaded, LoadFailed, Displayed, DisplayFailed, Clicked, Hidden, RewardReceived };
    struct Event {
        Format format = Format::Interstitial;
        EventKind kind = EventKind::Loaded;
        std::string adUnitId;
        std::string error; ///< why, for LoadFailed and DisplayFailed; empty otherwise
    };

    using InitializedHandler = std::function<void(const Configuration&)>;
    using EventHandler = std::function<void(const Event&)>;
    /// Names one subscription so that it can be ended; 0 is none.
    using Subscription = uint64_t;

    virtual ~AdMediationSdk() = default;

    /// The game's SDK key; set before InitializeSdk.
    virtual void SetSdkKey(const std::string& key) = 0;
    /// Starts the SDK with the key set (no ad units are listed). The start-up handlers run once it has started;
    /// a second call does nothing.
    virtual void InitializeSdk() = 0;
    /// True from the delivery of the start-up completion on.
    virtual bool IsInitialized() const = 0;
    /// `handler` runs with the configuration when the SDK has started.
    virtual Subscription SubscribeInitialized(InitializedHandler handler) = 0;
    /// `handler` runs with every ad event, of every unit.
    virtual Subscription SubscribeEvents(EventHandler handler) = 0;
    /// Ends a subscription; its handler is never called again, even by a delivery already under way.
    virtual void Unsubscribe(Subscription subscription) = 0;

    /// Whether the player agreed to personalised ads.
    virtual void SetHasUserConsent(bool consent) = 0;
    /// Whether the player is below the age for personalised ads.
    virtual void SetIsAgeRestrictedUser(bool restricted) = 0;

    /// Creates the banner of `adUnitId` at `position`, hidden, and starts loading it (it reloads by itself).
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    /// Shows or hides a created banner; a banner shows once it has loaded.
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    /// Loads one ad of the unit; Loaded or LoadFailed follows. Asking while one is loading or ready does nothing.
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    /// Shows the unit's loaded ad over the game; Displayed or DisplayFailed follows. The ad is used up either way.
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;
    /// Whether the unit has an ad loaded and not yet shown.
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
};

/// "interstitial", "rewarded", "banner", as logs and the state dump write a format.
const char* ToString(AdMediationSdk::Format format);
/// "loaded", "loadFailed", "displayed", "displayFailed", "clicked", "hidden", "rewardReceived".
const char* ToString(AdMediationSdk::EventKind kind);
/// "undetermined", "applies", "doesNotApply".
const char* ToString(AdMediationSdk::ConsentState state);

} // namespace Engine
