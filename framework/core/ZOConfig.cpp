#include "framework/core/ZOConfig.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/DeviceInfo.h"
#include "framework/core/FrameworkSettings.h"

namespace Korvel::Tessel {
namespace {

template <class T> void Take(const Engine::Json& j, const char* member, T& into) {
    if (j.contains(member))
        into = j.at(member).get<T>();
}

std::shared_ptr<Engine::Asset> LoadConfig(const std::string& file, Engine::AssetSource&, std::string& error) {
    Engine::Json doc;
    if (!Engine::ReadJsonFile(file, doc, error))
        return nullptr;
    auto config = std::make_shared<ZOConfig>();
    try {
        config->FromJson(doc);
    } catch (const Engine::Json::exception& e) {
        error = file + ": " + e.what();
        return nullptr;
    }
    return config;
}

} // namespace

ENGINE_ASSET_LOADERS(RegisterConfigLoader, Engine::AssetLoader{ZOConfig::KIND, {".json"}, &LoadConfig})

void ZOConfig::LogWarning(const std::string& msg) {
    Engine::Log::Warning("[Tessel][CONFIG]" + msg);
}

void ZOConfig::CheckValues() const {
    if (gameZoId.empty() || gameZoId == "8f3f33")
        Engine::Log::Error("[TESSEL] key not set");
}

bool ZOConfig::HasInApps() const {
    return !InAppRemoveAds.empty() || !InAppConsumables.empty();
}

std::string ZOConfig::GetAndroidId() const {
    return APPLICATION_ID;
}

std::string ZOConfig::deviceKey() const {
    const Engine::DeviceInfo* device = Engine::Services::Get<Engine::DeviceInfo>();
    return device ? device->Facts().uniqueIdentifier : std::string();
}

std::vector<ZOConfig::Privacy>& ZOConfig::GetGdprPrivacies() const {
    // Built once, on first use; the addresses are settings, not part of the build.
    static std::vector<Privacy> table = [] {
        const FrameworkSettings& s = FrameworkSettings::Current();
        std::vector<Privacy> t;
        const std::pair<const char*, bool> partners[] = {
            {"AdColony", false},     {"Amazon", false}, {"AppLovin", true}, {"Facebook", true},    {"Fyber", false},
            {"GameAnalytics", true}, {"Google", false}, {"InMobi", false},  {"IronSource", false}, {"Mintegral", false},
            {"ByteDance", false},    {"Smaato", false}, {"TapJoy", false},  {"Tenjin", true},      {"TikTok", false},
            {"Chartboost", false},   {"Vungle", false}};
        for (const auto& [label, display] : partners)
            t.emplace_back(label, s.PrivacyPage(label), display);
        return t;
    }();
    return table;
}

void ZOConfig::FromJson(const Engine::Json& j) {
    Take(j, "gameZoId", gameZoId);
    Take(j, "Vibration", Vibration);
    Take(j, "VibrationDebugLog", VibrationDebugLog);
    Take(j, "SoundEffect", SoundEffect);
    Take(j, "SoundMusic", SoundMusic);
    Take(j, "InAppRemoveAds", InAppRemoveAds);
    Take(j, "InAppRemoveAdsCanRemoveInBanner", InAppRemoveAdsCanRemoveInBanner);
    Take(j, "InAppConsumables", InAppConsumables);
    Take(j, "NotifAuthorizationAlert", NotifAuthorizationAlert);
    Take(j, "NotifAuthorizationBadge", NotifAuthorizationBadge);
    Take(j, "NotifAuthorizationSound", NotifAuthorizationSound);
    if (j.contains("NotificationsAuto")) {
        NotificationsAuto.clear();
        for (const auto& n : j.at("NotificationsAuto")) {
            Notification out;
            Take(n, "key", out.key);
            Take(n, "title", out.title);
            Take(n, "message", out.message);
            Take(n, "minutes", out.minutes);
            Take(n, "repeats", out.repeats);
            Take(n, "optionAlert", out.optionAlert);
            Take(n, "optionSound", out.optionSound);
            Take(n, "optionBadge", out.optionBadge);
            Take(n, "numberBadge", out.numberBadge);
            NotificationsAuto.push_back(std::move(out));
        }
    }
    Take(j, "ABVersion", ABVersion);
    Take(j, "ABPercentMax", ABPercentMax);
    Take(j, "ABPercent", ABPercent);
    Take(j, "ABForcedSample", ABForcedSample);
    Take(j, "ABSamples", ABSamples);
    Take(j, "RateBoxShow", RateBoxShow);
    Take(j, "BannerDisplayOnInit", BannerDisplayOnInit);
    Take(j, "InterstitialInterval", InterstitialInterval);
    Take(j, "Name", Name);
    Take(j, "FbAppId", FbAppId);
    Take(j, "appleId", appleId);
    Take(j, "MmpAdjust", MmpAdjust);
    Take(j, "MmpAdjustAppToken", MmpAdjustAppToken);
    Take(j, "MmpTenjin", MmpTenjin);
    Take(j, "AdMobAndroidAppId", AdMobAndroidAppId);
    Take(j, "AdMobIosAppId", AdMobIosAppId);
    Take(j, "IosInterstitial", IosInterstitial);
    Take(j, "IosRewarded", IosRewarded);
    Take(j, "IosBanner", IosBanner);
    Take(j, "AndroidInterstitial", AndroidInterstitial);
    Take(j, "AndroidRewarded", AndroidRewarded);
    Take(j, "AndroidBanner", AndroidBanner);
}

} // namespace Korvel::Tessel
