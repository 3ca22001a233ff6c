/*
 * Fills the configuration record on disk from the web service in one pass and turns the result
 * into a process exit code. The framework settings load first, because they supply the service
 * address that the import is set up with. The record is then read, filled while an HTTP client is
 * registered as a service, and written back to the path it came from. Failures go through one
 * helper that prints a line and yields 1.
 */
#include "app/ConfigImport.h"

#include "BuildInfo.h"
#include "engine/core/Services.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/PlatformFolders.h"
#include "framework/core/FrameworkSettings.h"
#include "framework/core/ZOConfig.h"
#include "framework/remote/RequestManager.h"

#include <cstdio>
#include <filesystem>

namespace Korvel {
namespace {

constexpr const char* RECORD_FILE = "ZOConfigData.json";

int FailImport(const std::string& message) {
    std::fprintf(stderr, "hourglass: %s\n", message.c_str());
    return 1;
}

} // namespace

int RunConfigImport(const Options& o) {
    std::string error;
    Tessel::FrameworkSettings& settings = Tessel::FrameworkSettings::Current();
    if (!settings.Load(o.configFile, error))
        return FailImport(error);
    // Both values are static members rather than arguments, so they are set before the import
    // starts and stay set after this function returns.
    Tessel::RequestManager::URL_PROD = settings.webServiceUrl;
    Tessel::ZOConfig::APPLICATION_ID = BuildInfo::APP_ID;

    // A path given on the command line wins over the content folder's record. The same path serves
    // the read and the write.
    const std::filesystem::path file =
        !o.configDataFile.empty()
            ? std::filesystem::path(o.configDataFile)
            : Engine::ContentRootPath(o.contentDir, std::string(HD_SOURCE_DIR) + "/content/Resources",
                                      Engine::ExecutablePath()) /
                  RECORD_FILE;
    const std::shared_ptr<Tessel::ZOConfig> config = Tessel::ZOConfig::Read(file, error);
    if (!config)
        return FailImport(error);

    Engine::CurlHttpClient http({}, o.offline);
    // Declared after the client, so it is destroyed first and the registration ends while the
    // client still exists.
    Engine::ScopedService<Engine::HttpClient> httpService(&http);
    switch (config->EditorImportConfig(error)) {
    case Tessel::ZOConfig::ImportResult::Imported:
        // This is the only branch that writes the record; the others leave the file as it was
        // read.
        if (!config->Write(file, error))
            return FailImport(error);
        std::printf("Imported the settings of \"%s\" into %s\n", config->Name.c_str(), file.c_str());
        return 0;
    case Tessel::ZOConfig::ImportResult::NotNamed:
        std::printf("The web service has no settings for \"%s\": %s is unchanged\n", config->gameZoId.c_str(),
                    file.c_str());
        return 0;
    case Tessel::ZOConfig::ImportResult::NoGameId:
    case Tessel::ZOConfig::ImportResult::Failed:
        // Both failures leave the switch for the shared return below, which adds the file's state
        // to the import's error text.
        break;
    }
    return FailImport(error + "; " + file.string() + " is unchanged");
}

} // namespace Korvel
