#pragma once

#include "foundation/ADataManager.h"

#include <string>

namespace Korvel::Tessel {

/// The framework's persistent settings and counters: sound, music and vibration switches, ads shown, language,
/// consent answers, ad counts, advertising identifier and first-run time. Stored keys: the names below + "1".
class ZODataManager : public ADataManager {
    ENGINE_COMPONENT(ZODataManager, ADataManager)
public:
    static constexpr const char* ADVERTISING_ID = "ADVERTISING_ID";
    static constexpr const char* VIBRATION = "VIBRATION";
    static constexpr const char* SOUNDEFFECT = "SOUNDEFFECT";
    static constexpr const char* SOUNDMUSIC = "SOUNDMUSIC";
    static constexpr const char* ADSSHOW = "ADSSHOW";
    static constexpr const char* LANGUAGE = "LANGUAGE";
    static constexpr const char* GDPR_ADS = "GDPR_ADS";
    static constexpr const char* GDPR_ANALYTICS = "GDPR_ANALYTICS";
    static constexpr const char* INTERSTITIALS_NB = "INTERSTITIALS_NB";
    static constexpr const char* REWARDEDS_NB = "REWARDEDS_NB";
    static constexpr const char* TIMESTAMP = "TIMESTAMP";
    static constexpr int DEFAULT_VIBRATION = 1;
    static constexpr int DEFAULT_SOUNDEFFECT = 1;
    static constexpr int DEFAULT_SOUNDMUSIC = 1;

    ZODataManager() : ADataManager("", 1) {}

    /// Now, in whole seconds since 1970-01-01 UTC (32-bit: the range ends in January 2038).
    static int GetTimestamp();
    /// Seconds since the first run.
    int GetDiffTimestamp() const { return GetTimestamp() - GetInt(TIMESTAMP, 0); }
    std::string GetAdvertisingId() const { return GetString(ADVERTISING_ID, ""); }
    void SetAdvertisingId(const std::string& id) { SetString(ADVERTISING_ID, id); }
    /// A switch is on only when its stored integer is exactly 1.
    bool GetVibration() const { return GetInt(VIBRATION, DEFAULT_VIBRATION) == 1; }
    void ToggleVibration() { SetInt(VIBRATION, GetVibration() ? 0 : 1); }
    bool GetSoundEffect() const { return GetInt(SOUNDEFFECT, DEFAULT_SOUNDEFFECT) == 1; }
    void ToggleSoundEffect() { SetInt(SOUNDEFFECT, GetSoundEffect() ? 0 : 1); }
    bool GetSoundMusic() const { return GetInt(SOUNDMUSIC, DEFAULT_SOUNDMUSIC) == 1; }
    void ToggleSoundMusic() { SetInt(SOUNDMUSIC, GetSoundMusic() ? 0 : 1); }
    bool GetAdsShow() const { return GetInt(ADSSHOW, 1) == 1; }
    /// Records the ad-removal purchase for good.
    void BuyAdsShow() { SetInt(ADSSHOW, 0); }
    void SetLanguage(const std::string& lang) { SetString(LANGUAGE, lang); }
    std::string GetLanguage() const { return GetString(LANGUAGE, "EN"); }
    bool HasLanguage() const { return HasKey(LANGUAGE); }
    void SetGdprAds(bool consent) { SetBool(GDPR_ADS, consent); }
    bool GetGdprAds() const { return GetBool(GDPR_ADS, true); }
    void SetGdprAnalytics(bool analytics) { SetBool(GDPR_ANALYTICS, analytics); }
    bool GetGdprAnalytics() const { return GetBool(GDPR_ANALYTICS, true); }
    int GetInterstitialsNb() const { return GetInt(INTERSTITIALS_NB, 0); }
    void IncrementInterstitialsNb() { SetInt(INTERSTITIALS_NB, GetInterstitialsNb() + 1); }
    int GetRewardedsNb() const { return GetInt(REWARDEDS_NB, 0); }
    void IncrementRewardedsNb() { SetInt(REWARDEDS_NB, GetRewardedsNb() + 1); }

protected:
    /// The registry set-up, then the first-run time when none is stored yet.
    void OnCreate() override;
};

} // namespace Korvel::Tessel
