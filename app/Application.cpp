#include "app/Application.h"

#include "BuildInfo.h"
#include "app/StateDump.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Resources.h"
#include "framework/core/FrameworkSettings.h"
#include "framework/core/ZOConfig.h"
#include "game/flow/Game.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace Korvel {
namespace {

constexpr const char* MAIN_SCENE = "Scenes/Main.json";
constexpr const char* DATA_FOLDER_NAME = "hourglass-dash";
/// Seconds of game time a headless run without --frames or --script plays.
constexpr double DEFAULT_HEADLESS_SECONDS = 3.0;

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "hourglass: %s\n", message.c_str());
    return 1;
}

} // namespace

int Application::Run(const Options& o) {
    std::shared_ptr<Engine::FileSink> fileLog;
    if (!o.logFile.empty()) {
        fileLog = std::make_shared<Engine::FileSink>(o.logFile);
        if (!fileLog->IsOpen())
            return Fail("cannot write the log to " + o.logFile);
        Engine::Log::AddSink(fileLog);
    }
    StateDump dump;
    dump.watch = o.watch;

    const bool headless = o.headless || !HasDisplay();
    if (!o.headless && headless)
        std::printf("No display found: running headless.\n");

    Engine::PlatformOptions po;
    po.app = {BuildInfo::APP_ID, BuildInfo::VERSION, BuildInfo::PRODUCT_NAME};
    po.dataFolderName = DATA_FOLDER_NAME;
    po.dataDir = o.dataDir;
    po.contentDir = o.contentDir;
    po.sourceContent = std::string(HD_SOURCE_DIR) + "/content/Resources";
    po.language = o.lang;
    po.offline = o.offline;
    po.headless = headless;
    po.screen = o.screen;
    po.seed = o.seed;
    std::unique_ptr<Engine::Platform> platform = Engine::Platform::CreateDesktop(po);
    platform->Install();

    std::string error;
    if (!Tessel::FrameworkSettings::Current().Load(o.configFile, error))
        return Fail(error);
    Tessel::ZOConfig::APPLICATION_ID = BuildInfo::APP_ID;

    Engine::Scene scene;
    const std::string mainScene = (platform->resources->Root() / MAIN_SCENE).string();
    if (!Engine::LoadSceneFile(scene, mainScene, platform->resources.get(), true, error))
        return Fail(error);

    const long long frames =
        o.frames ? *o.frames : static_cast<long long>(DEFAULT_HEADLESS_SECONDS / o.frameTime + 0.5);
    std::vector<std::string> statesReached;
    for (long long i = 0; i < frames; ++i) {
        platform->Poll();
        scene.Frame(o.frameTime);
        if (const Game* game = ZOBehaviour::GAME.Get()) {
            const std::string state = ToString(game->state());
            if (statesReached.empty() || statesReached.back() != state)
                statesReached.push_back(state);
        }
    }

    // The dump shows the scene as the run left it, before the quit takes everything down.
    const bool dumped = o.dumpFile.empty() || dump.Write(scene, o.dumpFile, error);
    scene.Quit();
    if (platform->preferences)
        platform->preferences->Save();
    if (!dumped)
        return Fail(error);

    std::string states;
    for (const std::string& s : statesReached)
        states += (states.empty() ? "" : " → ") + s;
    std::printf("%s: %lld frames (%.2f s of game time), states: %s\n", BuildInfo::PRODUCT_NAME, frames,
                static_cast<double>(scene.GetTime().Seconds()), states.empty() ? "none" : states.c_str());
    if (fileLog)
        Engine::Log::RemoveSink(fileLog);
    return 0;
}

} // namespace Korvel
