#include "app/SoakDriver.h"

#include "app/Soak.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputQueue.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "foundation/ZOBehaviour.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/flow/ResourcesManager.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

namespace Korvel {
namespace {

namespace fs = std::filesystem;

constexpr long long MAX_WAIT_FRAMES = 900;  ///< a button or screen that has not come by then never will
constexpr long long MAX_PLAY_FRAMES = 5400; ///< 90 s: a hero neither through nor fallen by then is stuck
constexpr int STUCK_DUMPS = 5;              ///< stuck runs whose state dump is kept
constexpr double NO_INPUT_CHANCE = 0.1;     ///< runs left alone, to lose

/// Milliseconds of processor time this thread has used: a frame's cost without the waits of a busy machine.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

long long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

/// The path Scene::Find takes to `object`: names from its top-level object down.
std::string PathOf(const Engine::SceneObject& object) {
    std::string path = object.Name();
    for (const Engine::SceneObject* o = object.Parent(); o; o = o->Parent())
        path = o->Name() + "/" + path;
    return path;
}

} // namespace

bool SoakHolds::Read(const std::string& file, SoakHolds& holds, std::string& error) {
    Script script;
    if (!Script::Load(file, script, error))
        return false;
    if (script.steps.empty() || script.steps.front().action != ScriptStep::Action::Tap || !script.steps.front().frame) {
        error = file + ": a validator script starts with the tap that starts the run";
        return false;
    }
    holds.startFrame = *script.steps.front().frame;
    for (const ScriptStep& step : script.steps)
        if (step.frame && (step.action == ScriptStep::Action::PointerDown || step.action == ScriptStep::Action::Drag ||
                           step.action == ScriptStep::Action::PointerUp)) {
            ScriptStep held = step;
            held.frame = *step.frame - holds.startFrame;
            holds.steps.push_back(std::move(held));
        }
    return true;
}

SoakDriver::SoakDriver(const SoakOptions& o, const AllocationCounts& counts) : _o(o), _counts(counts), _random(o.seed) {
    // The soak's own records are made, and their pages touched, before the first level, so that their growth
    // does not show as the game's.
    _levels.resize(static_cast<size_t>(o.levels));
}

std::vector<SoakLevel> SoakDriver::Levels() const {
    return {_levels.begin(), _levels.begin() + static_cast<std::ptrdiff_t>(_recorded)};
}

bool SoakDriver::Shown(const Engine::Button* button) {
    return button && button->Owner()->ActiveInHierarchy() && button->interactable;
}

bool SoakDriver::Chance(double p) {
    return std::uniform_real_distribution<double>(0, 1)(_random) < p;
}

bool SoakDriver::AfterFrame(const ScriptHost& h) {
    const double now = ThreadCpuMs();
    if (_lastFrame) {
        const double ms = now - *_lastFrame;
        _sumMs += ms;
        _level.worstMs = std::max(_level.worstMs, ms);
        ++_timedFrames;
    }
    ScriptHost host = h;
    _host = &host;
    _frame = host.scene.GetTime().FrameCount();
    const Game* game = ZOBehaviour::GAME.Get();
    if (!game) {
        _failure = "the game object is missing";
        return true;
    }
    const Game::States state = game->state();
    switch (_phase) {
    case Phase::Launch:
        if (state == Game::States::Home)
            StartHome(_frame);
        break;
    case Phase::Home:
        if (state == Game::States::Playing) {
            StartRun(_frame);
            PlayFrame(_frame);
        } else if (state != Game::States::Home) {
            _failure = "level " + std::to_string(_level.index) + ": the home screen went to " + ToString(state);
        } else {
            RunSteps(_frame);
        }
        break;
    case Phase::Playing:
        PlayFrame(_frame);
        break;
    case Phase::Result:
        if (state == Game::States::Home) {
            Record(_frame);
            if (_recorded >= _levels.size()) {
                // What the game holds after the last level, to look into when the memory grew.
                std::string error;
                if (_host->dump && !_host->dump((fs::path(_o.outDir) / "state.json").string(), error))
                    _failure = error;
                _host = nullptr;
                return true;
            }
            StartHome(_frame);
        } else {
            RunSteps(_frame);
        }
        break;
    }
    _host = nullptr;
    _lastFrame = ThreadCpuMs();
    return !_failure.empty();
}

void SoakDriver::Then(std::string what, std::function<bool()> ready, std::function<void()> act) {
    if (_steps.empty())
        _stepSince = _frame;
    _steps.push_back(Step{std::move(what), std::move(ready), std::move(act)});
}

void SoakDriver::TapWhenShown(std::string what, std::function<Engine::Button*()> button) {
    Then(
        std::move(what), [button] { return Shown(button()); },
        [this, button] {
            if (Engine::Button* b = button())
                Tap(*b);
        });
}

void SoakDriver::RunSteps(long long frame) {
    if (_steps.empty())
        return;
    // One step a frame: a tap lands in the next frame, and the step after it looks at what the tap did.
    Step step = _steps.front();
    if (step.ready()) {
        _steps.pop_front();
        _stepSince = frame;
        if (step.act)
            step.act();
    } else if (frame - _stepSince > MAX_WAIT_FRAMES) {
        _failure = "level " + std::to_string(_level.index) + ": " + step.what + " did not come within " +
                   std::to_string(MAX_WAIT_FRAMES) + " frames";
        const std::string dump = (fs::path(_o.outDir) / "broken.json").string();
        std::string error;
        if (_host->dump && _host->dump(dump, error))
            _failure += "; the state then: " + dump;
    }
}

void SoakDriver::Tap(const Engine::Button& button) {
    // At the button's place on the screen rather than by its path: the shop's grid buttons are copies of one
    // template and share one name.
    const auto* rect = button.Owner()->GetComponent<Engine::UiRect>();
    if (!rect || !rect->Placement()) {
        _failure = "level " + std::to_string(_level.index) + ": " + PathOf(*button.Owner()) + " is not on a canvas";
        return;
    }
    Engine::Vec3 sum;
    for (const Engine::Vec3& corner : rect->Corners())
        sum += corner;
    const Engine::Vec2 centre{sum.x / 4, sum.y / 4};
    _host->input.PointerDown(0, centre);
    _host->input.PointerUp(0, centre);
}

void SoakDriver::StartHome(long long frame) {
    _phase = Phase::Home;
    _homeFrame = frame;
    _level = SoakLevel{};
    _level.index = static_cast<int>(_recorded) + 1;
    _level.storedLevel = ZOBehaviour::DATAMANAGER ? ZOBehaviour::DATAMANAGER->GetLevel() : 0;
    _allocationsAtStart = _counts.allocations();
    _sumMs = 0;
    _timedFrames = 0;
    _bought = false;
    _rewarding = false;
    _player.reset();
    _playing.clear();
    _played = 0;
    _steps.clear();
    _course = HoldsFor(ZOBehaviour::GAME.Get()->map(), _level.course);
    _level.withHolds = _course && !Chance(NO_INPUT_CHANCE);
    PlanHome();
}

const SoakHolds* SoakDriver::HoldsFor(const Map* map, std::string& course) {
    const ResourcesManager* catalogue = ZOBehaviour::RESOURCESMANAGER.Get();
    if (!map || !catalogue) {
        course = "?";
        return nullptr;
    }
    // Past the listed levels the game draws a course at random: the holds are those of the course it built.
    const std::vector<Engine::AssetRef<Engine::TemplateAsset>>& list = catalogue->maps3Upgrade;
    for (size_t i = 0; i < list.size(); ++i) {
        const Engine::TemplateAsset* asset = list[i].get();
        if (!asset || !asset->Root() || asset->Root()->Name() + Engine::Scene::COPY_MARKER != map->Owner()->Name())
            continue;
        course = asset->Path();
        auto [it, added] = _holds.try_emplace(i);
        if (added) {
            const std::string name = "Level" + std::to_string(i + 1) + ".json";
            std::string error = "no " + name + " in the scripts folders";
            for (const std::string& dir : _o.scriptDirs)
                if (fs::exists(fs::path(dir) / name)) {
                    SoakHolds holds;
                    if (SoakHolds::Read((fs::path(dir) / name).string(), holds, error))
                        it->second = std::move(holds);
                    break;
                }
            if (!it->second)
                std::fprintf(stderr, "hourglass-soak: %s: played without input\n", error.c_str());
        }
        return it->second ? &*it->second : nullptr;
    }
    course = map->Owner()->Name();
    return nullptr;
}

void SoakDriver::StartRun(long long frame) {
    _phase = Phase::Playing;
    _playFrame = frame;
    _steps.clear();
    if (!_level.withHolds)
        return;
    // The validator's run entered Playing on the frame of its start tap; an interstitial shown first delays it, and
    // the holds with it.
    for (const ScriptStep& step : _course->steps) {
        ScriptStep shifted = step;
        shifted.frame = frame + *step.frame;
        _playing.push_back(std::move(shifted));
    }
    _player.emplace(Script{_playing});
}

void SoakDriver::PlayFrame(long long frame) {
    Game* game = ZOBehaviour::GAME.Get();
    if (game->state() == Game::States::Win || game->state() == Game::States::Lose) {
        EndRun(frame, game->state() == Game::States::Win ? "won" : "lost");
        return;
    }
    if (game->state() != Game::States::Playing) {
        _failure = "level " + std::to_string(_level.index) + ": left Playing for " + ToString(game->state());
        return;
    }
    if (frame - _playFrame > MAX_PLAY_FRAMES) {
        // The first few stuck runs leave the state they were stuck in, to look into.
        if (++_stuck <= STUCK_DUMPS) {
            const std::string dump =
                (fs::path(_o.outDir) / ("stuck-" + std::to_string(_level.index) + ".json")).string();
            std::string error;
            if (_host->dump && !_host->dump(dump, error))
                _failure = error;
        }
        EndRun(frame, "stuck");
        game->SetState(Game::States::Home);
        return;
    }
    if (_player) {
        std::string error;
        if (_player->BeforeFrame(*_host, error) == ScriptPlayer::Status::Failed)
            _failure = error;
        while (_played < _playing.size() && *_playing[_played].frame <= frame + 1)
            ++_played;
    }
}

void SoakDriver::EndRun(long long frame, const std::string& outcome) {
    _level.outcome = outcome;
    _phase = Phase::Result;
    _player.reset();
    // A run that ends with the finger still down lets go, so that the result screen sees no stray press.
    if (_played > 0 && _played < _playing.size() && _playing[_played - 1].action != ScriptStep::Action::PointerUp) {
        ScriptStep up = _playing[_played - 1];
        up.action = ScriptStep::Action::PointerUp;
        up.frame = frame + 1;
        ScriptPlayer release(Script{{up}});
        std::string error;
        release.BeforeFrame(*_host, error);
    }
    if (outcome == "won")
        PlanWin();
    else if (outcome == "lost")
        PlanLose();
}

void SoakDriver::Record(long long frame) {
    _level.frames = frame - _homeFrame;
    _level.residentKiB = ResidentKiB();
    _level.allocations = _counts.allocations() - _allocationsAtStart;
    _level.liveBlocks = _counts.allocations() - _counts.frees();
    const struct mallinfo2 heap = mallinfo2();
    _level.heapUsedKiB = static_cast<long long>(heap.uordblks / 1024);
    _level.heapFreeKiB = static_cast<long long>(heap.fordblks / 1024);
    _level.meanMs = _timedFrames ? _sumMs / static_cast<double>(_timedFrames) : 0;
    _levels[_recorded++] = _level;
}

} // namespace Korvel