#pragma once

#include "framework/core/BaseManager.h"

#include <functional>
#include <string>

namespace Korvel::Tessel {

/// Interstitial, rewarded and banner ads with pacing. Until an ad has loaded, every request answers at once:
/// ShowInterstitial runs its callback before returning false, ShowRewarded calls back false.
class AdsManager : public BaseManager {
    ENGINE_COMPONENT(AdsManager, BaseManager)
public:
    /// The maker's privacy-policy page, from the framework's settings (an http or https address, or empty).
    static inline std::string DATA_PRIVACY_URL;

    /// Shows an interstitial when one is due and loaded; otherwise runs `action` at once and returns false.
    bool ShowInterstitial(std::function<void()> action, float delai = -1, bool force = false);
    /// Shows a rewarded ad when one is loaded; otherwise calls `action(false)` at once and returns false.
    bool ShowRewarded(std::function<void(bool)> action);
    /// Whether a rewarded ad is ready to show.
    bool IsRewardBasedVideo() const;
    /// Whether ShowInterstitial with this `force` would show an ad now.
    bool IsInterstitial(bool force = false) const;
    /// False once the ad-removal purchase was made.
    bool IsAdsShow() const;
    /// Records the ad-removal purchase.
    void BuyAdsShow();
    /// Seconds between interstitials: the configuration's InterstitialInterval (its value at construction when the
    /// hub has no configuration).
    float GetInterstitialDelay() const;
    /// The platform's app-tracking authorisation; this platform has none and answers "".
    std::string GetAppTrackingStatus() const { return ""; }
    /// The settings panel's privacy button: opens the privacy-policy page in the system browser. Consent rules
    /// are known to apply to a player only from the ad-mediation SDK's start-up, which this build never reaches,
    /// so the page is always the answer.
    void DisplayGDPR();
    bool rewardedVisible = false;

protected:
    void OnCreate() override;

private:
    bool _configured = false;
};

} // namespace Korvel::Tessel
