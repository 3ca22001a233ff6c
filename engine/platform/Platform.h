#pragma once

#include "engine/core/Services.h"
#include "engine/platform/AdvertisingId.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/OnScreenKeyboard.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Resources.h"
#include "engine/platform/Screen.h"
#include "engine/platform/UrlOpener.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Engine {

/// Who the application is; the app passes it in at start-up, the engine knows no game's name.
struct AppIdentity {
    std::string identifier;  ///< the package identifier, such as "com.example.game"
    std::string version;     ///< such as "1.2.0"
    std::string productName; ///< the name shown to the player
};

/// What the app tells the platform at start-up, mostly from its command line.
struct PlatformOptions {
    AppIdentity app;
    std::string dataFolderName;                ///< the data folder's name under XDG_DATA_HOME or ~/.local/share
    std::string dataDir;                       ///< --data-dir; empty for the default folder
    std::string contentDir;                    ///< --content; empty for the source tree's or the installed content
    std::filesystem::path sourceContent;       ///< the source checkout's content/Resources, used when it exists
    std::string language;                      ///< --lang: a language name or locale; empty for the system's
    bool offline = false;                      ///< --offline: the network is never reachable
    bool headless = true;                      ///< no window: no browser, no keyboard
    std::optional<std::pair<int, int>> screen; ///< --screen width and height in pixels
    std::optional<uint64_t> seed;              ///< --seed for the global random source
    std::string advertisingId;                 ///< the advertising identifier setting; empty for none
};

/// The platform services chosen at start-up, one of each. The app owns the object and installs it; game and
/// framework code then reach each service through Engine::Services by its interface type. A window build
/// replaces `screen` and `keyboard` with the window's own when it opens, then installs again. Main thread only.
class Platform {
public:
    Platform() = default;
    /// Uninstalls, then saves and closes the preference store (quitting saves).
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    AppIdentity app;
    std::filesystem::path dataFolder; ///< empty when there is none (values then last for the run only)
    std::unique_ptr<PreferenceStore> preferences;
    std::unique_ptr<Resources> resources;
    std::unique_ptr<Screen> screen;
    std::unique_ptr<DeviceInfo> device;
    std::unique_ptr<AdvertisingIdProvider> advertising;
    std::unique_ptr<Reachability> network;
    std::unique_ptr<UrlOpener> browser;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<OnScreenKeyboard> keyboard;

    /// The real services of this desktop system: the preference store in the data folder (created when
    /// missing), the resource folders of the content root, device facts from the system, HTTP on curl, and so on.
    /// Reseeds Random::Global() when a seed is given. Problems are logged and never stop the start: without a data
    /// folder the preferences last for the run only.
    static std::unique_ptr<Platform> CreateDesktop(const PlatformOptions& options);
    /// In-memory store and scriptable fakes (an in-process HTTP client among them), for tests; resources from
    /// `contentRoot` (none when empty).
    static std::unique_ptr<Platform> CreateFake(std::filesystem::path contentRoot = {});

    /// Delivers the answers that arrived since the last call; the app calls it once per frame.
    void Poll();

    /// Makes these services the ones Engine::Services answers with, under their interfaces: PreferenceStore,
    /// Resources (also as AssetSource), Screen, DeviceInfo, AdvertisingIdProvider, Reachability, UrlOpener,
    /// HttpClient, OnScreenKeyboard, AppIdentity and this Platform.
    void Install();
    /// Puts back what Install replaced; runs at destruction too. Services installed over these since (a window's
    /// screen, say) must have been removed first, as scopes nest.
    void Uninstall();

private:
    ServiceScope _installed;
};

} // namespace Engine
