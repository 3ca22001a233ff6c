#pragma once

#include "engine/core/Asset.h"
#include "engine/platform/JsonRecord.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Korvel::Tessel {

/// The framework's per-game configuration: identifiers, switches, ad units and pacing, A/B parameters,
/// attribution settings and the advertising partners. A data asset ("ZOConfigData", JSON, one member per field;
/// absent members keep their value at construction); secrets and web addresses are not in it but in
/// FrameworkSettings.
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

    /// The advertising partners of the consent screen, in their fixed order; on a device exactly AppLovin,
    /// Facebook, GameAnalytics and Tenjin are displayed. Addresses come from the settings (GetGdprPrivacies).
    static inline std::vector<Privacy> GDPRPRIVACIES = {
        {"AdColony", "", false},   {"Amazon", "", false},       {"AppLovin", "", true},   {"Facebook", "", true},
        {"Fyber", "", false},      {"GameAnalytics", "", true}, {"Google", "", false},    {"InMobi", "", false},
        {"IronSource", "", false}, {"Mintegral", "", false},    {"ByteDance", "", false}, {"Smaato", "", false},
        {"TapJoy", "", false},     {"Tenjin", "", true},        {"TikTok", "", false},    {"Chartboost", "", false},
        {"Vungle", "", false}};

    /// The record of the resource "ZOConfigData", or nullptr when the resource folders hold none (logged by them
    /// when it exists but cannot be read).
    static std::shared_ptr<ZOConfig> Create();
    /// Reads a record file; nullptr with `error` naming the file (and the member) when it cannot be read.
    static std::shared_ptr<ZOConfig> Read(const std::filesystem::path& file, std::string& error);
    /// Read with `text` as the content of `file`.
    static std::shared_ptr<ZOConfig> Parse(std::string_view text, const std::string& file, std::string& error);
    /// Replaces `file` with the record as indented JSON, members in declaration order, so that an interrupted
    /// write leaves the old file whole. False with `error` naming the file.
    bool Write(const std::filesystem::path& file, std::string& error) const;

    /// Logs the warning "[Tessel][CONFIG]" + msg.
    static void LogWarning(const std::string& msg);
    /// Whether the game sells anything: a remove-ads product, else at least one consumable.
    bool HasInApps() const;
    /// The application's package identifier.
    std::string GetAndroidId() const;
    /// The package identifier the application reports; set by the application at start-up.
    static inline std::string APPLICATION_ID;
    /// The device's unique identifier as the platform reports it.
    std::string deviceKey() const;
    /// GDPRPRIVACIES, each partner without an address taking its privacy page from the settings in use.
    std::vector<Privacy>& GetGdprPrivacies() const;

    /// What EditorImportConfig did.
    enum class ImportResult {
        Imported, ///< the web service's settings were copied into the record
        NotNamed, ///< the web service has no settings for this game (an empty `name`): nothing changed
        NoGameId, ///< `gameZoId` is empty: nothing was asked
        Failed    ///< no usable reply: nothing changed, `error` says why
    };
    /// Fills the identifiers, ad units and attribution settings from the maker's web service (the production
    /// address of RequestManager, a GET of "games/setting/<gameZoId>/<package identifier>"). Blocks on the
    /// installed HttpClient until the reply or its time-out: for editing tools only, never within a frame. Logs
    /// "[TESSEL] key not set" first for an empty or placeholder identifier; only an empty one stops the import.
    ImportResult EditorImportConfig(std::string& error);

    /// Editor-only conveniences: none of them does anything in the game.
    static void DisplayDialog(const std::string& title, const std::string& msg, const std::string& ok);
    void EditorToogleNotification();
    void InitFacebook();
    void InitMax();

private:
    static std::shared_ptr<ZOConfig> FromDocument(const Engine::Json& doc, const std::string& file, std::string& error);
    /// Logs "[TESSEL] key not set" when the game identifier is empty or the placeholder "8f3f33".
    void CheckValues() const;
};

// Every field, in declaration order: a field left out here is neither read from the asset nor written back.
ENGINE_JSON_RECORD(ZOConfig::Notification, key, title, message, minutes, repeats, optionAlert, optionSound, optionBadge,
                   numberBadge)
ENGINE_JSON_RECORD(ZOConfig, gameZoId, Vibration, VibrationDebugLog, SoundEffect, SoundMusic, InAppRemoveAds,
                   InAppRemoveAdsCanRemoveInBanner, InAppConsumables, NotifAuthorizationAlert, NotifAuthorizationBadge,
                   NotifAuthorizationSound, NotificationsAuto, ABVersion, ABPercentMax, ABPercent, ABForcedSample,
                   ABSamples, RateBoxShow, BannerDisplayOnInit, InterstitialInterval, Name, FbAppId, appleId, MmpAdjust,
                   MmpAdjustAppToken, MmpTenjin, AdMobAndroidAppId, AdMobIosAppId, IosInterstitial, IosRewarded,
                   IosBanner, AndroidInterstitial, AndroidRewarded, AndroidBanner)

/// Registers the loader of configuration records (RegisterFrameworkTypes calls it).
void RegisterConfigLoader();

} // namespace Korvel::Tessel
