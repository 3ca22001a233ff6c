/*
 * Reads scripts of timed input steps from JSON, replays them against a running scene, and records
 * live input back into the same format. Parse turns each JSON object into one ScriptStep, and
 * ToJson does the reverse with the same name table, so a recording can be loaded again. The player
 * keeps a cursor into the step list and the last pointer position; before a frame it runs the due
 * steps in list order, feeding the host's input queue, scene or file callbacks. Pointer positions
 * are stored as fractions of the screen and become pixels only during replay.
 */
#include "app/Script.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/input/InputQueue.h"
#include "engine/input/Key.h"
#include "engine/ui/UiRect.h"

#include <cmath>
#include <fstream>

namespace Korvel {
namespace {

using Action = ScriptStep::Action;

struct ActionName {
    const char* name;
    Action action;
};
// Both directions use this table: Parse looks up a step's key here and NameOf finds the key for an
// action. An action without a row could not be loaded, and would be written as "?", which Parse
// rejects as an unknown key.
constexpr ActionName ACTIONS[] = {{"tap", Action::Tap},
                                  {"press", Action::Press},
                                  {"release", Action::Release},
                                  {"pointer_down", Action::PointerDown},
                                  {"drag", Action::Drag},
                                  {"pointer_up", Action::PointerUp},
                                  {"key", Action::Key},
                                  {"pause", Action::Pause},
                                  {"resume", Action::Resume},
                                  {"dump", Action::Dump},
                                  {"screenshot", Action::Screenshot},
                                  {"call", Action::Call},
                                  {"quit", Action::Quit}};

const char* NameOf(Action a) {
    for (const ActionName& n : ACTIONS)
        if (n.action == a)
            return n.name;
    return "?";
}

// These three actions carry a point instead of a target, which decides how Parse reads their
// value.
bool IsPointer(Action a) {
    return a == Action::PointerDown || a == Action::Drag || a == Action::PointerUp;
}

/// The centre of a UI object on the screen, in pixels.
std::optional<Engine::Vec2> ScreenCentre(const Engine::SceneObject& object) {
    const auto* rect = object.GetComponent<Engine::UiRect>();
    // Without a placement there is no position on the screen to aim at; the caller turns the empty
    // result into a script error.
    if (!rect || !rect->Placement())
        return std::nullopt;
    Engine::Vec3 sum;
    for (const Engine::Vec3& c : rect->Corners())
        sum += c;
    // The mean of the four corners is the centre even if the rectangle is rotated, where the
    // middle of one edge or a single corner plus half the size would not be.
    return Engine::Vec2{sum.x / 4, sum.y / 4};
}

} // namespace

Engine::Json ScriptStep::ToJson() const {
    Engine::Json j;
    if (frame)
        j["frame"] = *frame;
    else if (time)
        j["time"] = *time;
    const char* name = NameOf(action);
    switch (action) {
    case Action::Tap:
    case Action::Press:
    case Action::Key:
    case Action::Dump:
    case Action::Screenshot:
        j[name] = target;
        break;
    case Action::PointerDown:
    case Action::Drag:
    case Action::PointerUp:
        j[name] = Engine::Json::array({point.x, point.y});
        break;
    case Action::Call:
        // The argument is left out when null, so a call without one reads back just as it was.
        j[name] = {{"object", target}, {"method", method}};
        if (!argument.is_null())
            j[name]["argument"] = argument;
        break;
    default:
        // Actions with nothing to say beyond their name are written as true, the only value Parse
        // takes for them.
        j[name] = true;
        break;
    }
    return j;
}

Engine::Json Script::ToJson() const {
    Engine::Json steps_ = Engine::Json::array();
    for (const ScriptStep& s : steps)
        steps_.push_back(s.ToJson());
    return Engine::Json{{"steps", std::move(steps_)}};
}

// The && stops at a file that cannot be read, leaving the reader's error in place and the caller's
// script untouched.
bool Script::Load(const std::string& file, Script& script, std::string& error) {
    Engine::Json doc;
    return Engine::ReadJsonFile(file, doc, error) && Parse(doc, file, script, error);
}

// Steps are gathered in a local script that replaces the caller's only once all of them have
// passed, so a failure leaves `script` as it was. Messages give the step's index from 0, as in
// "/steps/0" for the first.
bool Script::Parse(const Engine::Json& doc, const std::string& file, Script& script, std::string& error) {
    if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
        error = file + ": a script is {\"steps\": [...]}";
        return false;
    }
    Script parsed;
    const Engine::Json& steps = doc["steps"];
    for (size_t i = 0; i < steps.size(); ++i) {
        const Engine::Json& s = steps[i];
        const std::string at = file + ": /steps/" + std::to_string(i) + ": ";
        if (!s.is_object()) {
            error = at + "a step is an object";
            return false;
        }
        ScriptStep step;
        // Counts action keys, because a second one overwrites the fields set by the first.
        // {"frame": 3, "tap": "A", "key": "B"} gets through the loop with a count of 2 and is
        // refused by the check after it.
        int actions = 0;
        for (const auto& [key, value] : s.items()) {
            if (key == "frame") {
                if (!value.is_number_integer() || value.get<long long>() < 1) {
                    error = at + "\"frame\" is a frame number from 1";
                    return false;
                }
                step.frame = value.get<long long>();
                continue;
            }
            if (key == "time") {
                if (!value.is_number() || value.get<double>() < 0) {
                    error = at + "\"time\" is seconds of game time, 0 or more";
                    return false;
                }
                step.time = value.get<double>();
                continue;
            }
            const ActionName* found = nullptr;
            for (const ActionName& n : ACTIONS)
                if (key == n.name)
                    found = &n;
            if (!found) {
                error = at + "unknown key '" + key + "'";
                return false;
            }
            ++actions;
            step.action = found->action;
            if (IsPointer(step.action)) {
                if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
                    error = at + "\"" + key + "\" takes [x, y] as fractions of the screen";
                    return false;
                }
                step.point = {value[0].get<float>(), value[1].get<float>()};
            } else if (step.action == Action::Call) {
                // Captured by a name of its own: the browser build's compiler cannot capture a structured binding.
                const auto text = [&call = value](const char* member) {
                    // The order matters: the member must exist before it is indexed on a const
                    // value, and must be a string before it is read as one.
                    return call.contains(member) && call[member].is_string() &&
                           !call[member].get<std::string>().empty();
                };
                bool known = value.is_object();
                if (known)
                    for (const auto& [member, unused] : value.items())
                        known = known && (member == "object" || member == "method" || member == "argument");
                // `known` is tested first so that the lambda never indexes a value that is not an
                // object.
                if (!known || !text("object") || !text("method")) {
                    error = at + "\"call\" takes {\"object\": path, \"method\": name} and may add \"argument\"";
                    return false;
                }
                step.target = value["object"].get<std::string>();
                step.method = value["method"].get<std::string>();
                if (value.contains("argument"))
                    step.argument = value["argument"];
            } else if (step.action == Action::Tap || step.action == Action::Press || step.action == Action::Key ||
                       step.action == Action::Dump || step.action == Action::Screenshot) {
                if (!value.is_string() || value.get<std::string>().empty()) {
                    error = at + "\"" + key + "\" takes a " +
                            (step.action == Action::Key                                         ? "key name"
                             : step.action == Action::Dump || step.action == Action::Screenshot ? "file"
                                                                                                : "object path");
                    return false;
                }
                step.target = value.get<std::string>();
                // Key names are resolved at load time too, so a misspelt one stops the script
                // before it starts rather than halfway through a replay.
                if (step.action == Action::Key && Engine::KeyFromName(step.target) == Engine::Key::None) {
                    error = at + "unknown key '" + step.target + "'";
                    return false;
                }
            } else if (value != true) {
                error = at + "\"" + key + "\" takes true";
                return false;
            }
        }
        // Exactly one of frame and time must be set: with neither the step would never have a
        // moment to run, and with both Due would look at the frame alone.
        if (actions != 1 || (!step.frame && !step.time) || (step.frame && step.time)) {
            error = at + "a step has one \"frame\" or \"time\" and exactly one action";
            return false;
        }
        parsed.steps.push_back(std::move(step));
    }
    script = std::move(parsed);
    return true;
}

bool ScriptPlayer::Due(const ScriptStep& step, const Engine::Scene& scene) const {
    const Engine::Time& t = scene.GetTime();
    // FrameCount() + 1 is the number of the frame about to run, so a step for frame 1 is due while
    // the count is still 0. Using >= keeps a step due if its frame has already passed.
    if (step.frame)
        return t.FrameCount() + 1 >= *step.frame;
    // The small margin absorbs rounding in the clock: ten additions of 0.1 give
    // 0.9999999999999999, which must still count as 1.
    return t.PreciseSeconds() + 1e-9 >= *step.time;
}

// Must be called before the frame is advanced, as Due reckons with the coming frame. Only the step
// at the cursor is tested, so a later step waits for those ahead of it: with frames 5 and 3 in
// that order, both run before frame 5. Finished is returned by the same call that runs the last
// step, and at once for an empty script.
ScriptPlayer::Status ScriptPlayer::BeforeFrame(ScriptHost& host, std::string& error) {
    while (_next < _script.steps.size() && Due(_script.steps[_next], host.scene)) {
        // The cursor moves on before the step runs, so a failed step is not repeated; Run relies
        // on this when it names the step as _next - 1.
        const ScriptStep& step = _script.steps[_next++];
        if (step.action == Action::Quit)
            return Status::Quit;
        if (!Run(step, host, error))
            return Status::Failed;
    }
    return _next < _script.steps.size() ? Status::Running : Status::Finished;
}

bool ScriptPlayer::Run(const ScriptStep& step, ScriptHost& host, std::string& error) {
    // On a 1920 by 1080 screen, {0.5, 0.25} becomes (960, 270).
    const auto toPixels = [&](Engine::Vec2 f) {
        return Engine::Vec2{f.x * static_cast<float>(host.screenWidth), f.y * static_cast<float>(host.screenHeight)};
    };
    const std::string where = "script step " + std::to_string(_next - 1) + " (" + NameOf(step.action) + "): ";
    switch (step.action) {
    case Action::Tap:
    case Action::Press: {
        const Engine::SceneObject* object = host.scene.Find(step.target);
        if (!object) {
            error = where + "there is no object '" + step.target + "'";
            return false;
        }
        const auto centre = ScreenCentre(*object);
        if (!centre) {
            error = where + "'" + step.target + "' is not a UI element on a canvas";
            return false;
        }
        // Remembered so that a later release, which has no position of its own, lifts the pointer
        // where the last press or drag left it.
        _pointer = *centre;
        host.input.PointerDown(0, _pointer);
        // A tap queues down and up together ahead of the same frame; a press leaves the pointer
        // down until a later step lifts it.
        if (step.action == Action::Tap)
            host.input.PointerUp(0, _pointer);
        return true;
    }
    case Action::Release:
        host.input.PointerUp(0, _pointer);
        return true;
    case Action::PointerDown:
        _pointer = toPixels(step.point);
        host.input.PointerDown(0, _pointer);
        return true;
    case Action::Drag:
        _pointer = toPixels(step.point);
        host.input.PointerMove(0, _pointer);
        return true;
    case Action::PointerUp:
        _pointer = toPixels(step.point);
        host.input.PointerUp(0, _pointer);
        return true;
    case Action::Key: {
        const Engine::Key key = Engine::KeyFromName(step.target);
        host.input.KeyDown(key);
        host.input.KeyUp(key);
        return true;
    }
    case Action::Pause:
        host.scene.SetPaused(true);
        return true;
    case Action::Resume:
        host.scene.SetPaused(false);
        return true;
    case Action::Dump:
        // The callback fills in `error` itself, so this message has no step prefix.
        return host.dump(step.target, error);
    case Action::Screenshot:
        return host.screenshot(step.target, error);
    case Action::Call: {
        Engine::SceneObject* object = host.scene.Find(step.target);
        if (!object) {
            error = where + "there is no object '" + step.target + "'";
            return false;
        }
        // The first behaviour on the object whose type has the method gets the call, and the
        // search ends there even if the call fails. Components that are not behaviours are passed
        // over.
        for (const auto& component : object->Components()) {
            auto* behaviour = dynamic_cast<Engine::Behaviour*>(component.get());
            if (!behaviour || !behaviour->Type().FindMethod(step.method))
                continue;
            const Engine::CallResult result = behaviour->CallMethod(step.method, step.argument);
            if (!result)
                error = where + result.error;
            return static_cast<bool>(result);
        }
        error = where + "nothing on '" + step.target + "' has a method '" + step.method + "'";
        return false;
    }
    // BeforeFrame returns on a quit before reaching Run, so there is nothing to do here.
    case Action::Quit:
        return true;
    }
    return true;
}

// Steps are kept in the order of the calls, so frames should come in rising order: the player
// holds back a step until those before it have run. They count from 1, since Parse refuses less.
void InputRecorder::Add(long long frame, Action action, Engine::Vec2 point, std::string target) {
    ScriptStep s;
    s.frame = frame;
    s.action = action;
    s.point = point;
    s.target = std::move(target);
    _script.steps.push_back(std::move(s));
}

// Takes fractions rather than pixels, so a recording can be replayed on a screen of another size.
void InputRecorder::PointerDown(long long frame, Engine::Vec2 fraction) {
    Add(frame, Action::PointerDown, fraction);
}
void InputRecorder::PointerMove(long long frame, Engine::Vec2 fraction) {
    Add(frame, Action::Drag, fraction);
}
void InputRecorder::PointerUp(long long frame, Engine::Vec2 fraction) {
    Add(frame, Action::PointerUp, fraction);
}
// One step stands for the whole keystroke, as replay sends both key down and key up for it.
void InputRecorder::Key(long long frame, const std::string& name) {
    Add(frame, Action::Key, {}, name);
}
void InputRecorder::Pause(long long frame, bool paused) {
    Add(frame, paused ? Action::Pause : Action::Resume);
}
void InputRecorder::Quit(long long frame) {
    Add(frame, Action::Quit);
}

bool InputRecorder::Write(const std::string& file, std::string& error) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << _script.ToJson().dump(1) << "\n";
    // One check after writing also covers a file that could not be opened, because the stream
    // stays in its failed state.
    if (!out) {
        error = "cannot write the recorded script to " + file;
        return false;
    }
    return true;
}

} // namespace Korvel
