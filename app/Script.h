#pragma once

#include "engine/core/Json.h"
#include "engine/core/Math.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Scene;
class InputQueue;
} // namespace Engine

namespace Korvel {

/// One step of a scripted run: when it happens and what it does.
struct ScriptStep {
    enum class Action {
        Tap,
        Press,
        Release,
        PointerDown,
        Drag,
        PointerUp,
        Key,
        Pause,
        Resume,
        Dump,
        Screenshot,
        Call,
        Quit
    };
    std::optional<long long> frame; ///< before this frame runs (frames count from 1)
    std::optional<double> time;     ///< or before the first frame that starts at or after this game time
    Action action = Action::Quit;
    std::string target;    ///< object path (tap, press, call), key name (key) or file (dump, screenshot)
    Engine::Vec2 point;    ///< fractions of the screen, origin top left (pointer actions)
    std::string method;    ///< call: the registered method, on the first behaviour of the object that has it
    Engine::Json argument; ///< call: the method's argument, null for none
    Engine::Json ToJson() const;
};

/// A scripted run (JSON): {"steps": [{"frame": 30, "tap": "Game/Canvas/MenuHome/bPlay"}, {"time": 2.5,
/// "pointer_down": [0.5, 0.8]}, {"frame": 200, "quit": true}]}. Steps run in the order given; a step waits for its
/// frame or time. {"call": {"object": "ZOManager/RateManager", "method": "Show", "argument": true}} calls a method
/// that the object's behaviours register by name, as a button bound in a scene file would.
struct Script {
    std::vector<ScriptStep> steps;

    /// Reads and checks a script file; false with `error` naming the file and the step.
    static bool Load(const std::string& file, Script& script, std::string& error);
    static bool Parse(const Engine::Json& doc, const std::string& file, Script& script, std::string& error);
    Engine::Json ToJson() const;
};

/// What a script step needs from the running program.
struct ScriptHost {
    Engine::Scene& scene;
    Engine::InputQueue& input;
    int screenWidth;
    int screenHeight;
    std::function<bool(const std::string& file, std::string& error)> dump;
    std::function<bool(const std::string& file, std::string& error)> screenshot;
};

/// Plays a script into a running scene, one call before each frame.
class ScriptPlayer {
public:
    enum class Status { Running, Finished, Quit, Failed };
    explicit ScriptPlayer(Script script) : _script(std::move(script)) {}
    const std::vector<ScriptStep>& Steps() const { return _script.steps; }

    /// Runs the steps that are due before the next frame. Failed (with `error`) when a step's target does not
    /// exist or a file cannot be written; Quit at a quit step; Finished once every step has run.
    Status BeforeFrame(ScriptHost& host, std::string& error);

private:
    bool Due(const ScriptStep& step, const Engine::Scene& scene) const;
    bool Run(const ScriptStep& step, ScriptHost& host, std::string& error);

    Script _script;
    size_t _next = 0;
    Engine::Vec2 _pointer; ///< screen pixels of the scripted pointer
};

/// Writes the input that reaches the queue as script steps, so that --script replays the run.
class InputRecorder {
public:
    void PointerDown(long long frame, Engine::Vec2 fraction);
    void PointerMove(long long frame, Engine::Vec2 fraction);
    void PointerUp(long long frame, Engine::Vec2 fraction);
    void Key(long long frame, const std::string& name);
    void Pause(long long frame, bool paused);
    void Quit(long long frame);
    bool Write(const std::string& file, std::string& error) const;
    const Script& Recorded() const { return _script; }

private:
    void Add(long long frame, ScriptStep::Action action, Engine::Vec2 point = {}, std::string target = {});

    Script _script;
};

} // namespace Korvel
