#include "app/Soak.h"

#include "app/Application.h"
#include "app/Script.h"
#include "app/StateDump.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "foundation/ZOBehaviour.h"
#include "framework/core/I18nManager.h"
#include "framework/core/ZOManager.h"
#include "game/bonus/Bonuses.h"
#include "game/flow/Character.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/flow/ResourcesManager.h"
#include "game/hero/Player.h"
#include "game/menus/MenuHome.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <unistd.h>

namespace Korvel {
namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

/// Frames after which the 60 Hz frames and the 50 Hz physics steps fall together again: a home visit starts on a
/// multiple of it, so that a course sees the same steps at the same frames as in the validator's own runs.
constexpr long long PHASE_FRAMES = 6;
constexpr long long RESULT_FRAMES = 60;     ///< the win or lose screen's second before the next home visit
constexpr long long SHOP_FRAME = 20;        ///< frames into a home visit when the skins shop or the language go
constexpr long long BUY_FRAME = 40;         ///< and when a bonus card is bought, before the decline button shows
constexpr long long MAX_HOME_FRAMES = 900;  ///< a home visit that has not started its run by then is broken
constexpr long long MAX_PLAY_FRAMES = 5400; ///< 90 s: a hero neither through nor fallen by then is stuck
constexpr double NO_INPUT_CHANCE = 0.1;     ///< runs left alone, to lose
// Most runs decline the offer: a bought bonus changes the run (the roller speeds the hero) and the holds may lose.
constexpr double BUY_CHANCE = 0.15;
constexpr double SKIN_CHANCE = 0.1;
constexpr double LANGUAGE_CHANCE = 0.1;
constexpr int LOG_SAMPLES = 20; ///< distinct warning and error lines kept for the report

/// A course's winning holds: the validator's script without its start tap, timed from the first frame in Playing.
struct Holds {
    long long startFrame = 0; ///< the start tap's frame in the validator's run, counted from the home visit
    std::vector<ScriptStep> steps;
};

/// The pointer steps of a validator script, timed from its start tap; false with `error` when there is none.
bool ReadHolds(const std::string& file, Holds& holds, std::string& error) {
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

/// Counts the warnings and errors of the run and keeps the first few distinct ones, so that a long soak's log
/// stays small.
class LogTally final : public Engine::LogSink {
public:
    void Write(const Engine::LogLine& line) override {
        ++lines;
        if (line.level != Engine::LogLevel::Warning && line.level != Engine::LogLevel::Error)
            return;
        std::lock_guard lock(_mutex);
        ++(line.level == Engine::LogLevel::Error ? errors : warnings);
        if (samples.size() < LOG_SAMPLES)
            ++samples[std::string(Engine::ToString(line.level)) + ": " + line.text];
        else if (auto it = samples.find(std::string(Engine::ToString(line.level)) + ": " + line.text);
                 it != samples.end())
            ++it->second;
    }
    std::atomic<long long> lines{0};
    int warnings = 0;
    int errors = 0;
    std::map<std::string, int> samples;

private:
    std::mutex _mutex;
};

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

bool Shown(const Engine::Button* button) {
    return button && button->Owner()->ActiveInHierarchy();
}

/// One level of the soak, as the CSV lists it.
struct LevelRecord {
    int index = 0;
    int storedLevel = 0;
    std::string course; ///< the built course's template
    std::string outcome;
    bool withHolds = false;
    std::string bonus = "-";
    std::string skin = "-";
    std::string language = "-";
    long long frames = 0;
    long long residentKiB = 0;
    long long allocations = 0;
    long long liveBlocks = 0;  ///< heap blocks held at the level's end
    long long heapUsedKiB = 0; ///< what malloc has handed out and not had back, every library's share included
    long long heapFreeKiB = 0; ///< what malloc keeps free between the blocks it handed out
    double meanMs = 0;
    double worstMs = 0;
};

/// Drives the game from the application's after-frame hook: one home visit, one run and its result screen per
/// level.
class SoakDriver {
public:
    SoakDriver(const SoakOptions& o, const AllocationCounts& counts) : _o(o), _counts(counts), _random(o.seed) {
        // The soak's own records are taken before the first level, so that their growth is not the game's.
        records.reserve(static_cast<size_t>(o.levels));
    }

    /// True when the soak is over, done or broken.
    bool AfterFrame(const ScriptHost& host);

    std::vector<LevelRecord> records;
    std::string failure; ///< why the soak stopped early, if it did

private:
    enum class Phase { Home, Playing, Result };

    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(_random) < p; }
    void StartHome(long long frame);
    void EndLevel(ScriptHost& host, long long frame, const std::string& outcome);
    void HomeFrame(ScriptHost& host, long long frame);
    void PlayFrame(ScriptHost& host, long long frame);
    bool Tap(ScriptHost& host, const Engine::SceneObject& object, long long frame);
    const Holds* HoldsFor(const Map* map, std::string& course);
    void BuySkin();
    void SwitchLanguage();

    const SoakOptions& _o;
    const AllocationCounts& _counts;
    std::mt19937_64 _random;
    std::map<size_t, std::optional<Holds>> _holds; ///< by course index in maps3Upgrade; none when unreadable

    Phase _phase = Phase::Home;
    LevelRecord _level;
    long long _homeFrame = 0;
    long long _endFrame = 0;
    long long _allocationsAtStart = 0;
    bool _buy = false;
    bool _bought = false;
    bool _tapped = false;
    const Holds* _course = nullptr;
    std::optional<ScriptPlayer> _player;
    std::vector<ScriptStep> _playing; ///< the current run's steps, at their frames in this run
    size_t _played = 0;               ///< steps of _playing run so far
    std::optional<SteadyClock::time_point> _lastFrame;
    double _sumMs = 0;
    long long _timedFrames = 0;
};

bool SoakDriver::AfterFrame(const ScriptHost& h) {
    const auto now = SteadyClock::now();
    if (_lastFrame) {
        const double ms = std::chrono::duration<double, std::milli>(now - *_lastFrame).count();
        _sumMs += ms;
        _level.worstMs = std::max(_level.worstMs, ms);
        ++_timedFrames;
    }
    ScriptHost host = h;
    const long long frame = host.scene.GetTime().FrameCount();
    Game* game = ZOBehaviour::GAME.Get();
    if (!game) {
        failure = "the game object is missing";
        return true;
    }
    if (records.empty() && _level.index == 0 && game->state() == Game::States::Home)
        StartHome(0);
    switch (_phase) {
    case Phase::Home:
        if (game->state() == Game::States::Playing) {
            _phase = Phase::Playing;
            PlayFrame(host, frame);
        } else {
            HomeFrame(host, frame);
        }
        break;
    case Phase::Playing:
        PlayFrame(host, frame);
        break;
    case Phase::Result:
        // Each home visit starts in step with the physics, as the first one does.
        if (frame >= _endFrame + RESULT_FRAMES && frame % PHASE_FRAMES == 0) {
            _level.frames = frame - _homeFrame;
            _level.residentKiB = ResidentKiB();
            _level.allocations = _counts.allocations() - _allocationsAtStart;
            _level.liveBlocks = _counts.allocations() - _counts.frees();
            const struct mallinfo2 heap = mallinfo2();
            _level.heapUsedKiB = static_cast<long long>(heap.uordblks / 1024);
            _level.heapFreeKiB = static_cast<long long>(heap.fordblks / 1024);
            _level.meanMs = _timedFrames ? _sumMs / static_cast<double>(_timedFrames) : 0;
            records.push_back(_level);
            if (static_cast<int>(records.size()) >= _o.levels)
                return true;
            // A win's screen goes on to the next level and the lose screen's retry to the same one: both go home.
            game->SetState(Game::States::Home);
            StartHome(frame);
        }
        break;
    }
    _lastFrame = SteadyClock::now();
    return !failure.empty();
}

void SoakDriver::StartHome(long long frame) {
    _phase = Phase::Home;
    _homeFrame = frame;
    _level = LevelRecord{};
    _level.index = static_cast<int>(records.size()) + 1;
    _level.storedLevel = ZOBehaviour::DATAMANAGER ? ZOBehaviour::DATAMANAGER->GetLevel() : 0;
    _allocationsAtStart = _counts.allocations();
    _sumMs = 0;
    _timedFrames = 0;
    _buy = Chance(BUY_CHANCE);
    _bought = false;
    _tapped = false;
    _player.reset();
    _playing.clear();
    _played = 0;
    _course = HoldsFor(ZOBehaviour::GAME ? ZOBehaviour::GAME->map() : nullptr, _level.course);
    _level.withHolds = _course && !Chance(NO_INPUT_CHANCE);
}

const Holds* SoakDriver::HoldsFor(const Map* map, std::string& course) {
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
                    Holds holds;
                    if (ReadHolds((fs::path(dir) / name).string(), holds, error))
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

bool SoakDriver::Tap(ScriptHost& host, const Engine::SceneObject& object, long long frame) {
    ScriptStep step;
    step.frame = frame + 1;
    step.action = ScriptStep::Action::Tap;
    step.target = PathOf(object);
    ScriptPlayer tap(Script{{step}});
    std::string error;
    if (tap.BeforeFrame(host, error) == ScriptPlayer::Status::Failed) {
        failure = error;
        return false;
    }
    return true;
}

void SoakDriver::HomeFrame(ScriptHost& host, long long frame) {
    Game* game = ZOBehaviour::GAME.Get();
    const long long at = frame - _homeFrame;
    if (at > MAX_HOME_FRAMES) {
        failure = "level " + std::to_string(_level.index) + ": the run did not start within " +
                  std::to_string(MAX_HOME_FRAMES) + " frames of the home screen";
        return;
    }
    if (at == SHOP_FRAME) {
        if (Chance(SKIN_CHANCE))
            BuySkin();
        if (Chance(LANGUAGE_CHANCE))
            SwitchLanguage();
    }
    MenuHome* home = game->menuHome.Get();
    Bonuses* offer = home ? home->bonuses.Get() : nullptr;
    const bool offered = offer && offer->Owner()->ActiveInHierarchy();
    if (offered && _buy && !_bought && at == BUY_FRAME) {
        std::vector<int> slots;
        for (int slot = 0; slot < 2; ++slot) {
            const int index = offer->bonusIndexes[static_cast<size_t>(slot)];
            if (index >= 0 && index < static_cast<int>(offer->_bValidate.size()) &&
                Shown(offer->_bValidate[static_cast<size_t>(index)].Get()))
                slots.push_back(slot);
        }
        if (!slots.empty()) {
            const int slot = slots[std::uniform_int_distribution<size_t>(0, slots.size() - 1)(_random)];
            _level.bonus = offer->Offered()[static_cast<size_t>(slot)];
            _bought = true;
            Tap(host, *offer->_bValidate[static_cast<size_t>(offer->bonusIndexes[static_cast<size_t>(slot)])]->Owner(),
                frame);
            return;
        }
    }
    // The run starts when the validator's did, counted from the home visit, or as soon after as its button shows.
    const long long start = _course ? _course->startFrame : static_cast<long long>(Bonuses::NO_DELAY * 60) + 10;
    if (_tapped || at + 1 < start)
        return;
    Engine::Button* button = nullptr;
    if (offered)
        button = _bought && offer->BonusActive() ? offer->bPlay.Get() : offer->bNo.Get();
    else if (home)
        button = home->bPlay.Get();
    if (Shown(button) && Tap(host, *button->Owner(), frame))
        _tapped = true;
}

void SoakDriver::PlayFrame(ScriptHost& host, long long frame) {
    Game* game = ZOBehaviour::GAME.Get();
    if (!_player && _level.withHolds) {
        // The validator's run entered Playing on the frame of its start tap; an interstitial shown here first
        // delays it, and the holds with it.
        for (const ScriptStep& step : _course->steps) {
            ScriptStep shifted = step;
            shifted.frame = frame + *step.frame;
            _playing.push_back(std::move(shifted));
        }
        _player.emplace(Script{_playing});
    }
    if (game->state() == Game::States::Win || game->state() == Game::States::Lose) {
        EndLevel(host, frame, game->state() == Game::States::Win ? "won" : "lost");
        return;
    }
    if (game->state() != Game::States::Playing) {
        failure = "level " + std::to_string(_level.index) + ": left Playing for " + ToString(game->state());
        return;
    }
    if (frame - _homeFrame > MAX_HOME_FRAMES + MAX_PLAY_FRAMES) {
        EndLevel(host, frame, "stuck");
        return;
    }
    if (_player) {
        std::string error;
        if (_player->BeforeFrame(host, error) == ScriptPlayer::Status::Failed)
            failure = error;
        while (_played < _playing.size() && *_playing[_played].frame <= frame + 1)
            ++_played;
    }
}

void SoakDriver::EndLevel(ScriptHost& host, long long frame, const std::string& outcome) {
    _level.outcome = outcome;
    _endFrame = frame;
    _phase = Phase::Result;
    _player.reset();
    // A run that ends with the finger still down lets go, so that the next home screen sees no stray press.
    if (_played > 0 && _played < _playing.size() && _playing[_played - 1].action != ScriptStep::Action::PointerUp) {
        ScriptStep up = _playing[_played - 1];
        up.action = ScriptStep::Action::PointerUp;
        up.frame = frame + 1;
        ScriptPlayer release(Script{{up}});
        std::string error;
        release.BeforeFrame(host, error);
    }
}

void SoakDriver::BuySkin() {
    DataManager* data = ZOBehaviour::DATAMANAGER.Get();
    ResourcesManager* catalogue = ZOBehaviour::RESOURCESMANAGER.Get();
    Player* hero = ZOBehaviour::PLAYER.Get();
    if (!data || !catalogue || !hero || catalogue->characters.empty())
        return;
    std::vector<Character*> locked;
    for (Character* c : catalogue->characters)
        if (!data->IsUnlockCharacter(c->label))
            locked.push_back(c);
    // Once the shop is sold out, the player only changes clothes.
    std::vector<Character*>& pool = locked.empty() ? catalogue->characters : locked;
    Character* chosen = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(_random)];
    data->UnlockCharacter(chosen->label);
    data->SetCharacter(chosen->label);
    hero->InitCharacter();
    _level.skin = chosen->label;
}

void SoakDriver::SwitchLanguage() {
    Tessel::ZOManager* hub = ZOBehaviour::ZOMANAGER.Get();
    Tessel::I18nManager* i18n = hub ? hub->i18nManager() : nullptr;
    if (!i18n)
        return;
    i18n->NextLanguages();
    _level.language = i18n->GetLanguage();
}

std::string Csv(const std::vector<LevelRecord>& records) {
    std::string out = "level,storedLevel,course,outcome,holds,bonus,skin,language,frames,residentKiB,allocations,"
                      "liveBlocks,heapUsedKiB,heapFreeKiB,meanMs,worstMs\n";
    char line[512];
    for (const LevelRecord& r : records) {
        std::snprintf(line, sizeof line, "%d,%d,%s,%s,%d,%s,%s,%s,%lld,%lld,%lld,%lld,%lld,%lld,%.4f,%.4f\n", r.index,
                      r.storedLevel, r.course.c_str(), r.outcome.c_str(), r.withHolds ? 1 : 0, r.bonus.c_str(),
                      r.skin.c_str(), r.language.c_str(), r.frames, r.residentKiB, r.allocations, r.liveBlocks,
                      r.heapUsedKiB, r.heapFreeKiB, r.meanMs, r.worstMs);
        out += line;
    }
    return out;
}

double Mb(long long kib) {
    return static_cast<double>(kib) / 1024.0;
}

} // namespace

SoakParseResult ParseSoakCommandLine(int argc, const char* const* argv) {
    SoakParseResult result;
    SoakOptions& o = result.options;
    CLI::App cli{"Plays many levels of the game headless in one process and records its memory and frame cost.",
                 "hourglass-soak"};
    cli.add_option("--levels", o.levels, "Levels to play (default 50)")->check(CLI::PositiveNumber);
    cli.add_option("--seed", o.seed, "Seed of the game's random source and of the soak's choices (default 1)");
    cli.add_option("--out", o.outDir, "Folder of soak.csv and soak.json (default out/soak)");
    cli.add_option("--scripts", o.scriptDirs,
                   "Folder of the level validator's winning scripts, LevelN.json (repeatable; searched in order)")
        ->required();
    cli.add_option("--content", o.contentDir, "Content root (resource folders)");
    cli.add_option("--max-rss-mb", o.maxRssMb,
                   "Resident size no level may end above, MiB (default 100; 0: not checked)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--max-growth", o.maxGrowthPercent,
                   "Resident size growth allowed from the baseline level to the last, percent (default 2)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--baseline", o.baselineLevel, "The level the growth is measured from (default 50)")
        ->check(CLI::PositiveNumber);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        result.exit = true;
        result.output = cli.help();
    } catch (const CLI::ParseError& e) {
        result.exit = true;
        result.exitCode = 2;
        result.output = std::string("hourglass-soak: ") + e.what() + "\nRun with --help for the options.\n";
    }
    return result;
}

int RunSoak(const SoakOptions& so, const AllocationCounts& counts) {
    const fs::path dataDir = fs::temp_directory_path() / ("hd-soak-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    fs::create_directories(dataDir, ec);
    fs::create_directories(so.outDir, ec);
    if (ec) {
        std::fprintf(stderr, "hourglass-soak: cannot make the folder %s: %s\n", so.outDir.c_str(),
                     ec.message().c_str());
        return 2;
    }
    Options o;
    o.headless = true;
    o.offline = true;
    o.seed = so.seed;
    o.ads = "watch";
    o.frames = static_cast<long long>(so.levels + 1) * (MAX_HOME_FRAMES + MAX_PLAY_FRAMES + 2 * RESULT_FRAMES);
    o.contentDir = so.contentDir;
    o.dataDir = dataDir.string();

    SoakDriver driver(so, counts);
    RunHooks hooks;
    hooks.quiet = true;
    hooks.afterFrame = [&](const ScriptHost& host) { return driver.AfterFrame(host); };
    const auto tally = std::make_shared<LogTally>();
    Engine::Log::AddSink(tally);
    // A thousand levels of the game's log would bury the summary: the tally counts it instead.
    Engine::Log::SetStderr(false);
    const auto started = SteadyClock::now();
    const int code = Application::Run(o, hooks);
    Engine::Log::SetStderr(true);
    Engine::Log::RemoveSink(tally);
    fs::remove_all(dataDir, ec);
    const double wallSeconds = std::chrono::duration<double>(SteadyClock::now() - started).count();

    const std::vector<LevelRecord>& records = driver.records;
    std::vector<std::string> broken;
    if (code != 0)
        broken.push_back("the game's run failed (exit code " + std::to_string(code) + ")");
    if (!driver.failure.empty())
        broken.push_back(driver.failure);
    if (static_cast<int>(records.size()) < so.levels)
        broken.push_back(std::to_string(records.size()) + " of " + std::to_string(so.levels) + " levels played");

    std::map<std::string, int> outcomes;
    long long maxKiB = 0, heldWins = 0, held = 0;
    double meanMs = 0, worstMs = 0;
    for (const LevelRecord& r : records) {
        ++outcomes[r.outcome];
        maxKiB = std::max(maxKiB, r.residentKiB);
        meanMs += r.meanMs / static_cast<double>(records.size());
        worstMs = std::max(worstMs, r.worstMs);
        held += r.withHolds;
        heldWins += r.withHolds && r.outcome == "won";
    }
    Engine::Json summary{{"levels", records.size()}, {"seed", so.seed}, {"wallSeconds", wallSeconds}};
    summary["outcomes"] = outcomes;
    summary["runsWithHolds"] = held;
    summary["winsWithHolds"] = heldWins;
    summary["frameMeanMs"] = meanMs;
    summary["frameWorstMs"] = worstMs;
    if (!records.empty()) {
        const LevelRecord& first = records.front();
        const LevelRecord& last = records.back();
        summary["residentMiB"] = {
            {"first", Mb(first.residentKiB)}, {"last", Mb(last.residentKiB)}, {"max", Mb(maxKiB)}};
        if (so.maxRssMb > 0 && Mb(maxKiB) > so.maxRssMb)
            broken.push_back("resident size reached " + std::to_string(Mb(maxKiB)) + " MiB, over " +
                             std::to_string(so.maxRssMb));
        if (static_cast<int>(records.size()) > so.baselineLevel) {
            const LevelRecord& base = records[static_cast<size_t>(so.baselineLevel - 1)];
            const double growth = 100.0 * static_cast<double>(last.residentKiB - base.residentKiB) /
                                  static_cast<double>(base.residentKiB);
            summary["residentMiB"]["baseline"] = Mb(base.residentKiB);
            summary["residentMiB"]["baselineLevel"] = so.baselineLevel;
            summary["growthPercent"] = growth;
            summary["liveBlocks"] = {
                {"first", first.liveBlocks}, {"baseline", base.liveBlocks}, {"last", last.liveBlocks}};
            summary["heapUsedKiB"] = {
                {"first", first.heapUsedKiB}, {"baseline", base.heapUsedKiB}, {"last", last.heapUsedKiB}};
            long long after = 0;
            for (size_t i = static_cast<size_t>(so.baselineLevel); i < records.size(); ++i)
                after += records[i].allocations;
            summary["allocationsPerLevelAfterBaseline"] =
                static_cast<double>(after) /
                static_cast<double>(records.size() - static_cast<size_t>(so.baselineLevel));
            if (growth > so.maxGrowthPercent)
                broken.push_back("resident size grew " + std::to_string(growth) + "% after level " +
                                 std::to_string(so.baselineLevel) + ", over " + std::to_string(so.maxGrowthPercent) +
                                 "%");
        }
        long long all = 0;
        for (const LevelRecord& r : records)
            all += r.allocations;
        summary["allocationsPerLevel"] = static_cast<double>(all) / static_cast<double>(records.size());
    }
    // Holds that never win mean the soak no longer plays the courses it claims to: its figures say nothing.
    if (held >= 10 && heldWins * 2 < held)
        broken.push_back("only " + std::to_string(heldWins) + " of " + std::to_string(held) +
                         " runs with the validator's holds were won");
    summary["log"] = {{"lines", tally->lines.load()},
                      {"warnings", tally->warnings},
                      {"errors", tally->errors},
                      {"samples", tally->samples}};
    summary["broken"] = broken;
    summary["ok"] = broken.empty();

    std::string error;
    const fs::path csv = fs::path(so.outDir) / "soak.csv";
    std::ofstream out(csv, std::ios::binary | std::ios::trunc);
    out << Csv(records);
    if (!out)
        broken.push_back("cannot write " + csv.string());
    out.close();
    if (!StateDump::WriteJson(summary, (fs::path(so.outDir) / "soak.json").string(), error))
        broken.push_back(error);

    std::printf("%zu levels in %.0f s:", records.size(), wallSeconds);
    for (const auto& [outcome, count] : outcomes)
        std::printf(" %d %s", count, outcome.c_str());
    std::printf(" (%lld of %lld runs with holds won)\n", heldWins, held);
    if (!records.empty()) {
        std::printf("resident MiB: first %.1f, last %.1f, max %.1f", Mb(records.front().residentKiB),
                    Mb(records.back().residentKiB), Mb(maxKiB));
        if (summary.contains("growthPercent"))
            std::printf(", level %d %.1f, growth since %+.2f%%", so.baselineLevel,
                        summary["residentMiB"]["baseline"].get<double>(), summary["growthPercent"].get<double>());
        std::printf("\nallocations per level %.0f; frame mean %.3f ms, worst %.1f ms\n",
                    summary["allocationsPerLevel"].get<double>(), meanMs, worstMs);
    }
    std::printf("Records: %s and %s\n", csv.string().c_str(), (fs::path(so.outDir) / "soak.json").string().c_str());
    for (const std::string& b : broken)
        std::fprintf(stderr, "hourglass-soak: %s\n", b.c_str());
    if (code != 0 || !driver.failure.empty() || static_cast<int>(records.size()) < so.levels)
        return 2;
    return broken.empty() ? 0 : 1;
}

} // namespace Korvel
