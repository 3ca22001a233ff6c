#pragma once

#include "engine/core/Json.h"

#include <map>
#include <string>
#include <string_view>

namespace Korvel::Tessel {

/// The framework's secrets and web addresses, read at start-up from a settings file (--config FILE, JSON) and the
/// environment, never compiled in and never logged. The file's members, and the environment variables that
/// override them:
///   "adsSdkKey"          HOURGLASS_ADS_SDK_KEY          the ad-mediation SDK key
///   "attributionApiKey"  HOURGLASS_ATTRIBUTION_API_KEY  the attribution API key
///   "webServiceUrl"      HOURGLASS_WEB_SERVICE_URL      the maker's web service, production
///   "webServiceDevUrl"   HOURGLASS_WEB_SERVICE_DEV_URL  the maker's web service, development
///   "dataPrivacyUrl"     HOURGLASS_DATA_PRIVACY_URL     the maker's privacy-policy page
///   "privacyPages": {"AppLovin": "https://...", ...}    HOURGLASS_PRIVACY_<LABEL> (upper case)
///   "adNetwork": {...}                                   how the platform's ad network behaves (its own settings)
class FrameworkSettings {
public:
    std::string adsSdkKey;
    std::string attributionApiKey;
    std::string webServiceUrl;
    std::string webServiceDevUrl;
    std::string dataPrivacyUrl;
    std::map<std::string, std::string> privacyPages; ///< partner label → privacy page address
    /// The ad network's own settings, as the file gives them (an object; empty when it gives none); the
    /// application hands them to the network, which checks them.
    Engine::Json adNetwork = Engine::Json::object();

    /// The privacy page of `label`: HOURGLASS_PRIVACY_<LABEL> (upper case, spaces as "_") when set, else the file's;
    /// empty when neither gives one or the address is not http or https.
    std::string PrivacyPage(const std::string& label) const;

    /// Reads `file` (when not empty) and then the environment. False with `error` naming the file and the member
    /// when the file cannot be read or a member is not a string; addresses must be http or https.
    bool Load(const std::string& file, std::string& error);
    /// Load with `text` as the content of `file`.
    bool LoadText(std::string_view text, const std::string& file, std::string& error);

    /// The settings in use; empty ones until the application loads them.
    static FrameworkSettings& Current();

private:
    /// Takes the members of `doc` (the content of `file`, or none) and then the environment; all or nothing.
    bool Apply(const Engine::Json* doc, const std::string& file, std::string& error);
};

} // namespace Korvel::Tessel
