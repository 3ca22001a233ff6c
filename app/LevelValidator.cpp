#include "app/LevelValidator.h"

#include "app/Application.h"
#include "app/Script.h"
#include "app/StateDump.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PlatformFolders.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"
#include "foundation/ZOBehaviour.h"
#include "game/bonus/Bonuses.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/hero/Player.h"
#include "game/menus/MenuGame.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Korvel {
namespace {

namespace fs = std::filesystem;

constexpr const char* COURSE_LIST_SCENE = "Scenes/Main.json";
constexpr double FPS = 60.0;
constexpr int DRAG_FRAMES = 12; ///< a drag of the gauge lasts a fifth of a second
/// Where a press on the screen lands: the middle, clear of the gauge and the buttons.
constexpr Engine::Vec2 SCREEN_PRESS{0.5f, 0.5f};
constexpr int HOLD_FRAMES = 21;         ///< frames from a press to its release
constexpr int GAP_FRAMES = 6;           ///< the least time between a release and the next press
constexpr long long MAX_FRAMES = 5400;  ///< 90 s: a hero alive by then is stuck, and the run counts as lost
constexpr long long WIN_TAIL = 180;     ///< frames a script runs on past the hero's finish: the Win comes 2.5 s later
constexpr long long STUCK_FRAMES = 180; ///< 3 s of flowing time without STUCK_DISTANCE of ground
constexpr float STUCK_DISTANCE = 0.5f;
constexpr float PASS_DISTANCE = 2.0f; ///< a schedule gets past a death when the hero runs this much further
constexpr int WINDOW_STEP = 3;        ///< frames a press moves per step of the window's measure
constexpr int WINDOW_STEPS = 20;      ///< at most 1 s either way
constexpr size_t MAX_PRESSES = 40;
constexpr size_t QUEUE_LIMIT = 6; ///< alternatives kept at each press for backtracking

/// Where the gauge is on the screen: the value a press at a given x sets is linear in x.
struct GaugeLine {
    bool known = false;
    float y = 0;  ///< fraction of the screen height
    float x0 = 0; ///< the gauge's extent, fractions of the screen width
    float x1 = 0;
    float xa = 0, va = 0, xb = 0, vb = 0; ///< two samples of the value along the line

    float XFor(float value) const {
        const float x = vb == va ? xa : xa + (value - va) * (xb - xa) / (vb - va);
        const float margin = (x1 - x0) * 0.01f;
        return std::clamp(x, x0 + margin, x1 - margin);
    }
};

/// One hold of time: a press on the gauge where its value is `from`, a drag to `to`, and the release; or a press
/// on the screen held as long.
struct Press {
    long long frame = 0;
    float from = 0;
    float to = 0;
    int hold = HOLD_FRAMES;
    bool screen = false; ///< a press on the screen away from the gauge: time stops, the gauge stays (`to` is `from`)
    long long Release() const { return frame + hold; }
};

struct Outcome {
    bool failed = false; ///< the run itself did not go (content, script)
    bool won = false;
    bool lost = false;
    bool stuck = false;       ///< the hero stopped getting anywhere without falling
    long long endFrame = 0;   ///< the frame at which the hero won or fell, or the last frame
    long long playFrame = 0;  ///< the first frame in Playing
    float progress = 0;       ///< ground the hero covered, units
    std::vector<float> gauge; ///< the gauge's value after each frame, by frame number
};

/// The tap that starts a run, as a player's first touch. The first course has no bonus offer: Play, at once. From
/// the second on the offer comes first, and its decline button, which shows 1.5 s in, starts the run.
struct Start {
    long long frame;
    const char* button;
};

Start StartOf(int level) {
    if (level == DataManager::DEFAULT_LEVEL)
        return {10, "Game/Canvas/MenuHome/bPlay"};
    return {static_cast<long long>(Bonuses::NO_DELAY * FPS) + 10, "Game/Canvas/MenuHome/bNo"};
}

struct Course {
    int level = 0;
    std::string name;
    std::string contentDir;
    fs::path dataDir;
    GaugeLine line;
    int screenWidth = 0;
    int screenHeight = 0;
    int runs = 0;
};

Script BuildScript(int level, const std::vector<Press>& presses, const GaugeLine& line,
                   std::optional<long long> quitFrame) {
    Script script;
    const auto add = [&](long long frame, ScriptStep::Action action, float x = 0, const std::string& target = {},
                         std::optional<float> y = std::nullopt) {
        ScriptStep step;
        step.frame = frame;
        step.action = action;
        step.point = {x, y.value_or(line.y)};
        step.target = target;
        script.steps.push_back(std::move(step));
    };
    const Start start = StartOf(level);
    add(start.frame, ScriptStep::Action::Tap, 0, start.button);
    for (const Press& p : presses) {
        if (p.screen) {
            add(p.frame, ScriptStep::Action::PointerDown, SCREEN_PRESS.x, {}, SCREEN_PRESS.y);
            add(p.Release(), ScriptStep::Action::PointerUp, SCREEN_PRESS.x, {}, SCREEN_PRESS.y);
            continue;
        }
        add(p.frame, ScriptStep::Action::PointerDown, line.XFor(p.from));
        for (int k = 1; k <= DRAG_FRAMES && k < p.hold; ++k)
            add(p.frame + k, ScriptStep::Action::Drag,
                line.XFor(p.from + (p.to - p.from) * static_cast<float>(k) / DRAG_FRAMES));
        add(p.Release(), ScriptStep::Action::PointerUp, line.XFor(p.to));
    }
    if (quitFrame)
        add(*quitFrame, ScriptStep::Action::Quit);
    return script;
}

void MeasureGauge(Course& course, const ScriptHost& host) {
    const Game* game = ZOBehaviour::GAME.Get();
    const MenuGame* screen = game ? game->menuGame.Get() : nullptr;
    const Engine::Slider* gauge = screen ? screen->Gauge.Get() : nullptr;
    const Engine::UiRect* rect = gauge ? gauge->Owner()->GetComponent<Engine::UiRect>() : nullptr;
    if (!rect || !rect->Placement() || !gauge->Owner()->ActiveInHierarchy())
        return;
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const Engine::Vec3& c : rect->Corners()) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        top = std::min(top, c.y);
        bottom = std::max(bottom, c.y);
    }
    const float w = static_cast<float>(host.screenWidth), h = static_cast<float>(host.screenHeight);
    GaugeLine& line = course.line;
    const float y = (top + bottom) / 2;
    const float xa = left + (right - left) * 0.3f, xb = left + (right - left) * 0.7f;
    line.y = y / h;
    line.x0 = left / w;
    line.x1 = right / w;
    line.xa = xa / w;
    line.xb = xb / w;
    line.va = gauge->ValueAt({xa, y});
    line.vb = gauge->ValueAt({xb, y});
    line.known = line.va != line.vb;
    course.screenWidth = host.screenWidth;
    course.screenHeight = host.screenHeight;
}

/// One run of the course through the game's own runner, ended as soon as its outcome is known.
Outcome Run(Course& course, const Script* script, const std::string& scriptFile = {}) {
    ++course.runs;
    std::error_code ec;
    fs::remove_all(course.dataDir, ec);
    fs::create_directories(course.dataDir, ec);
    Options o;
    o.headless = true;
    o.offline = true;
    o.seed = 1;
    o.frames = MAX_FRAMES;
    o.level = course.level;
    o.contentDir = course.contentDir;
    o.dataDir = course.dataDir.string();
    o.scriptFile = scriptFile;

    Outcome out;
    Engine::Vec3 last;
    bool moving = false;
    float stillFrom = 0;
    long long stillSince = 0;
    RunHooks hooks;
    hooks.script = script;
    hooks.quiet = true;
    hooks.afterFrame = [&](const ScriptHost& host) {
        const long long frame = host.scene.GetTime().FrameCount();
        const Game* game = ZOBehaviour::GAME.Get();
        const Player* hero = ZOBehaviour::PLAYER.Get();
        out.endFrame = frame;
        if (!game || game->state() != Game::States::Playing) {
            out.won = game && game->state() == Game::States::Win;
            out.lost = game && game->state() == Game::States::Lose;
            return out.won || out.lost;
        }
        if (!out.playFrame) {
            out.playFrame = frame;
            stillSince = frame;
        }
        if (!course.line.known)
            MeasureGauge(course, host);
        const MenuGame* screen = game->menuGame.Get();
        const Engine::Slider* gauge = screen ? screen->Gauge.Get() : nullptr;
        out.gauge.resize(static_cast<size_t>(frame) + 1, 0.0f);
        out.gauge[static_cast<size_t>(frame)] = gauge ? gauge->Value() : 0.0f;
        if (!hero)
            return false;
        const Engine::Vec3 at = hero->Owner()->Position();
        if (moving)
            out.progress += std::hypot(at.x - last.x, at.z - last.z);
        last = at;
        moving = true;
        if (out.progress > stillFrom + STUCK_DISTANCE || hero->isPaused) {
            stillFrom = out.progress;
            stillSince = frame;
        }
        out.won = hero->win;
        out.lost = hero->lose;
        // A hero held up by something that does not fell it is as good as fallen where it stopped.
        if (!out.won && !out.lost && frame - stillSince > STUCK_FRAMES) {
            out.stuck = true;
            out.endFrame = stillSince;
            return true;
        }
        return out.won || out.lost;
    };
    // The runs' logs would bury the table: only their failures are told.
    Engine::Log::SetStderr(false);
    const int code = Application::Run(o, hooks);
    Engine::Log::SetStderr(true);
    out.failed = code != 0;
    if (std::getenv("HD_VALIDATE_TRACE"))
        std::fprintf(stderr, "run %d: %s at frame %lld, progress %.2f\n", course.runs,
                     out.won    ? "won"
                     : out.lost ? "lost"
                                : "ended",
                     out.endFrame, static_cast<double>(out.progress));
    return out;
}

Outcome Run(Course& course, const std::vector<Press>& presses) {
    const Script script = BuildScript(course.level, presses, course.line, std::nullopt);
    return Run(course, &script);
}

bool Passes(const Outcome& child, const Outcome& parent) {
    return child.won || (!child.failed && child.progress > parent.progress + PASS_DISTANCE);
}

/// A node of the search: a schedule, how it ends, and the schedules one press longer still to try.
struct Node {
    std::vector<Press> presses;
    Outcome out;
    bool expanded = false;
    std::deque<Node> next;
};

struct Tried {
    Press press;
    Outcome out;
    bool pass = false;
};

/// Tries one more press before the death of `node` for each lead and gauge value, and keeps the ones that get
/// past it, best first: those in the middle of the widest span of values that pass, as the most forgiving.
void Expand(Course& course, Node& node, int budget) {
    node.expanded = true;
    if (node.presses.size() >= MAX_PRESSES || node.out.failed)
        return;
    const long long death = node.out.endFrame;
    const long long earliest = (node.presses.empty() ? std::max(node.out.playFrame, StartOf(course.level).frame)
                                                     : node.presses.back().Release()) +
                               GAP_FRAMES;
    // Drags over a coarse grid of values, then a fine one, then holds on the screen that leave the gauge where
    // it is and let the hero crawl past a part stopped where it is.
    struct Pass {
        std::vector<double> leads;
        float step;                   ///< of the gauge values tried; none for screen holds
        std::vector<int> screenHolds; ///< frames
    };
    const Pass passes[] = {
        {{0.5, 1.0}, 0.1f, {}}, {{0.3, 0.75, 1.5}, 0.025f, {}}, {{0.2, 0.5, 1.0}, 0.0f, {45, 90, 180}}};
    for (const Pass& pass : passes) {
        std::vector<std::vector<Tried>> rows;
        std::vector<long long> frames;
        for (double lead : pass.leads) {
            const long long frame = std::max(earliest, death - static_cast<long long>(lead * FPS + 0.5));
            if (frame >= death || std::find(frames.begin(), frames.end(), frame) != frames.end())
                continue;
            frames.push_back(frame);
            std::vector<Tried>& row = rows.emplace_back();
            const size_t at = static_cast<size_t>(frame - 1);
            const float from = at < node.out.gauge.size() ? node.out.gauge[at] : 0.0f;
            const int count = pass.step > 0 ? static_cast<int>(std::lround(1.0f / pass.step)) + 1
                                            : static_cast<int>(pass.screenHolds.size());
            for (int k = 0; k < count && course.runs < budget; ++k) {
                Tried t;
                t.press = pass.step > 0 ? Press{frame, from, std::min(1.0f, static_cast<float>(k) * pass.step),
                                                HOLD_FRAMES, false}
                                        : Press{frame, from, from, pass.screenHolds[static_cast<size_t>(k)], true};
                std::vector<Press> presses = node.presses;
                presses.push_back(t.press);
                t.out = Run(course, presses);
                t.pass = Passes(t.out, node.out);
                row.push_back(std::move(t));
            }
        }
        // Score each passing try by the width of its span of passing values, and its place in it.
        struct Ranked {
            const Tried* tried;
            double score;
        };
        std::vector<Ranked> ranked;
        for (const std::vector<Tried>& row : rows)
            for (size_t i = 0; i < row.size();) {
                if (!row[i].pass) {
                    ++i;
                    continue;
                }
                size_t j = i;
                bool won = false;
                for (; j < row.size() && row[j].pass; ++j)
                    won = won || row[j].out.won;
                const size_t centre = (i + j - 1) / 2;
                for (size_t k = i; k < j; ++k) {
                    const double width = static_cast<double>(j - i);
                    const double offCentre = std::abs(static_cast<double>(k) - static_cast<double>(centre));
                    ranked.push_back({&row[k], (row[k].out.won ? 1e6 : 0.0) + (won ? 1e5 : 0.0) + width * 100 -
                                                   offCentre * 10 + row[k].out.progress * 1e-3});
                }
                i = j;
            }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const Ranked& a, const Ranked& b) { return a.score > b.score; });
        // Keep alternatives that differ: the next best of one span adds little after its centre.
        for (const Ranked& r : ranked) {
            if (node.next.size() >= QUEUE_LIMIT)
                break;
            const bool near = std::any_of(node.next.begin(), node.next.end(), [&](const Node& n) {
                const Press& p = n.presses.back();
                return p.frame == r.tried->press.frame && p.hold == r.tried->press.hold &&
                       std::abs(p.to - r.tried->press.to) < 0.15f;
            });
            if (near && !r.tried->out.won)
                continue;
            Node child;
            child.presses = node.presses;
            child.presses.push_back(r.tried->press);
            child.out = r.tried->out;
            node.next.push_back(std::move(child));
        }
        if (!node.next.empty() || course.runs >= budget)
            return;
    }
}

/// A winning schedule, found depth first with backtracking; empty when none was found within `budget` runs.
std::optional<std::vector<Press>> Search(Course& course, const Outcome& root, int budget) {
    std::vector<Node> path(1);
    path[0].out = root;
    while (!path.empty()) {
        Node& top = path.back();
        if (top.out.won)
            return top.presses;
        if (course.runs >= budget)
            return std::nullopt;
        if (!top.expanded)
            Expand(course, top, budget);
        if (top.next.empty()) {
            path.pop_back();
            continue;
        }
        Node child = std::move(top.next.front());
        top.next.pop_front();
        path.push_back(std::move(child));
    }
    return std::nullopt;
}

/// Lands each press after the first where the gauge has flowed to since the release before it, so that a press
/// moved or dragged elsewhere leaves the next one starting from the gauge's real place.
void Reflow(std::vector<Press>& presses) {
    for (size_t i = 1; i < presses.size(); ++i) {
        const double flowed = static_cast<double>(presses[i].frame - presses[i - 1].Release()) / FPS;
        presses[i].from = std::min(1.0f, presses[i - 1].to + static_cast<float>(flowed) / MenuGame::GAUGE_SECONDS);
        if (presses[i].screen)
            presses[i].to = presses[i].from;
    }
}

/// The schedule with the presses in `moved` shifted by `frames`, or nothing when they would overlap or come
/// before the run starts.
std::optional<std::vector<Press>> Shifted(const Course& course, const std::vector<Press>& presses,
                                          const std::vector<size_t>& moved, long long frames) {
    std::vector<Press> out = presses;
    for (size_t i : moved) {
        out[i].frame += frames;
        out[i].from = std::clamp(out[i].from + static_cast<float>(frames / FPS) / MenuGame::GAUGE_SECONDS, 0.0f, 1.0f);
        if (out[i].screen)
            out[i].to = out[i].from;
    }
    Reflow(out);
    long long earliest = StartOf(course.level).frame + GAP_FRAMES;
    for (const Press& p : out) {
        if (p.frame < earliest)
            return std::nullopt;
        earliest = p.Release() + GAP_FRAMES;
    }
    return out;
}

/// Seconds over which the presses in `moved` can be shifted together, earlier and later, while the script wins.
double WindowOf(Course& course, const std::vector<Press>& presses, const std::vector<size_t>& moved) {
    int reach[2] = {0, 0};
    for (int side = 0; side < 2; ++side)
        for (int k = 1; k <= WINDOW_STEPS; ++k) {
            const long long frames = (side == 0 ? -1 : 1) * static_cast<long long>(k) * WINDOW_STEP;
            const auto shifted = Shifted(course, presses, moved, frames);
            if (!shifted || !Run(course, *shifted).won)
                break;
            reach[side] = k * WINDOW_STEP;
        }
    return (reach[0] + reach[1]) / FPS;
}

std::string LevelName(int level) {
    return "Level" + std::to_string(level);
}

fs::path ReportFile(const fs::path& dir, int level) {
    return dir / (LevelName(level) + ".report.json");
}

/// Validates one course and writes its script and its report.
Engine::Json ValidateCourse(const Options& o, int level, const std::string& name, const fs::path& dataDir) {
    const auto started = std::chrono::steady_clock::now();
    Course course;
    course.level = level;
    course.name = name;
    course.contentDir = o.contentDir;
    course.dataDir = dataDir;
    const fs::path outDir(o.outDir);
    const fs::path scriptFile = outDir / (LevelName(level) + ".json");

    Engine::Json report{{"level", level}, {"course", name}, {"won", false}};
    const Outcome root = Run(course, std::vector<Press>{});
    if (root.failed || !root.playFrame || !course.line.known) {
        report["error"] = root.failed ? "the course does not run" : "the run never reached the time gauge";
        report["noInput"] = "failed";
        report["noInputLoses"] = false;
    } else {
        report["noInput"] = root.won ? "wins" : root.lost ? "loses" : "stuck";
        report["noInputLoses"] = root.lost;
        if (const auto found = Search(course, root, o.budget)) {
            const Outcome win = Run(course, *found);
            const Script script = BuildScript(course.level, *found, course.line, win.endFrame + WIN_TAIL);
            std::error_code ec;
            fs::create_directories(outDir, ec);
            std::string error;
            if (!StateDump::WriteJson(script.ToJson(), scriptFile.string(), error)) {
                report["error"] = error;
            } else {
                // The file itself, read back as --script reads it, has to reach the Win screen.
                const Outcome replay = Run(course, nullptr, scriptFile.string());
                report["won"] = replay.won;
                report["script"] = scriptFile.string();
                if (!replay.won)
                    report["error"] = "the written script does not win when replayed";
            }
            Engine::Json windows = Engine::Json::array();
            double narrowest = 1e9;
            for (size_t i = 0; i < found->size(); ++i) {
                const double w = WindowOf(course, *found, {i});
                windows.push_back(w);
                narrowest = std::min(narrowest, w);
            }
            std::vector<size_t> all(found->size());
            for (size_t i = 0; i < all.size(); ++i)
                all[i] = i;
            report["presses"] = found->size();
            report["pressWindows"] = windows;
            report["window"] = found->empty() ? 0.0 : narrowest;
            report["windowTogether"] = found->empty() ? 0.0 : WindowOf(course, *found, all);
            report["finishFrame"] = win.endFrame;
        } else {
            report["error"] = "no winning schedule within " + std::to_string(o.budget) + " runs";
        }
    }
    report["runs"] = course.runs;
    report["wallSeconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::string error;
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (!StateDump::WriteJson(report, ReportFile(outDir, level).string(), error))
        std::fprintf(stderr, "hourglass: %s\n", error.c_str());
    return report;
}

bool CourseNames(const Options& o, std::vector<std::string>& names, std::string& error) {
    const fs::path root =
        Engine::ContentRootPath(o.contentDir, fs::path(HD_SOURCE_DIR) / "content/Resources", Engine::ExecutablePath());
    Engine::Json doc;
    if (!Engine::ReadJsonFile((root / COURSE_LIST_SCENE).string(), doc, error))
        return false;
    const std::function<const Engine::Json*(const Engine::Json&)> find =
        [&](const Engine::Json& j) -> const Engine::Json* {
        if (j.is_object()) {
            if (auto it = j.find("maps3Upgrade"); it != j.end() && it->is_array())
                return &*it;
            for (const auto& [key, value] : j.items())
                if (const Engine::Json* found = find(value))
                    return found;
        } else if (j.is_array()) {
            for (const Engine::Json& value : j)
                if (const Engine::Json* found = find(value))
                    return found;
        }
        return nullptr;
    };
    const Engine::Json* list = find(doc);
    if (!list) {
        error = (root / COURSE_LIST_SCENE).string() + ": no maps3Upgrade list of courses";
        return false;
    }
    for (const Engine::Json& name : *list)
        names.push_back(name.is_string() ? name.get<std::string>() : std::string("?"));
    return true;
}

/// Starts this program again on a share of the courses; its pid, or -1.
pid_t SpawnWorker(const Options& o, const std::vector<int>& levels) {
    std::string list;
    for (int level : levels)
        list += (list.empty() ? "" : ",") + std::to_string(level);
    std::vector<std::string> args{Engine::ExecutablePath().string(),
                                  "--validate-levels",
                                  "--validate-worker",
                                  "--levels",
                                  list,
                                  "--out",
                                  o.outDir,
                                  "--budget",
                                  std::to_string(o.budget)};
    if (!o.contentDir.empty()) {
        args.push_back("--content");
        args.push_back(o.contentDir);
    }
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

std::string Seconds(const Engine::Json& report, const char* key) {
    if (!report.contains(key))
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", report[key].get<double>());
    return text;
}

void PrintTable(const std::vector<Engine::Json>& reports) {
    std::printf("%-5s %-22s %-4s %7s %8s %9s %-8s %5s  %s\n", "level", "course", "won", "presses", "window s",
                "together", "no input", "runs", "script / error");
    for (const Engine::Json& r : reports) {
        const std::string course = r.value("course", std::string("?"));
        const std::string detail =
            r.contains("error") ? r["error"].get<std::string>() : r.value("script", std::string());
        std::printf("%-5d %-22s %-4s %7s %8s %9s %-8s %5d  %s\n", r.value("level", 0), course.c_str(),
                    r.value("won", false) ? "yes" : "NO",
                    r.contains("presses") ? std::to_string(r["presses"].get<size_t>()).c_str() : "-",
                    Seconds(r, "window").c_str(), Seconds(r, "windowTogether").c_str(),
                    r.value("noInput", std::string("?")).c_str(), r.value("runs", 0), detail.c_str());
    }
}

} // namespace

bool ParseLevelList(const std::string& list, int count, std::vector<int>& levels, std::string& error) {
    levels.clear();
    const auto number = [](std::string_view text, int& value) {
        const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
        return r.ec == std::errc{} && r.ptr == text.data() + text.size();
    };
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string_view part(list.data() + start, end - start);
        const size_t dash = part.find('-');
        int a = 0, b = 0;
        const bool ok = dash == std::string_view::npos
                            ? number(part, a) && (b = a, true)
                            : number(part.substr(0, dash), a) && number(part.substr(dash + 1), b);
        if (!ok || a < 1 || b < a || b > count) {
            error = "--levels expects course numbers from 1 to " + std::to_string(count) +
                    ", such as 1-3 or 2,5, not '" + list + "'";
            return false;
        }
        for (int l = a; l <= b; ++l)
            if (std::find(levels.begin(), levels.end(), l) == levels.end())
                levels.push_back(l);
        start = end + 1;
    }
    return !levels.empty();
}

int ValidateLevels(const Options& o) {
    std::vector<std::string> names;
    std::string error;
    if (!CourseNames(o, names, error)) {
        std::fprintf(stderr, "hourglass: %s\n", error.c_str());
        return 2;
    }
    std::vector<int> levels;
    if (o.levels.empty()) {
        for (int i = 1; i <= static_cast<int>(names.size()); ++i)
            levels.push_back(i);
    } else if (!ParseLevelList(o.levels, static_cast<int>(names.size()), levels, error)) {
        std::fprintf(stderr, "hourglass: %s\n", error.c_str());
        return 2;
    }
    if (o.shard) {
        std::vector<int> share;
        for (size_t i = 0; i < levels.size(); ++i)
            if (static_cast<int>(i % static_cast<size_t>(o.shard->second)) == o.shard->first - 1)
                share.push_back(levels[i]);
        levels = std::move(share);
        if (levels.empty()) {
            std::printf("No course in share %d/%d.\n", o.shard->first, o.shard->second);
            return 0;
        }
    }
    const fs::path outDir(o.outDir);
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "hourglass: cannot make the folder %s: %s\n", o.outDir.c_str(), ec.message().c_str());
        return 2;
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t jobs = std::min(levels.size(), static_cast<size_t>(o.jobs ? *o.jobs : static_cast<int>(cores)));

    std::vector<Engine::Json> reports;
    if (jobs <= 1 || o.validateWorker) {
        const fs::path dataDir = fs::temp_directory_path() / ("hd-validate-" + std::to_string(::getpid()));
        for (int level : levels)
            reports.push_back(ValidateCourse(o, level, names[static_cast<size_t>(level - 1)], dataDir));
        fs::remove_all(dataDir, ec);
        if (o.validateWorker)
            return 0;
    } else {
        // Courses dealt out in turn, so that each worker gets a share of the long ones at the end of the list.
        std::vector<std::vector<int>> shares(jobs);
        for (size_t i = 0; i < levels.size(); ++i)
            shares[i % jobs].push_back(levels[i]);
        for (int level : levels)
            fs::remove(ReportFile(outDir, level), ec);
        std::vector<pid_t> workers;
        for (const std::vector<int>& share : shares)
            if (const pid_t pid = SpawnWorker(o, share); pid > 0)
                workers.push_back(pid);
        for (pid_t pid : workers) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
        for (int level : levels) {
            Engine::Json report;
            std::string readError;
            if (!Engine::ReadJsonFile(ReportFile(outDir, level).string(), report, readError))
                report = Engine::Json{{"level", level},
                                      {"course", names[static_cast<size_t>(level - 1)]},
                                      {"won", false},
                                      {"error", "its worker left no report"}};
            reports.push_back(std::move(report));
        }
    }

    bool allGood = true;
    Engine::Json courses = Engine::Json::array();
    for (const Engine::Json& r : reports) {
        allGood = allGood && r.value("won", false) && r.value("noInput", std::string()) != "wins";
        courses.push_back(r);
    }
    PrintTable(reports);
    const Engine::Json summary{{"courses", courses},
                               {"ok", allGood},
                               {"window", "seconds over which the hardest press of the winning script (with its drag "
                                          "and release) can move, earlier and later, while the script still wins"}};
    if (!StateDump::WriteJson(summary, (outDir / "report.json").string(), error)) {
        std::fprintf(stderr, "hourglass: %s\n", error.c_str());
        return 2;
    }
    std::printf("Report: %s\n", (outDir / "report.json").string().c_str());
    return allGood ? 0 : 1;
}

} // namespace Korvel
