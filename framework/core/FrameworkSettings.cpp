/*
 * Reads the settings from JSON and lays environment variables over them. Load and LoadText both
 * end in Apply, which changes a copy and assigns it only after the last check, so a failed load
 * leaves the current settings untouched. Members absent from the JSON keep their present values,
 * so successive loads add up. PrivacyPage consults the environment at each call instead of at
 * loading.
 */
#include "framework/core/FrameworkSettings.h"

#include "engine/core/Json.h"
#include "engine/platform/JsonRecord.h"

#include <cctype>
#include <cstdlib>

namespace Korvel::Tessel {
namespace {

bool IsWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// A variable set to an empty string counts as unset, so it cannot clear a value that came from the
// file.
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

} // namespace

// The label "Ad Net" is looked up as HOURGLASS_PRIVACY_AD_NET; characters other than letters and
// spaces stay as they are. The cast to unsigned char is needed because std::toupper is undefined
// for negative values.
std::string FrameworkSettings::PrivacyPage(const std::string& label) const {
    std::string name = "HOURGLASS_PRIVACY_";
    for (char c : label)
        name += c == ' ' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A variable that holds no web address gives "" and does not fall back to the page from the
    // file.
    if (const char* v = Env(name.c_str()))
        return IsWebAddress(v) ? std::string(v) : std::string();
    const auto it = privacyPages.find(label);
    return it == privacyPages.end() ? std::string() : it->second;
}

FrameworkSettings& FrameworkSettings::Current() {
    static FrameworkSettings settings;
    return settings;
}

bool FrameworkSettings::Load(const std::string& file, std::string& error) {
    // Without a file name only the environment is applied.
    if (file.empty())
        return Apply(nullptr, file, error);
    Engine::Json doc;
    return Engine::ReadJsonFile(file, doc, error) && Apply(&doc, file, error);
}

// `file` serves only to name the source in error messages; nothing is read from it.
bool FrameworkSettings::LoadText(std::string_view text, const std::string& file, std::string& error) {
    Engine::Json doc;
    if (!Engine::ParseJson(text, doc, error)) {
        error = file + ": " + error;
        return false;
    }
    return Apply(&doc, file, error);
}

bool FrameworkSettings::Apply(const Engine::Json* fileDoc, const std::string& file, std::string& error) {
    FrameworkSettings loaded = *this;
    if (fileDoc) {
        const Engine::Json& doc = *fileDoc;
        if (!doc.is_object()) {
            error = file + ": expected a JSON object";
            return false;
        }
        // An absent member counts as success and leaves `into` alone; only a member of the wrong
        // type fails.
        auto take = [&](const char* member, std::string& into) {
            if (!doc.contains(member))
                return true;
            if (!doc[member].is_string()) {
                error = file + ": /" + member + ": expected a string";
                return false;
            }
            into = doc[member].get<std::string>();
            return true;
        };
        // The chain stops at the first failure, so `error` names the first wrong member in this
        // order.
        if (!take("adsSdkKey", loaded.adsSdkKey) || !take("attributionApiKey", loaded.attributionApiKey) ||
            !take("webServiceUrl", loaded.webServiceUrl) || !take("webServiceDevUrl", loaded.webServiceDevUrl) ||
            !take("dataPrivacyUrl", loaded.dataPrivacyUrl))
            return false;
        if (doc.contains("adNetwork")) {
            if (!doc["adNetwork"].is_object()) {
                error = file + ": /adNetwork: expected an object of the ad network's settings";
                return false;
            }
            // The object is replaced whole, unlike the privacy pages below, which are merged by
            // label: pages for A loaded after pages for B leave both.
            loaded.adNetwork = doc["adNetwork"];
        }
        if (doc.contains("privacyPages")) {
            const Engine::Json& pages = doc["privacyPages"];
            if (!pages.is_object()) {
                error = file + ": /privacyPages: expected an object of partner → address";
                return false;
            }
            for (const auto& [label, url] : pages.items()) {
                if (!url.is_string()) {
                    error = file + ": /privacyPages/" + label + ": expected a string";
                    return false;
                }
                loaded.privacyPages[label] = url.get<std::string>();
            }
        }
    }
    // The environment comes after the file so that it wins, and before the address checks so that
    // they cover its values too.
    if (const char* v = Env("HOURGLASS_ADS_SDK_KEY"))
        loaded.adsSdkKey = v;
    if (const char* v = Env("HOURGLASS_ATTRIBUTION_API_KEY"))
        loaded.attributionApiKey = v;
    if (const char* v = Env("HOURGLASS_WEB_SERVICE_URL"))
        loaded.webServiceUrl = v;
    if (const char* v = Env("HOURGLASS_WEB_SERVICE_DEV_URL"))
        loaded.webServiceDevUrl = v;
    if (const char* v = Env("HOURGLASS_DATA_PRIVACY_URL"))
        loaded.dataPrivacyUrl = v;
    const std::string where = file.empty() ? std::string("the environment") : file;
    // An empty address passes, which lets the settings load without a web service.
    for (const auto* url : {&loaded.webServiceUrl, &loaded.webServiceDevUrl})
        if (!url->empty() && !IsWebAddress(*url)) {
            error = where + ": the web service address must start with http:// or https://";
            return false;
        }
    if (!loaded.dataPrivacyUrl.empty() && !IsWebAddress(loaded.dataPrivacyUrl)) {
        error = where + ": the privacy-policy page must start with http:// or https://";
        return false;
    }
    for (const auto& [label, url] : loaded.privacyPages)
        if (!url.empty() && !IsWebAddress(url)) {
            error = where + ": the privacy page of " + label + " must start with http:// or https://";
            return false;
        }
    *this = std::move(loaded);
    return true;
}

} // namespace Korvel::Tessel
