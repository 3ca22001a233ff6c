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
/// States the closing summary lists; a longer session counts the rest, so that it keeps no record without end.
constexpr size_t STATES_LISTED = 32;
/// The longest frame a window build lets the game see, so that a stall (a dragged window) cannot make a jump.
constexpr double MAX_WINDOW_FRAME = 0.1;
/// How often a window in the background looks for its return (and keeps the network answered).
constexpr std::chrono::milliseconds BACKGROUND_POLL{50};
constexpr const char* OVERLAY_FONT = "Fonts/DejaVuSans.ttf";
/// Frames a line of --frame-stats sums up.
constexpr size_t STATS_FRAMES = 300;

/// One line of --frame-stats: the frames' own time (the scene's frame: logic, physics, animation and the drawing
/// it issues), in milliseconds. Empties `times`.
void PrintFrameStats(std::vector<double>& times) {
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    std::printf("frame time: %zu frames, median %.3f ms, mean %.3f ms, 95th percentile %.3f ms\n", times.size(),
                times[times.size() / 2] * 1000, sum / static_cast<double>(times.size()) * 1000,
                times[times.size() * 95 / 100] * 1000);
    std::fflush(stdout);
    times.clear();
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

/// Everything a run holds between its frames, in the order it is set up, so that it is taken down in the reverse.
struct Application::Session {
    const RunHooks* hooks = nullptr;
    Options o;
    std::shared_ptr<Engine::FileSink> fileLog;
    // Every way out of the run, failures included, takes the file sink off the process-wide log.
    struct SinkRemover {
        std::shared_ptr<Engine::FileSink> sink;
        ~SinkRemover() {
            if (sink)
                Engine::Log::RemoveSink(sink);
        }
    } sinkRemover;
    StateDump dump;
    bool headless = false;
    std::string screenshotFile;
    std::unique_ptr<Engine::Platform> platform;
    std::optional<Engine::RecordingSdks> sdks;
    std::optional<Engine::SceneRatePopupSdk> ratePopup;
    std::optional<Engine::ScopedService<Engine::RatePopupSdk>> ratePopupService;
    std::optional<ScriptPlayer> player;
    std::unique_ptr<Engine::RenderContext> context;
    std::unique_ptr<Engine::ContextScreen> contextScreen;
    std::optional<Engine::ScopedService<Engine::Screen>> contextScreenService; // ends before the screen it names
    std::unique_ptr<Engine::AudioDevice> audio;
    std::optional<Engine::ScopedService<Engine::AudioDevice>> audioService;
    std::optional<Engine::Scene> scene;
    Engine::SceneRenderer* renderer = nullptr;
    Engine::InputQueue* input = nullptr;
    Engine::UiSystem* ui = nullptr;
    std::optional<GameOverlay> gameOverlay;
    std::optional<Engine::DebugOverlay> overlay;
    Engine::Window* window = nullptr;
    std::optional<WindowEventRouter> router;
    std::optional<Engine::FramePacer> pacer;
    std::optional<ScriptHost> host;
    InputRecorder recorder;

    long long frameLimit = -1;              // none
    std::vector<std::string> statesReached; ///< the first STATES_LISTED states the game went through
    std::string lastState;
    long long statesUnlisted = 0; ///< the changes of state after those
    bool finishing = false;
    long long frames = 0;
    std::chrono::steady_clock::time_point lastFrame;
    /// The frame under way waits in the background: the next call goes on from the window's events.
    bool resuming = false;
    std::vector<double> frameTimes; ///< seconds, for --frame-stats
    bool failed = false;
    int exitCode = 0;
    std::string error;
};

Application::Application() = default;

Application::~Application() = default;

int Application::Run(const Options& o) {
    return Run(o, RunHooks{});
}

int Application::Run(const Options& o, const RunHooks& hooks) {
    Application app;
    if (!app.Start(o, hooks))
        return app.Finish();
    while (app.Frame()) {
        const double wait = app.Delay();
        if (wait > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    return app.Finish();
}

bool Application::Start(const Options& options, const RunHooks& runHooks) {
    _session = std::make_unique<Session>();
    Session& r = *_session;
    r.hooks = &runHooks;
    r.o = options;
    const Options& o = r.o;
    const RunHooks& hooks = runHooks;
    const auto fail = [&](const std::string& message) {
        r.failed = true;
        r.exitCode = Fail(message);
        return false;
    };
    if (!o.logFile.empty()) {
        r.fileLog = std::make_shared<Engine::FileSink>(o.logFile);
        if (!r.fileLog->IsOpen())
            return fail("cannot write the log to " + o.logFile);
        Engine::Log::AddSink(r.fileLog);
        r.sinkRemover.sink = r.fileLog;
    }
    StateDump& dump = r.dump;
    dump.watch = o.watch;

    const bool noDisplay = !o.headless && !Engine::RenderContext::HasDisplay();
    r.headless = o.headless || noDisplay;
    const bool headless = r.headless;
    // Without a display, a bare `./play` shows what it would have drawn as a picture.
    r.screenshotFile = o.screenshotFile;
    if (noDisplay && r.screenshotFile.empty() && !o.frames && o.scriptFile.empty())
        r.screenshotFile = DEFAULT_SCREENSHOT;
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
    r.platform = Engine::Platform::CreateDesktop(po);
    Engine::Platform* platform = r.platform.get();
    platform->Install();
    // The course a run plays is the stored level's, read when Home builds the course.
    if (o.level && platform->preferences)
        platform->preferences->SetInt(std::string(DataManager::LEVEL) + "1", *o.level);

    std::string& error = r.error;
    if (!Tessel::FrameworkSettings::Current().Load(o.configFile, error))
        return fail(error);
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
    Engine::RecordingSdks& sdks = r.sdks.emplace();
    sdks.Install();
    dump.sdks = &sdks;
    // The rate pop-up of real runs is the dialog over the game, with its rules; the recording one serves tests.
    Engine::SceneRatePopupSdk& ratePopup = r.ratePopup.emplace();
    r.ratePopupService.emplace(&ratePopup);
    ratePopup.CountLaunch();
    dump.ratePopup = &ratePopup;

    if (hooks.script) {
        r.player.emplace(*hooks.script);
    } else if (!o.scriptFile.empty()) {
        Script script;
        if (!Script::Load(o.scriptFile, script, error))
            return fail(error);
        r.player.emplace(std::move(script));
    }
    const bool scriptTakesPictures =
        r.player && std::any_of(r.player->Steps().begin(), r.player->Steps().end(),
                                [](const ScriptStep& step) { return step.action == ScriptStep::Action::Screenshot; });

    // A window when there is one; offscreen only when pictures are asked for, so plain headless runs draw nothing.
    const bool drawOffscreen = !r.screenshotFile.empty() || scriptTakesPictures;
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
        r.context = Engine::RenderContext::Open(ro, error);
        if (!r.context && !headless)
            return fail("cannot open a window: " + error);
        if (!r.context)
            Engine::Log::Warning("no offscreen drawing (" + error + "): screenshots cannot be written");
        if (r.context && !headless) {
            r.contextScreen = std::make_unique<Engine::ContextScreen>(*r.context);
            r.contextScreenService.emplace(r.contextScreen.get());
        }
    }
    r.audio = Engine::AudioDevice::Open(headless);
    r.audioService.emplace(r.audio.get());
    Tessel::ZOConfig::APPLICATION_ID = BuildInfo::APP_ID;

    RegisterGameTypes();
    if (!SetUpAdNetwork(sdks.adMediation, o, settings, platform->resources.get(), error))
        return fail(error);
    Engine::Scene& scene = r.scene.emplace();
    sdks.haptics.SetClock(&scene.GetTime());
    sdks.adMediation.Attach(scene);
    r.renderer = &scene.System<Engine::SceneRenderer>();
    r.renderer->SetContext(r.context.get());
    const std::string mainScene = (platform->resources->Root() / MAIN_SCENE).string();
    if (!Engine::LoadSceneFile(scene, mainScene, platform->resources.get(), true, error))
        return fail(error);
    ratePopup.Attach(scene.Find(RATE_POPUP));

    r.input = &scene.System<Engine::InputSystem>().Queue();
    r.ui = &scene.System<Engine::UiSystem>();

    // The debug overlay wherever frames are drawn: F1 in a window, --overlay from the start and in pictures.
    Engine::DebugOverlay& overlay = r.overlay.emplace();
    if (r.context) {
        r.gameOverlay.emplace(scene);
        overlay.SetSource(&*r.gameOverlay);
        overlay.SetFontFile((platform->resources->Root() / OVERLAY_FONT).string());
        overlay.SetVisible(o.overlay);
        overlay.Attach(*r.renderer);
    }
    r.window = dynamic_cast<Engine::Window*>(r.context.get());
    Engine::Window* window = r.window;
    r.router.emplace(WindowEventRouter::Targets{
        *r.input, scene, r.audio.get(), r.context ? &overlay : nullptr,
        window ? std::function<void()>([window] { window->SetFullscreen(!window->IsFullscreen()); }) : nullptr});
    if (window)
        r.pacer.emplace(Engine::FramePacer::Period(window->RefreshRate(), window->HasVsync()),
                        window->HasVsync() ? Engine::FramePacer::VSYNC_SLACK : 0.0);
    const Engine::Screen* screen = Engine::Services::Get<Engine::Screen>();
    Engine::RenderContext* context = r.context.get();
    r.host.emplace(
        ScriptHost{scene, *r.input, screen ? screen->Width() : Engine::FixedScreen::DEFAULT_WIDTH,
                   screen ? screen->Height() : Engine::FixedScreen::DEFAULT_HEIGHT,
                   [&r](const std::string& file, std::string& e) { return r.dump.Write(*r.scene, file, e); },
                   [context](const std::string& file, std::string& e) { return Screenshot(context, file, e); }});

    // Without --frames, a scripted run lasts until its quit step, or one frame past its last step; an unscripted
    // headless run plays a few seconds.
    if (o.frames)
        r.frameLimit = *o.frames;
    else if (!r.player)
        r.frameLimit = static_cast<long long>(DEFAULT_HEADLESS_SECONDS / o.frameTime + 0.5);
    r.lastFrame = std::chrono::steady_clock::now();
    if (!headless)
        r.frameLimit = o.frames ? *o.frames : -1;
    return true;
}

bool Application::Frame() {
    Session& r = *_session;
    if (r.failed || !(r.frameLimit < 0 || r.frames < r.frameLimit))
        return false;
    const Options& o = r.o;
    ScriptHost& host = *r.host;
    Engine::InputQueue& input = *r.input;
    if (!r.resuming) {
        if (r.player && !r.finishing) {
            const ScriptPlayer::Status status = r.player->BeforeFrame(host, r.error);
            if (status == ScriptPlayer::Status::Failed) {
                r.failed = true;
                r.exitCode = Fail(r.error);
                return false;
            }
            if (status == ScriptPlayer::Status::Quit) {
                r.recorder.Quit(r.frames + 1);
                return false;
            }
            r.finishing = status == ScriptPlayer::Status::Finished && r.frameLimit < 0;
        }
        if (!o.recordFile.empty())
            Record(r.recorder, input, r.frames + 1, host);
    }
    if (r.window) {
        const auto route = [&](const Engine::WindowEvent& e) { r.router->Route(e); };
        r.window->PollEvents(route);
        // In the background the game stands still and silent, and the processor rests.
        if (r.router->Paused() && !r.router->QuitAsked()) {
            r.platform->Poll();
            r.sdks->Poll();
            r.resuming = true;
            return true;
        }
        // The time away is no frame of the game's.
        if (r.resuming)
            r.lastFrame = std::chrono::steady_clock::now();
    }
    r.resuming = false;
    if (r.router->QuitAsked())
        return false;
    r.platform->Poll();
    r.sdks->Poll();
    double frameTime = o.frameTime;
    if (!r.headless && !r.hooks->fixedFrameTime) {
        const auto now = std::chrono::steady_clock::now();
        frameTime = r.frames == 0
                        ? o.frameTime
                        : std::min(std::chrono::duration<double>(now - r.lastFrame).count(), MAX_WINDOW_FRAME);
        r.lastFrame = now;
    }
    if (const Engine::Screen* current = Engine::Services::Get<Engine::Screen>())
        r.ui->SetScreenSize({static_cast<float>(current->Width()), static_cast<float>(current->Height())});
    const auto frameStart = std::chrono::steady_clock::now();
    r.scene->Frame(frameTime);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
    if (r.gameOverlay)
        r.gameOverlay->FrameTook(took);
    if (o.frameStats) {
        r.frameTimes.push_back(took);
        if (r.frameTimes.size() == STATS_FRAMES)
            PrintFrameStats(r.frameTimes);
    }
    ++r.frames;
    if (r.window)
        r.window->Present();
    if (const Game* game = ZOBehaviour::GAME.Get()) {
        if (const char* state = ToString(game->state()); r.lastState != state) {
            r.lastState = state;
            if (r.statesReached.size() < STATES_LISTED)
                r.statesReached.push_back(r.lastState);
            else
                ++r.statesUnlisted;
        }
    }
    if (r.finishing)
        return false;
    if (r.hooks->afterFrame && r.hooks->afterFrame(host))
        return false;
    return true;
}

double Application::Delay() {
    Session& r = *_session;
    if (r.resuming)
        return std::chrono::duration<double>(BACKGROUND_POLL).count();
    if (!r.pacer)
        return 0;
    return r.pacer->Delay(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

int Application::Finish() {
    if (!_session)
        return 0;
    // Whatever happens below, the run's objects go down in the reverse of their making when this returns.
    const std::unique_ptr<Session> session = std::move(_session);
    Session& r = *session;
    if (r.failed)
        return r.exitCode;
    const Options& o = r.o;
    if (o.frameStats)
        PrintFrameStats(r.frameTimes);
    std::string& error = r.error;
    Engine::Scene& scene = *r.scene;
    if (!o.recordFile.empty() && !r.recorder.Write(o.recordFile, error))
        return Fail(error);

    // The dump and the picture show the scene as the run left it, before the quit takes everything down; the
    // dump's records (log, requests) run on through the quit, which posts the analytics session.
    Engine::Json finalDump;
    if (!o.dumpFile.empty())
        finalDump = r.dump.Build(scene);
    std::string pictureError;
    const bool pictured = r.screenshotFile.empty() || Screenshot(r.context.get(), r.screenshotFile, pictureError);
    scene.Quit();
    Engine::Platform* platform = r.platform.get();
    if (platform->http && !platform->http->Drain(QUIT_DRAIN_SECONDS))
        Engine::Log::Warning("HTTP: " + std::to_string(platform->http->InFlight()) +
                             " request(s) still unanswered at exit were dropped");
    if (platform->preferences)
        platform->preferences->Save();
    r.renderer->SetContext(nullptr);
    bool dumped = true;
    if (!o.dumpFile.empty()) {
        r.dump.Refresh(finalDump);
        dumped = StateDump::WriteJson(finalDump, o.dumpFile, error);
    }
    if (!dumped)
        return Fail(error);
    if (!pictured)
        return Fail(pictureError);

    if (r.hooks->quiet)
        return 0;
    std::string states;
    for (const std::string& s : r.statesReached)
        states += (states.empty() ? "" : " → ") + s;
    if (r.statesUnlisted > 0)
        states += " → … (" + std::to_string(r.statesUnlisted) + " more)";
    std::printf("%s: %lld frames (%.2f s of game time), states: %s\n", BuildInfo::PRODUCT_NAME, r.frames,
                static_cast<double>(scene.GetTime().Seconds()), states.empty() ? "none" : states.c_str());
    if (!r.screenshotFile.empty())
        std::printf("Last frame: %s\n", r.screenshotFile.c_str());
    return 0;
}

} // namespace Korvel
