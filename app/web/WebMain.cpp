// The game in a browser tab. The page's own loop calls the frames (a tab must never block), and the preference
// store lives in the page's IndexedDB: it is read in before the run starts and written back after each change.
#include "app/Application.h"
#include "app/CommandLine.h"
#include "engine/core/Services.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/sdk/web/VibrationHapticsSdk.h"
#include "foundation/ZOBehaviour.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"

#include <algorithm>
#include <cstdio>
#include <emscripten.h>
#include <optional>
#include <string>
#include <vector>

namespace {

/// Where the page mounts its IndexedDB: the player's data folder.
constexpr const char* DATA_DIR = "/persistent";
/// Where the packed content is.
constexpr const char* CONTENT_DIR = "/content";

// clang-format off
EM_JS(void, MountStore, (const char* folder), {
    const path = UTF8ToString(folder);
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    Module.hdStoreReady = false;
    FS.syncfs(true, function(error) {
        if (error)
            console.error("hourglass: the saved data could not be read: " + error);
        Module.hdStoreReady = true;
    });
});

EM_JS(int, StoreReady, (), { return Module.hdStoreReady ? 1 : 0; });

// The files of the data folder, each with its size and time: a write of the store changes it.
EM_JS(void, SyncStoreIfChanged, (const char* folder), {
    const path = UTF8ToString(folder);
    let print = "";
    for (const name of FS.readdir(path)) {
        if (name === "." || name === "..")
            continue;
        const stat = FS.stat(path + "/" + name);
        print += name + ":" + stat.size + ":" + stat.mtime.getTime() + ";";
    }
    if (print === Module.hdStorePrint)
        return;
    Module.hdStorePrint = print;
    if (Module.hdSyncing) {
        Module.hdSyncAgain = true;
        return;
    }
    const sync = function() {
        Module.hdSyncing = true;
        Module.hdSyncAgain = false;
        FS.syncfs(false, function(error) {
            Module.hdSyncing = false;
            if (error)
                console.error("hourglass: the saved data could not be written: " + error);
            if (Module.hdSyncAgain)
                sync();
            else if (Module.hdOnStoreSynced)
                Module.hdOnStoreSynced();
        });
    };
    sync();
});

// The page's audio may only start from a player's gesture: the first touch, click or key resumes it.
EM_JS(void, ResumeAudioOnFirstGesture, (), {
    const resume = function() {
        if (typeof AL !== "undefined" && AL.contexts)
            for (const id in AL.contexts)
                if (AL.contexts[id] && AL.contexts[id].audioCtx)
                    AL.contexts[id].audioCtx.resume().then(function() { console.log("hourglass: sound started"); });
        for (const type of ["touchend", "mouseup", "keydown"])
            document.removeEventListener(type, resume, true);
    };
    for (const type of ["touchend", "mouseup", "keydown"])
        document.addEventListener(type, resume, true);
});
// clang-format on

/// What the page's loop keeps between its calls.
struct Page {
    std::vector<std::string> arguments;
    bool started = false;
    Korvel::Application app;
    Korvel::RunHooks hooks;
    // The phone's vibration over the run's recorded haptics; ends before the run does, as service scopes nest.
    std::optional<Engine::VibrationHapticsSdk> haptics;
    std::optional<Engine::ScopedService<Engine::HapticsSdk>> hapticsService;
    Korvel::Game::States state = Korvel::Game::States::None;
};

Page& ThePage() {
    static Page page;
    return page;
}

/// The arguments the page passed, with the browser's data folder and content unless the page names others.
Korvel::ParseResult Parse(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"hourglass"};
    const auto has = [&](const char* option) {
        return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
    };
    if (!has("--data-dir"))
        all.insert(all.end(), {"--data-dir", DATA_DIR});
    if (!has("--content"))
        all.insert(all.end(), {"--content", CONTENT_DIR});
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<const char*> argv;
    for (const std::string& a : all)
        argv.push_back(a.c_str());
    return Korvel::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

/// One line each time the game's state changes, with the stored level: what the page's test reads.
void ReportState() {
    Page& page = ThePage();
    const Korvel::Game* game = Korvel::ZOBehaviour::GAME.Get();
    if (!game || game->state() == page.state)
        return;
    page.state = game->state();
    const Engine::PreferenceStore* store = Engine::Services::Get<Engine::PreferenceStore>();
    const int level =
        store ? store->GetInt(std::string(Korvel::DataManager::LEVEL) + "1", Korvel::DataManager::DEFAULT_LEVEL)
              : Korvel::DataManager::DEFAULT_LEVEL;
    std::printf("hourglass: state %s, LEVEL1 %d\n", Korvel::ToString(page.state), level);
}

void Tick() {
    Page& page = ThePage();
    if (!page.started) {
        // The store opens with the run: not before IndexedDB has given the saved files back.
        if (!StoreReady())
            return;
        page.started = true;
        const Korvel::ParseResult parsed = Parse(page.arguments);
        if (parsed.exit) {
            std::fputs(parsed.output.c_str(), parsed.exitCode == 0 ? stdout : stderr);
            emscripten_cancel_main_loop();
            return;
        }
        // A script plays frame by frame as it would headless, whatever pace the tab keeps.
        page.hooks.fixedFrameTime = !parsed.options.scriptFile.empty();
        if (!page.app.Start(parsed.options, page.hooks)) {
            std::printf("hourglass: exit %d\n", page.app.Finish());
            emscripten_cancel_main_loop();
            return;
        }
        page.haptics.emplace(Engine::Services::Get<Engine::HapticsSdk>());
        page.hapticsService.emplace(&*page.haptics);
        return;
    }
    const bool going = page.app.Frame();
    ReportState();
    if (!going) {
        page.hapticsService.reset();
        const int code = page.app.Finish();
        std::printf("hourglass: exit %d\n", code);
        emscripten_cancel_main_loop();
    }
    SyncStoreIfChanged(DATA_DIR);
}

} // namespace

int main(int argc, char** argv) {
    Page& page = ThePage();
    for (int i = 1; i < argc; ++i)
        page.arguments.emplace_back(argv[i]);
    MountStore(DATA_DIR);
    ResumeAudioOnFirstGesture();
    // The browser calls each frame when it draws (0: at the display's rate); main returns, the page lives on.
    emscripten_set_main_loop(Tick, 0, false);
    return 0;
}
