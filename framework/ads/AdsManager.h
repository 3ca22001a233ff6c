#pragma once

#include "framework/core/BaseManager.h"

#include <functional>
#include <string>

namespace Korvel::Tessel {

/// Interstitial and rewarded ads over the ad-mediation SDK, with pacing. Whenever no ad is to be shown (no SDK, no
/// unit configured, nothing loaded, the first request since launch, the pause since the last interstitial) the
/// request answers at once: ShowInterstitial runs its callback before returning false, ShowRewarded calls back false.
/// Otherwise music pauses while the ad is up and the callback runs once, when the player closes it; a new request
/// of a kind replaces the callback of one still waiting. A display failure runs no callback.
class AdsManager : public BaseManager {
    ENGINE_COMPONENT(AdsManager, BaseManager)
public:
    /// The maker's privacy-policy page, from the framework's settings (an http or https address, or empty).
    static inline std::string DATA_PRIVACY_URL;

    /// Shows an interstitial when one is due and loaded; otherwise runs `action` at once and returns false.
    /// `delai` and `force`: the game always asks with -1 (at once, nothing drawn over the game) and false (the
    /// pause between interstitials holds); `force` skips that pause.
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
    enum class Held { None, Interstitial, Rewarded };
    std::function<void(bool)> ClosedHandler();
    void Closed(bool rewarded);
    void PauseMusic();
    void ResumeMusic();

    bool _configured = false;
    bool _askedOnce = false;    ///< the first interstitial request since launch never shows an ad
    double _pauseFrom = 0;      ///< game time of the start-up or of the last interstitial's close
    Held _showing = Held::None; ///< the kind of ad up now
    std::function<void()> _interstitialAction;
    std::function<void(bool)> _rewardedAction;
};

} // namespace Korvel::Tessel
