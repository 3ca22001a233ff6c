#include "app/Application.h"

#include "BuildInfo.h"
#include "app/Script.h"
#include "app/StateDump.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Services.h"
#include "engine/input/InputQueue.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Key.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Resources.h"
#include "engine/platform/Screen.h"
#include "framework/core/FrameworkSettings.h"
#include "framework/core/ZOConfig.h"
#include "game/flow/Game.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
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

/// Copies the input waiting for the next frame into the recorder, as fractions of the screen.
void Record(InputRecorder& recorder, Engine::InputQueue& input, long long frame, const ScriptHost& host) {
    const auto fraction = [&](Engine::Vec2 p) {
        return Engine::Vec2{p.x / static_cast<float>(host.screenWidth), p.y / static_cast<float>(host.screenHeight)};
    };
    for (Engine::InputEvent& e : input.Take()) {
        switch (e.type) {
        case Engine::InputEvent::Type::PointerDown:
            recorder.PointerDown(frame, fraction(e.position));
            break;
        case Engine::InputEvent::Type::PointerMove:
            recorder.PointerMove(frame, fraction(e.position));
            break;
        case Engine::InputEvent::Type::PointerUp:
            recorder.PointerUp(frame, fraction(e.position));
            break;
        case Engine::InputEvent::Type::KeyDown:
            recorder.Key(frame, Engine::KeyName(e.key));
            break;
        default:
            break;
        }
        input.Push(std::move(e));
    }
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

    std::optional<ScriptPlayer> player;
    if (!o.scriptFile.empty()) {
        Script script;
        if (!Script::Load(o.scriptFile, script, error))
            return Fail(error);
        player.emplace(std::move(script));
    }
    Engine::InputQueue& input = scene.System<Engine::InputSystem>().Queue();
    const Engine::Screen* screen = Engine::Services::Get<Engine::Screen>();
    ScriptHost host{scene,
                    input,
                    screen ? screen->Width() : Engine::FixedScreen::DEFAULT_WIDTH,
                    screen ? screen->Height() : Engine::FixedScreen::DEFAULT_HEIGHT,
                    [&](const std::string& file, std::string& e) { return dump.Write(scene, file, e); },
                    [](const std::string& file, std::string& e) {
                        e = "cannot write the screenshot " + file + ": this build draws no frames yet";
                        return false;
                    }};
    InputRecorder recorder;

    // Without --frames, a scripted run lasts until its quit step, or one frame past its last step; an unscripted
    // headless run plays a few seconds.
    long long frameLimit = -1; // none
    if (o.frames)
        frameLimit = *o.frames;
    else if (!player)
        frameLimit = static_cast<long long>(DEFAULT_HEADLESS_SECONDS / o.frameTime + 0.5);
    std::vector<std::string> statesReached;
    bool finishing = false;
    long long frames = 0;
    while (frameLimit < 0 || frames < frameLimit) {
        if (player && !finishing) {
            const ScriptPlayer::Status status = player->BeforeFrame(host, error);
            if (status == ScriptPlayer::Status::Failed)
                return Fail(error);
            if (status == ScriptPlayer::Status::Quit) {
                recorder.Quit(frames + 1);
                break;
            }
            finishing = status == ScriptPlayer::Status::Finished && frameLimit < 0;
        }
        if (!o.recordFile.empty())
            Record(recorder, input, frames + 1, host);
        platform->Poll();
        scene.Frame(o.frameTime);
        ++frames;
        if (const Game* game = ZOBehaviour::GAME.Get()) {
            const std::string state = ToString(game->state());
            if (statesReached.empty() || statesReached.back() != state)
                statesReached.push_back(state);
        }
        if (finishing)
            break;
    }
    if (!o.recordFile.empty() && !recorder.Write(o.recordFile, error))
        return Fail(error);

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
