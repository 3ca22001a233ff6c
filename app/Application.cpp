#include "app/Application.h"

#include "BuildInfo.h"
#include "app/GameOverlay.h"
#include "app/Script.h"
#include "app/StateDump.h"
#include "app/WindowEventRouter.h"
#include "engine/audio/AudioDevice.h"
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
#include "engine/platform/TextAsset.h"
#include "engine/render/ContextScreen.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/FramePacer.h"
#include "engine/render/RenderContext.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"
#include "engine/sdk/RecordingSdks.h"
#include "engine/sdk/SceneRatePopupSdk.h"
#include "engine/ui/UiSystem.h"
#include "framework/ads/AdsManager.h"
#include "framework/core/FrameworkSettings.h"
#include "framework/core/ZOConfig.h"
#include "framework/remote/RequestManager.h"
#include "framework/remote/TenjinManager.h"
#include "game/GameTypes.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>

namespace Korvel {
namespace {

constexpr const char* MAIN_SCENE = "Scenes/Main.json";
/// The rate pop-up's dialog in the main scene.
constexpr const char* RATE_POPUP = "ZOManager/RateManager/RatePopup";
constexpr const char* DATA_FOLDER_NAME = "hourglass-dash";
/// Seconds of game time a headless run without --frames or --script plays.
constexpr double DEFAULT_HEADLESS_SECONDS = 3.0;

/// Where `./play` on a machine without a display leaves its picture of the last frame.
constexpr const char* DEFAULT_SCREENSHOT = "out/last-frame.png";
/// Seconds of real time the requests sent at quit (the analytics session) get to reach the server.
constexpr double QUIT_DRAIN_SECONDS = 2.0;
/// The longest frame a window build lets the game see, so that a stall (a dragged window) cannot make a jump.
constexpr double MAX_WINDOW_FRAME = 0.1;
/// How often a window in the background looks for its return (and keeps the network answered).
constexpr std::chrono::milliseconds BACKGROUND_POLL{50};
constexpr const char* OVERLAY_FONT = "Fonts/DejaVuSans.ttf";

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

bool Screenshot(Engine::RenderContext* context, const std::string& file, std::string& error) {
    if (!context) {
        error = "cannot write the screenshot " + file + ": nothing is drawn in this run";
        return false;
    }
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    std::error_code ec;
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    return context->SaveScreenshot(file, error);
}

/// The resource holding the ad network's house ads and the sprites they share.
constexpr const char* HOUSE_ADS = "AdNetwork/HouseAds";

/// Sets the ad network up from the settings file's "adNetwork" and --ads, and gives it the content's house ads.
/// `watch` and `early` make every ad load at once and close a frame after it shows (a rewarded ad watched through,
/// or closed before its reward); `none` has no ad ever load.
bool SetUpAdNetwork(Engine::SimulatedAdNetwork& network, const Options& o, const Tessel::FrameworkSettings& settings,
                    Engine::Resources* resources, std::string& error) {
    using Network = Engine::SimulatedAdNetwork;
    Network::Settings s;
    const std::string where = (o.configFile.empty() ? std::string("the settings") : o.configFile) + ": /adNetwork";
    if (!s.Read(settings.adNetwork, where, error))
        return false;
    if (o.ads == "watch" || o.ads == "early") {
        const Network::Settings read = s;
        s = Network::Settings::Instant();
        s.consent = read.consent;
        s.seed = read.seed;
        s.viewer = o.ads == "watch" ? Network::Viewer::Watch : Network::Viewer::Early;
    } else if (o.ads == "none") {
        s.loadFailRate = 1;
    }
    network.settings = s;
    network.Reseed(s.seed);
    if (const auto creatives = resources ? resources->Load<Engine::TextAsset>(HOUSE_ADS) : nullptr) {
        const Engine::Json doc = Engine::Json::parse(creatives->text, nullptr, false);
        const std::string file = (resources->Root() / HOUSE_ADS).string() + ".json";
        if (doc.is_discarded()) {
            error = file + ": not valid JSON";
            return false;
        }
        if (!network.ReadCreatives(doc, file, error))
            return false;
    }
    return true;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "hourglass: %s\n", message.c_str());
    return 1;
}

} // namespace

int Application::Run(const Options& o) {
    return Run(o, RunHooks{});
}

int Application::Run(const Options& o, const RunHooks& hooks) {
    std::shared_ptr<Engine::FileSink> fileLog;
    if (!o.logFile.empty()) {
        fileLog = std::make_shared<Engine::FileSink>(o.logFile);
        if (!fileLog->IsOpen())
            return Fail("cannot write the log to " + o.logFile);
        Engine::Log::AddSink(fileLog);
    }
    // Every way out of the run, failures included, takes the file sink off the process-wide log.
    struct SinkRemover {
        std::shared_ptr<Engine::FileSink> sink;
        ~SinkRemover() {
            if (sink)
                Engine::Log::RemoveSink(sink);
        }
    } sinkRemover{fileLog};
    StateDump dump;
    dump.watch = o.watch;

    const bool noDisplay = !o.headless && !Engine::RenderContext::HasDisplay();
    const bool headless = o.headless || noDisplay;
    // Without a display, a bare `./play` shows what it would have drawn as a picture.
    std::string screenshotFile = o.screenshotFile;
    if (noDisplay && screenshotFile.empty() && !o.frames && o.scriptFile.empty())
        screenshotFile = DEFAULT_SCREENSHOT;
    if (noDisplay)
        std::printf("No display found: running headless%s.\n",
                    o.frames || !o.scriptFile.empty() ? "" : " for a few seconds of game time");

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
    // The course a run plays is the stored level's, read when Home builds the course.
    if (o.level && platform->preferences)
        platform->preferences->SetInt(std::string(DataManager::LEVEL) + "1", *o.level);

    std::string error;
    if (!Tessel::FrameworkSettings::Current().Load(o.configFile, error))
        return Fail(error);
    const Tessel::FrameworkSettings& settings = Tessel::FrameworkSettings::Current();
    Tessel::RequestManager::URL_PROD = settings.webServiceUrl;
    Tessel::RequestManager::URL_DEV = settings.webServiceDevUrl;
    Tessel::TenjinManager::API_KEY = settings.attributionApiKey;
    Tessel::AdsManager::DATA_PRIVACY_URL = settings.dataPrivacyUrl;
    Tessel::AdsManager::SDK_KEY = settings.adsSdkKey;
    // The scripted ad modes start the network whether or not the settings give a key: a made-up one of the
    // right form, good for this network only.
    if ((o.ads == "watch" || o.ads == "early") && settings.adsSdkKey.empty())
        Tessel::AdsManager::SDK_KEY = std::string(Tessel::AdsManager::SDK_KEY_LENGTH, 'x');
    Engine::RecordingSdks sdks;
    sdks.Install();
    dump.sdks = &sdks;
    // The rate pop-up of real runs is the dialog over the game, with its rules; the recording one serves tests.
    Engine::SceneRatePopupSdk ratePopup;
    Engine::ScopedService<Engine::RatePopupSdk> ratePopupService(&ratePopup);
    ratePopup.CountLaunch();
    dump.ratePopup = &ratePopup;

    std::optional<ScriptPlayer> player;
    if (hooks.script) {
        player.emplace(*hooks.script);
    } else if (!o.scriptFile.empty()) {
        Script script;
        if (!Script::Load(o.scriptFile, script, error))
            return Fail(error);
        player.emplace(std::move(script));
    }
    const bool scriptTakesPictures =
        player && std::any_of(player->Steps().begin(), player->Steps().end(),
                              [](const ScriptStep& step) { return step.action == ScriptStep::Action::Screenshot; });

    // A window when there is one; offscreen only when pictures are asked for, so plain headless runs draw nothing.
    std::unique_ptr<Engine::RenderContext> context;
    std::unique_ptr<Engine::ContextScreen> contextScreen;
    std::optional<Engine::ScopedService<Engine::Screen>> contextScreenService; // ends before the screen it names
    const bool drawOffscreen = !screenshotFile.empty() || scriptTakesPictures;
    if (!headless || drawOffscreen) {
        Engine::RenderContextOptions ro;
        ro.title = BuildInfo::PRODUCT_NAME;
        ro.headless = headless;
        // Offscreen pictures are the headless screen's size, so that the UI lays out as it is drawn.
        if (const Engine::Screen* fixed = Engine::Services::Get<Engine::Screen>(); headless && fixed) {
            ro.width = fixed->Width();
            ro.height = fixed->Height();
        } else if (o.screen) {
            ro.width = o.screen->first;
            ro.height = o.screen->second;
        }
        context = Engine::RenderContext::Open(ro, error);
        if (!context && !headless)
            return Fail("cannot open a window: " + error);
        if (!context)
            Engine::Log::Warning("no offscreen drawing (" + error + "): screenshots cannot be written");
        if (context && !headless) {
            contextScreen = std::make_unique<Engine::ContextScreen>(*context);
            contextScreenService.emplace(contextScreen.get());
        }
    }
    std::unique_ptr<Engine::AudioDevice> audio = Engine::AudioDevice::Open(headless);
    Engine::ScopedService<Engine::AudioDevice> audioService(audio.get());
    Tessel::ZOConfig::APPLICATION_ID = BuildInfo::APP_ID;

    RegisterGameTypes();
    if (!SetUpAdNetwork(sdks.adMediation, o, settings, platform->resources.get(), error))
        return Fail(error);
    Engine::Scene scene;
    sdks.haptics.SetClock(&scene.GetTime());
    sdks.adMediation.Attach(scene);
    Engine::SceneRenderer& renderer = scene.System<Engine::SceneRenderer>();
    renderer.SetContext(context.get());
    const std::string mainScene = (platform->resources->Root() / MAIN_SCENE).string();
    if (!Engine::LoadSceneFile(scene, mainScene, platform->resources.get(), true, error))
        return Fail(error);
    ratePopup.Attach(scene.Find(RATE_POPUP));

    Engine::InputQueue& input = scene.System<Engine::InputSystem>().Queue();
    Engine::UiSystem& ui = scene.System<Engine::UiSystem>();

    // The debug overlay wherever frames are drawn: F1 in a window, --overlay from the start and in pictures.
    std::optional<GameOverlay> gameOverlay;
    Engine::DebugOverlay overlay;
    if (context) {
        gameOverlay.emplace(scene);
        overlay.SetSource(&*gameOverlay);
        overlay.SetFontFile((platform->resources->Root() / OVERLAY_FONT).string());
        overlay.SetVisible(o.overlay);
        overlay.Attach(renderer);
    }
    auto* window = dynamic_cast<Engine::Window*>(context.get());
    WindowEventRouter router(
        {input, scene, audio.get(), context ? &overlay : nullptr,
         window ? std::function<void()>([window] { window->SetFullscreen(!window->IsFullscreen()); }) : nullptr});
    std::optional<Engine::FramePacer> pacer;
    if (window)
        pacer.emplace(Engine::FramePacer::Period(window->RefreshRate(), window->HasVsync()),
                      window->HasVsync() ? Engine::FramePacer::VSYNC_SLACK : 0.0);
    const Engine::Screen* screen = Engine::Services::Get<Engine::Screen>();
    ScriptHost host{scene,
                    input,
                    screen ? screen->Width() : Engine::FixedScreen::DEFAULT_WIDTH,
                    screen ? screen->Height() : Engine::FixedScreen::DEFAULT_HEIGHT,
                    [&](const std::string& file, std::string& e) { return dump.Write(scene, file, e); },
                    [&](const std::string& file, std::string& e) { return Screenshot(context.get(), file, e); }};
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
    auto lastFrame = std::chrono::steady_clock::now();
    if (!headless)
        frameLimit = o.frames ? *o.frames : -1;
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
        if (window) {
            const auto route = [&](const Engine::WindowEvent& e) { router.Route(e); };
            window->PollEvents(route);
            // In the background the game stands still and silent, and the processor rests.
            if (router.Paused()) {
                while (router.Paused() && !router.QuitAsked()) {
                    platform->Poll();
                    sdks.Poll();
                    std::this_thread::sleep_for(BACKGROUND_POLL);
                    window->PollEvents(route);
                }
                // The time away is no frame of the game's.
                lastFrame = std::chrono::steady_clock::now();
            }
        }
        if (router.QuitAsked())
            break;
        platform->Poll();
        sdks.Poll();
        double frameTime = o.frameTime;
        if (!headless) {
            const auto now = std::chrono::steady_clock::now();
            frameTime = frames == 0
                            ? o.frameTime
                            : std::min(std::chrono::duration<double>(now - lastFrame).count(), MAX_WINDOW_FRAME);
            lastFrame = now;
        }
        if (const Engine::Screen* current = Engine::Services::Get<Engine::Screen>())
            ui.SetScreenSize({static_cast<float>(current->Width()), static_cast<float>(current->Height())});
        const auto frameStart = std::chrono::steady_clock::now();
        scene.Frame(frameTime);
        if (gameOverlay)
            gameOverlay->FrameTook(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count());
        ++frames;
        if (window) {
            window->Present();
            const double wait = pacer->Delay(
                std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
            if (wait > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
        if (const Game* game = ZOBehaviour::GAME.Get()) {
            const std::string state = ToString(game->state());
            if (statesReached.empty() || statesReached.back() != state)
                statesReached.push_back(state);
        }
        if (finishing)
            break;
        if (hooks.afterFrame && hooks.afterFrame(host))
            break;
    }
    if (!o.recordFile.empty() && !recorder.Write(o.recordFile, error))
        return Fail(error);

    // The dump and the picture show the scene as the run left it, before the quit takes everything down; the
    // dump's records (log, requests) run on through the quit, which posts the analytics session.
    Engine::Json finalDump;
    if (!o.dumpFile.empty())
        finalDump = dump.Build(scene);
    std::string pictureError;
    const bool pictured = screenshotFile.empty() || Screenshot(context.get(), screenshotFile, pictureError);
    scene.Quit();
    if (platform->http && !platform->http->Drain(QUIT_DRAIN_SECONDS))
        Engine::Log::Warning("HTTP: " + std::to_string(platform->http->InFlight()) +
                             " request(s) still unanswered at exit were dropped");
    if (platform->preferences)
        platform->preferences->Save();
    renderer.SetContext(nullptr);
    bool dumped = true;
    if (!o.dumpFile.empty()) {
        dump.Refresh(finalDump);
        dumped = StateDump::WriteJson(finalDump, o.dumpFile, error);
    }
    if (!dumped)
        return Fail(error);
    if (!pictured)
        return Fail(pictureError);

    if (hooks.quiet)
        return 0;
    std::string states;
    for (const std::string& s : statesReached)
        states += (states.empty() ? "" : " → ") + s;
    std::printf("%s: %lld frames (%.2f s of game time), states: %s\n", BuildInfo::PRODUCT_NAME, frames,
                static_cast<double>(scene.GetTime().Seconds()), states.empty() ? "none" : states.c_str());
    if (!screenshotFile.empty())
        std::printf("Last frame: %s\n", screenshotFile.c_str());
    return 0;
}

} // namespace Korvel
