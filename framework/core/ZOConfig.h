#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Json.h"

#include <string>
#include <vector>

namespace Korvel::Tessel {

/// The framework's per-game configuration: identifiers, switches, ad units and pacing, A/B parameters,
/// attribution settings and the advertising partners. A data asset ("ZOConfigData", JSON); secrets and web
/// addresses are not in it but in FrameworkSettings.
class ZOConfig : public Engine::Asset {
public:
    static constexpr const char* KIND = "config";
    const char* Kind() const override { return KIND; }

    /// One advertising partner of the consent screen.
    struct Privacy {
        std::string label;
        std::string link; ///< the partner's privacy page, from the settings
        bool display = false;
        Privacy(std::string l, std::string k, bool d = false) : label(std::move(l)), link(std::move(k)), display(d) {}
    };

    /// One local notification.
    struct Notification {
        std::string key, title, message;
        int minutes = 0;
        bool repeats = false;
        bool optionAlert = true, optionSound = true, optionBadge = true;
        int numberBadge = 0;
    };

    std::string gameZoId;
    bool Vibration = false;
    bool VibrationDebugLog = false;
    bool SoundEffect = false;
    bool SoundMusic = false;
    std::string InAppRemoveAds;
    bool InAppRemoveAdsCanRemoveInBanner = false;
    std::vector<std::string> InAppConsumables;
    bool NotifAuthorizationAlert = true, NotifAuthorizationBadge = true, NotifAuthorizationSound = true;
    std::vector<Notification> NotificationsAuto;
    int ABVersion = 1;
    bool ABPercentMax = true;
    float ABPercent = 0.05f;
    std::string ABForcedSample;
    std::vector<std::string> ABSamples;
    bool RateBoxShow = false;
    bool BannerDisplayOnInit = true;
    float InterstitialInterval = 30; ///< seconds between interstitials
    std::string Name;
    std::string FbAppId;
    std::string appleId;
    bool MmpAdjust = true;
    std::string MmpAdjustAppToken;
    bool MmpTenjin = true;
    std::string AdMobAndroidAppId, AdMobIosAppId;
    std::string IosInterstitial, IosRewarded, IosBanner;
    std::string AndroidInterstitial, AndroidRewarded, AndroidBanner;

    /// Logs the warning "[Tessel][CONFIG]" + msg.
    static void LogWarning(const std::string& msg);
    /// Logs "[TESSEL] key not set" when the game identifier is empty or the placeholder "8f3f33".
    void CheckValues() const;
    /// Whether the game sells anything: a remove-ads product, else at least one consumable.
    bool HasInApps() const;
    /// The application's package identifier.
    std::string GetAndroidId() const;
    /// The package identifier the application reports; set by the application at start-up.
    static inline std::string APPLICATION_ID;
    /// The device's unique identifier as the platform reports it.
    std::string deviceKey() const;
    /// The advertising partners in their fixed order; on a device exactly AppLovin, Facebook, GameAnalytics and
    /// Tenjin are displayed.
    std::vector<Privacy>& GetGdprPrivacies() const;

    /// Reads the record's members from JSON (members absent from `j` keep their values); throws the JSON library's
    /// error on a member of the wrong kind.
    void FromJson(const Engine::Json& j);
};

/// Registers the loader of configuration records (RegisterFrameworkTypes calls it).
void RegisterConfigLoader();

} // namespace Korvel::Tessel
