/*
 * Moves the configuration record between JSON and memory, and refreshes part of it from the web
 * service. Resource loading goes through the registered loader to Read; Read and Parse both end in
 * FromDocument, which builds a new record or none. Write goes the other way, shortening floats on
 * a JSON copy. The import changes only the record in memory, so its result lasts only if Write is
 * called afterwards.
 */
#include "framework/core/ZOConfig.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Files.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Resources.h"
#include "framework/core/FrameworkSettings.h"
#include "framework/remote/RequestManager.h"

#include <charconv>
#include <optional>

namespace Korvel::Tessel {
namespace {

constexpr const char* RESOURCE = "ZOConfigData";
/// Real seconds the import waits for its reply; the HTTP client's own limits end a request well before.
constexpr double IMPORT_WAIT_SECONDS = 60;

// The web service's reply to the settings import, by its own member names.
struct ImportAdUnits {
    // The member names double as the JSON keys of the reply, so renaming one stops it from being
    // read.
    std::string interstitial, rewarded, banner;
};
ENGINE_JSON_RECORD(ImportAdUnits, interstitial, rewarded, banner)
struct ImportPlatformUnits {
    ImportAdUnits ios, android;
};
ENGINE_JSON_RECORD(ImportPlatformUnits, ios, android)
struct ImportMediation {
    ImportPlatformUnits adunits;
};
ENGINE_JSON_RECORD(ImportMediation, adunits)
struct ImportAdjust {
    bool active = false;
    std::string app_token;
};
ENGINE_JSON_RECORD(ImportAdjust, active, app_token)
struct ImportTenjin {
    bool active = false;
};
ENGINE_JSON_RECORD(ImportTenjin, active)
struct ImportMmps {
    ImportAdjust adjust;
    ImportTenjin tenjin;
};
ENGINE_JSON_RECORD(ImportMmps, adjust, tenjin)
struct ImportSettings {
    // Of these, key and android_key are parsed but not copied into the configuration.
    std::string key, name, android_key, ios_key, facebook_app_id, admob_android_app_id, admob_ios_app_id;
    ImportMediation applovin;
    ImportMmps mmps;
};
ENGINE_JSON_RECORD(ImportSettings, key, name, android_key, ios_key, facebook_app_id, admob_android_app_id,
                   admob_ios_app_id, applovin, mmps)
struct ImportReply {
    ImportSettings data;
};
ENGINE_JSON_RECORD(ImportReply, data)

std::shared_ptr<Engine::Asset> LoadConfig(const std::string& file, Engine::AssetSource&, std::string& error) {
    // The asset source goes unused because a configuration is complete in its one file.
    return ZOConfig::Read(file, error);
}

/// `json` with every floating-point number written as its float's shortest decimal: the record's members are
/// floats, and their widening to double would put 0.05 in the file as 0.05000000074505806.
void ShortenFloats(Engine::Json& json) {
    // Objects and arrays are walked down to their leaves; integers, strings and booleans pass
    // through untouched.
    if (json.is_structured()) {
        for (Engine::Json& member : json)
            ShortenFloats(member);
    } else if (json.is_number_float()) {
        char text[32];
        // Narrowing to float loses nothing, since the value began as one, and it makes to_chars
        // pick the shortest text that identifies the float. A member of 0.1f arrives as
        // 0.10000000149011612, becomes the text "0.1", and is parsed back to the double 0.1, which
        // is what the file then shows.
        const auto end = std::to_chars(text, text + sizeof text, static_cast<float>(json.get<double>())).ptr;
        double shortest = 0;
        std::from_chars(text, end, shortest);
        json = shortest;
    }
}

} // namespace

// Ties .json files of this kind to LoadConfig; Create depends on it to turn the resource into a
// record.
ENGINE_ASSET_LOADERS(RegisterConfigLoader, Engine::AssetLoader{ZOConfig::KIND, {".json"}, &LoadConfig})

std::shared_ptr<ZOConfig> ZOConfig::Create() {
    Engine::Resources* resources = Engine::Services::Get<Engine::Resources>();
    // Without a resource service the result is nullptr, just as for an absent record, so callers
    // have one case to test.
    return resources ? resources->Load<ZOConfig>(RESOURCE) : nullptr;
}

std::shared_ptr<ZOConfig> ZOConfig::Read(const std::filesystem::path& file, std::string& error) {
    Engine::Json doc;
    if (!Engine::ReadJsonFile(file, doc, error))
        return nullptr;
    return FromDocument(doc, file.string(), error);
}

std::shared_ptr<ZOConfig> ZOConfig::Parse(std::string_view text, const std::string& file, std::string& error) {
    Engine::Json doc;
    if (!Engine::ParseJson(text, doc, error)) {
        // The parser is given only the text, so the file name is put before its message here.
        error = file + ": " + error;
        return nullptr;
    }
    return FromDocument(doc, file, error);
}

// Filling starts from a newly constructed record, which is how absent members keep their defaults.
// On a failure that record is dropped whole, so a caller never receives a half-filled one.
std::shared_ptr<ZOConfig> ZOConfig::FromDocument(const Engine::Json& doc, const std::string& file, std::string& error) {
    auto config = std::make_shared<ZOConfig>();
    if (!Engine::FromJson(doc, *config, error)) {
        error = file + ": " + error;
        return nullptr;
    }
    return config;
}

bool ZOConfig::Write(const std::filesystem::path& file, std::string& error) const {
    Engine::Json doc = *this;
    ShortenFloats(doc);
    // Text outside ASCII is written as it is, and bytes that are not valid UTF-8 are replaced,
    // where the default handler would throw.
    return Engine::WriteFileAtomically(file, doc.dump(2, ' ', false, Engine::Json::error_handler_t::replace) + "\n",
                                       error);
}

void ZOConfig::LogWarning(const std::string& msg) {
    Engine::Log::Warning("[Tessel][CONFIG]" + msg);
}

void ZOConfig::CheckValues() const {
    // This only reports; a caller that cannot go on without an identifier has to test for it
    // itself.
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
    // An empty string means that no device service is installed.
    return device ? device->Facts().uniqueIdentifier : std::string();
}

std::vector<ZOConfig::Privacy>& ZOConfig::GetGdprPrivacies() const {
    // The table exists before the settings are read, so the addresses are taken when it is first asked for. The
    // editor's test for a mediation adapter folder never succeeds in the game: the displayed entries stay as built.
    const FrameworkSettings& settings = FrameworkSettings::Current();
    // The table is static, so this const method fills it for all records and hands out the shared
    // table itself. A link once filled is kept even if the settings change later, while one that
    // is still empty is looked up again at the next call.
    for (Privacy& partner : GDPRPRIVACIES)
        if (partner.link.empty())
            partner.link = settings.PrivacyPage(partner.label);
    return GDPRPRIVACIES;
}

// The steps run from cheap checks to the blocking request, then parsing, then copying. The
// record's fields are assigned only after the last check, which is why each early return leaves
// them as they were.
ZOConfig::ImportResult ZOConfig::EditorImportConfig(std::string& error) {
    CheckValues();
    if (gameZoId.empty()) {
        error = "the configuration has no gameZoId: nothing to import";
        return ImportResult::NoGameId;
    }
    // Both identifiers come from files, so each stays one segment of the path whatever it holds.
    const std::string url = RequestManager::GetUrlEmptyStatic(
        "games/setting/" + Engine::PercentEncode(gameZoId) + "/" + Engine::PercentEncode(GetAndroidId()), true);
    if (!Engine::IsHttpAddress(url)) {
        error = "no web-service address: set webServiceUrl in the settings file (--config) or "
                "HOURGLASS_WEB_SERVICE_URL";
        return ImportResult::Failed;
    }
    Engine::HttpClient* client = Engine::Services::Get<Engine::HttpClient>();
    if (!client) {
        error = "no HTTP client on this platform";
        return ImportResult::Failed;
    }

    Engine::HttpRequest request;
    // The address is copied, not moved, because the error messages below still quote it.
    request.url = url;
    const Engine::HttpClient::RequestId id = client->Send(std::move(request));
    client->Drain(IMPORT_WAIT_SECONDS);
    std::optional<Engine::HttpReply> reply;
    // The reply is copied out so that nothing below reads the client's own object after Release.
    if (const Engine::HttpReply* finished = client->Reply(id))
        reply = *finished;
    // The request is forgotten whatever came back, a transfer still running included.
    client->Release(id);

    // No reply at all, when the wait ran out, is told apart from a finished request that did not
    // succeed, which brings its own error text.
    if (!reply) {
        error = url + ": no reply within " + std::to_string(static_cast<int>(IMPORT_WAIT_SECONDS)) + " s";
        return ImportResult::Failed;
    }
    if (!reply->succeeded) {
        error = url + ": " + reply->error;
        return ImportResult::Failed;
    }
    // The body is parsed into a separate structure, so a malformed reply cannot leave the
    // configuration partly overwritten.
    ImportReply parsed;
    if (!Engine::FromJsonText(reply->body, parsed, error)) {
        error = url + ": the reply is not the game's settings: " + error;
        return ImportResult::Failed;
    }
    const ImportSettings& data = parsed.data;
    // No message is written to the error string here, so callers must go by the returned value.
    if (data.name.empty())
        return ImportResult::NotNamed;

    // From here on each value replaces the old one, even when it is empty: a banner unit left
    // blank in the reply clears the one in the record.
    Name = data.name;
    FbAppId = data.facebook_app_id;
    appleId = data.ios_key;
    AdMobAndroidAppId = data.admob_android_app_id;
    AdMobIosAppId = data.admob_ios_app_id;
    const ImportPlatformUnits& units = data.applovin.adunits;
    IosInterstitial = units.ios.interstitial;
    IosRewarded = units.ios.rewarded;
    IosBanner = units.ios.banner;
    AndroidInterstitial = units.android.interstitial;
    AndroidRewarded = units.android.rewarded;
    AndroidBanner = units.android.banner;
    MmpAdjust = data.mmps.adjust.active;
    // The token is kept only while the switch is on; an inactive entry with a token still stores
    // an empty string.
    MmpAdjustAppToken = data.mmps.adjust.active ? data.mmps.adjust.app_token : std::string();
    MmpTenjin = data.mmps.tenjin.active;
    return ImportResult::Imported;
}

// The casts to void only keep the compiler from warning about unused parameters.
void ZOConfig::DisplayDialog(const std::string& title, const std::string& msg, const std::string& ok) {
    (void)title, (void)msg, (void)ok;
}

void ZOConfig::EditorToogleNotification() {}

void ZOConfig::InitFacebook() {}

void ZOConfig::InitMax() {}

} // namespace Korvel::Tessel
