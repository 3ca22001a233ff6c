/*
 * Builds a full set of platform services, real or fake, and publishes them for the rest of the
 * engine. The two Create functions only fill the object; nothing is reachable through the service
 * registry until Install is called. Install registers plain pointers while the Platform keeps
 * ownership, so replacing a service calls for another Install.
 */
#include "engine/platform/Platform.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/MemoryPreferenceStore.h"
#include "engine/platform/PlatformFolders.h"
#include "engine/platform/Random.h"
#include "engine/platform/SqlitePreferenceStore.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/BrowserServices.h"
#include "engine/platform/web/EmscriptenFetchHttpClient.h"
#else
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/LinuxDeviceInfo.h"
#endif

#include <system_error>

namespace Engine {

Platform::~Platform() {
    // Runs before the members are destroyed, so the registry no longer answers with these services
    // once they are gone.
    Uninstall();
}

void Platform::Install() {
    // Takes back an earlier Install first, so a repeated call replaces those entries instead of
    // nesting on top of them.
    _installed.Restore();
    _installed.Set<PreferenceStore>(preferences.get());
    _installed.Set<Resources>(resources.get());
    _installed.Set<AssetSource>(resources.get());
    _installed.Set<Screen>(screen.get());
    _installed.Set<DeviceInfo>(device.get());
    _installed.Set<AdvertisingIdProvider>(advertising.get());
    _installed.Set<Reachability>(network.get());
    _installed.Set<UrlOpener>(browser.get());
    _installed.Set<HttpClient>(http.get());
    _installed.Set<OnScreenKeyboard>(keyboard.get());
    _installed.Set<AppIdentity>(&app);
    _installed.Set<Platform>(this);
}

void Platform::Uninstall() {
    _installed.Restore();
}

std::unique_ptr<Platform> Platform::CreateDesktop(const PlatformOptions& options) {
    auto platform = std::make_unique<Platform>();
    platform->app = options.app;
    // The optional is tested, not the number, so a seed of 0 counts as given.
    if (options.seed)
        Random::Global().Seed(*options.seed);

    // Must be settled first: the preference store and the device facts below both depend on it. An
    // empty path means no usable folder.
    platform->dataFolder = PrepareDataFolder(options.dataDir, options.dataFolderName);
    if (platform->dataFolder.empty())
        platform->preferences = std::make_unique<MemoryPreferenceStore>();
    else
        platform->preferences = std::make_unique<SqlitePreferenceStore>(platform->dataFolder / "preferences.db");

    const std::filesystem::path content = ContentRootPath(options.contentDir, options.sourceContent, ExecutablePath());
    std::error_code ec;
    // The error-code overload answers false instead of throwing, so a missing folder is logged and
    // start-up goes on.
    if (!std::filesystem::is_directory(content, ec))
        Log::Error("Resources: the content folder " + content.string() + " does not exist; nothing can be loaded");
    platform->resources = std::make_unique<Resources>(content);

    platform->screen = options.screen ? std::make_unique<FixedScreen>(options.screen->first, options.screen->second)
                                      : std::make_unique<FixedScreen>();
    platform->advertising = std::make_unique<SettingAdvertisingId>(options.advertisingId);
#ifdef __EMSCRIPTEN__
    // In a browser tab the page is the system: its fetch, its network flag, its tabs.
    platform->device = std::make_unique<BrowserDeviceInfo>(options.language, platform->dataFolder);
    platform->network = std::make_unique<BrowserReachability>(options.offline);
    platform->browser = std::make_unique<BrowserUrlOpener>();
    platform->http = std::make_unique<EmscriptenFetchHttpClient>(HttpLimits{}, options.offline);
#else
    // The application identifier keys the derived device identifier, so changing it changes what
    // the device reports. An empty data folder is accepted and means a generated identifier can't
    // be kept.
    platform->device = std::make_unique<LinuxDeviceInfo>(
        LinuxDeviceInfo::Settings{options.app.identifier, options.language, platform->dataFolder, "/"});
    platform->network = std::make_unique<InterfaceReachability>(options.offline);
    if (options.headless)
        platform->browser = std::make_unique<LoggingUrlOpener>();
    else
        platform->browser = std::make_unique<XdgUrlOpener>();
    // The offline option goes to the client as well as to the reachability service, so both are
    // told the same.
    platform->http = std::make_unique<CurlHttpClient>(HttpLimits{}, options.offline);
#endif
    platform->keyboard = std::make_unique<HeadlessKeyboard>();
    return platform;
}

// `dataFolder` stays empty, and the global random source isn't seeded here.
std::unique_ptr<Platform> Platform::CreateFake(std::filesystem::path contentRoot) {
    auto platform = std::make_unique<Platform>();
    platform->app = {"com.example.test", "0.0.0", "Test"};
    platform->preferences = std::make_unique<MemoryPreferenceStore>();
    platform->resources = std::make_unique<Resources>(std::move(contentRoot));
    platform->screen = std::make_unique<FixedScreen>();
    platform->device = std::make_unique<FakeDeviceInfo>();
    platform->advertising = std::make_unique<FakeAdvertisingId>();
    platform->network = std::make_unique<FakeReachability>();
    platform->browser = std::make_unique<FakeUrlOpener>();
    platform->http = std::make_unique<FakeHttpClient>();
    platform->keyboard = std::make_unique<FakeKeyboard>();
    return platform;
}

// The null checks let a default-constructed Platform, which has no services yet, be polled.
void Platform::Poll() {
    if (advertising)
        advertising->Poll();
    if (http)
        http->Poll();
}

} // namespace Engine
