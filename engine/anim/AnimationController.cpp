/*
 * Plays a ControllerGraph on an object. Each frame Animate adopts a changed graph, advances one
 * playing state or the two of a cross-fade, lets at most one transition fire, and then writes the
 * blended pose. The run-time state belongs to the private _graph, not to the public field: _values
 * runs parallel to its parameters and _bindings to its states. Sync rebuilds them together, and
 * parameter access and state queries go through it first, so an index is not used with the wrong
 * graph.
 */
#include "engine/anim/AnimationController.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Scene.h"

#include <cmath>

namespace Engine {

using Kind = ControllerGraph::ParameterKind;

ENGINE_REGISTER(AnimationController) {
    t.Field("graph", &AnimationController::graph).Field("speed", &AnimationController::speed);
}

namespace {

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Bool:
        return "bool";
    case Kind::Float:
        return "float";
    case Kind::Int:
        return "int";
    case Kind::Trigger:
        return "trigger";
    }
    return "?";
}

} // namespace

// Compares graph identity, not content. Holding _graph keeps the old graph alive, so a new one
// cannot turn up at the same address and be missed. _warned is left alone, so names already warned
// about stay silent with the next graph.
bool AnimationController::Sync() {
    if (graph.get() == _graph.get())
        return _graph != nullptr;
    _graph = graph;
    _fading = false;
    _fade = _fadeDuration = 0;
    _pose.Clear();
    _values.clear();
    _bindings.clear();
    if (!_graph)
        return false;
    // Same order as the graph's parameters, so one index serves both lists.
    for (const ControllerGraph::Parameter& p : _graph->parameters)
        _values.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    _bindings.assign(_graph->states.size(), -1);
    // _to needs no reset, as it is only read while _fading is set.
    _from = {};
    _from.state = _graph->entry;
    _entered = true;
    return true;
}

// Bindings are handles into _pose, so the two must be cleared together. AddToPose binds each state
// again when it next contributes.
void AnimationController::Rebind() {
    _pose.Clear();
    std::fill(_bindings.begin(), _bindings.end(), -1);
}

// Syncing first means that a value set right after assigning a graph lands in the new graph's
// values, instead of being wiped by the defaults on the next frame. A name that exists with
// another kind counts as missing.
int AnimationController::Parameter(std::string_view name, Kind kind) const {
    if (SyncConst()) {
        const int i = _graph->FindParameter(name);
        if (i >= 0 && _graph->parameters[static_cast<size_t>(i)].kind == kind)
            return i;
    }
    AnimationSystem::WarnOnce(_warned, name, [&] {
        return AnimationSystem::Describe(*this) + ": no " + KindName(kind) + " parameter '" + std::string(name) +
               "'; ignored";
    });
    return -1;
}

bool AnimationController::HasParameter(std::string_view name, Kind kind) const {
    if (!SyncConst())
        return false;
    const int i = _graph->FindParameter(name);
    return i >= 0 && _graph->parameters[static_cast<size_t>(i)].kind == kind;
}

// Reads the public field rather than _graph, so a check neither adopts a graph nor resets
// playback. An empty path means the owner itself and needs no lookup.
bool AnimationController::CheckClipTargets(std::string& error) const {
    if (!graph)
        return true;
    for (const ControllerGraph::State& state : graph->states) {
        if (!state.clip)
            continue;
        const std::vector<AnimationClip::Curve>& curves = state.clip->curves;
        for (size_t k = 0; k < curves.size(); ++k) {
            if (curves[k].path.empty() || Owner()->FindPath(curves[k].path))
                continue;
            error = state.clip->Path() + ".json: /curves/" + std::to_string(k) + "/path: no object '" + curves[k].path +
                    "' under '" + Owner()->Name() + "'";
            return false;
        }
    }
    return true;
}

void AnimationController::SetBool(std::string_view name, bool value) {
    if (const int i = Parameter(name, Kind::Bool); i >= 0)
        _values[static_cast<size_t>(i)].flag = value;
}

bool AnimationController::GetBool(std::string_view name) const {
    const int i = Parameter(name, Kind::Bool);
    return i >= 0 && _values[static_cast<size_t>(i)].flag;
}

void AnimationController::SetFloat(std::string_view name, float value) {
    if (const int i = Parameter(name, Kind::Float); i >= 0)
        _values[static_cast<size_t>(i)].number = value;
}

float AnimationController::GetFloat(std::string_view name) const {
    const int i = Parameter(name, Kind::Float);
    return i >= 0 ? _values[static_cast<size_t>(i)].number : 0.0f;
}

void AnimationController::SetInteger(std::string_view name, int value) {
    if (const int i = Parameter(name, Kind::Int); i >= 0)
        _values[static_cast<size_t>(i)].integer = value;
}

int AnimationController::GetInteger(std::string_view name) const {
    const int i = Parameter(name, Kind::Int);
    return i >= 0 ? _values[static_cast<size_t>(i)].integer : 0;
}

// Triggers share the flag slot with bools. The kind check in Parameter keeps SetBool from reaching
// one.
void AnimationController::SetTrigger(std::string_view name) {
    if (const int i = Parameter(name, Kind::Trigger); i >= 0)
        _values[static_cast<size_t>(i)].flag = true;
}

void AnimationController::ResetTrigger(std::string_view name) {
    if (const int i = Parameter(name, Kind::Trigger); i >= 0)
        _values[static_cast<size_t>(i)].flag = false;
}

bool AnimationController::GetTrigger(std::string_view name) const {
    const int i = Parameter(name, Kind::Trigger);
    return i >= 0 && _values[static_cast<size_t>(i)].flag;
}

// During a cross-fade the destination already counts as current. Otherwise _from holds a real
// state, because SNAPSHOT only occurs while fading. The view refers to the name inside the graph,
// so copy it if it must outlive that graph.
std::string_view AnimationController::CurrentState() const {
    if (!SyncConst())
        return {};
    return _graph->states[static_cast<size_t>(_fading ? _to.state : _from.state)].name;
}

float AnimationController::NormalizedTime() const {
    if (!SyncConst())
        return 0;
    return static_cast<float>(Normalized(_fading ? _to : _from));
}

// Time is not wrapped here: 3 seconds into a 2 second clip gives 1.5, halfway through the second
// pass. A snapshot has no time and gives 0.
double AnimationController::Normalized(const Playing& playing) const {
    if (playing.state < 0)
        return 0;
    const auto& clip = _graph->states[static_cast<size_t>(playing.state)].clip;
    return playing.playback.time / (clip ? static_cast<double>(clip->length) : 1.0);
}

// Returns false when playback was stopped by an event call, and Animate then drops the rest of the
// frame. A snapshot is frozen, so it has nothing to advance.
bool AnimationController::Advance(Playing& playing, double delta) {
    if (playing.state < 0)
        return true;
    // Held for the call: an event handler may replace the graph field, which would free this one.
    const std::shared_ptr<const ControllerGraph> keep = _graph;
    const ControllerGraph::State& state = keep->states[static_cast<size_t>(playing.state)];
    double rate = state.speed;
    // A negative index means no speed parameter. With state speed 2 and a parameter value of 0.5
    // the state runs at rate 1.
    if (state.speedParameter >= 0)
        rate *= _values[static_cast<size_t>(state.speedParameter)].number;
    // Must be taken before the time moves, since ExitReached compares the two to find what this
    // frame passed.
    playing.before = Normalized(playing);
    // A state without a clip only keeps time, so exit times still work in it. It has no events to
    // call.
    if (!state.clip) {
        playing.playback.time += delta * rate;
        return true;
    }
    return playing.playback.Advance(*state.clip, delta * rate, state.loop, [&](const AnimationClip::Event& e) {
        return AnimationSystem::SendEvent(*this, e, _warned);
    });
}

bool AnimationController::ExitReached(const ControllerGraph::Transition& t, const Playing& playing) const {
    if (!t.hasExitTime)
        return true;
    const double e = t.exitTime, now = Normalized(playing);
    if (now < e)
        return false;
    // Here the exit stays open once reached. Otherwise it opens in each pass: with exit time 0.9,
    // a frame from 0.8 to 1.1 ends outside the window, but floor(0.2) = 0 is above floor(-0.1) =
    // -1, so it counts. A next frame from 1.1 to 1.2 does not, and the exit waits for 1.9.
    if (e >= 1 || !_graph->states[static_cast<size_t>(playing.state)].loop)
        return true;
    // A looping state offers the exit from that point of every pass, and a long frame that skips the window still
    // counts as passing it.
    return now - std::floor(now) >= e || std::floor(now - e) > std::floor(playing.before - e);
}

// Conditions are joined by "and", so a transition without any holds at once and is left to its
// exit time. Nothing is consumed here; a trigger is cleared only if the transition really fires.
bool AnimationController::ConditionsHold(const ControllerGraph::Transition& t) const {
    using C = ControllerGraph::Comparison;
    for (const ControllerGraph::Condition& c : t.conditions) {
        const Value& v = _values[static_cast<size_t>(c.parameter)];
        bool holds = false;
        switch (_graph->parameters[static_cast<size_t>(c.parameter)].kind) {
        case Kind::Trigger:
            holds = v.flag;
            break;
        case Kind::Bool:
            holds = v.flag == c.flag;
            break;
        case Kind::Float:
            // Floats know only greater and less: any other comparison is taken as less. A value
            // equal to the threshold satisfies neither.
            holds = c.comparison == C::Greater ? v.number > c.number : v.number < c.number;
            break;
        case Kind::Int:
            holds = c.comparison == C::Equals      ? v.integer == c.integer
                    : c.comparison == C::NotEquals ? v.integer != c.integer
                    : c.comparison == C::Greater   ? v.integer > c.integer
                                                   : v.integer < c.integer;
            break;
        }
        if (!holds)
            return false;
    }
    return true;
}

// Clears just the triggers this transition names, so others that are set stay pending for later
// frames.
void AnimationController::Fire(const ControllerGraph::Transition& t) {
    for (const ControllerGraph::Condition& c : t.conditions)
        if (_graph->parameters[static_cast<size_t>(c.parameter)].kind == Kind::Trigger)
            _values[static_cast<size_t>(c.parameter)].flag = false;
    Playing entered;
    entered.state = t.to;
    // A cut replaces the source directly and also ends a running fade. Since only positive
    // durations go further, Animate can divide by _fadeDuration.
    if (t.duration <= 0) {
        _from = entered;
        _fading = false;
        return;
    }
    // Only two states are tracked, so a fade interrupted by another is frozen into one snapshot
    // that becomes the new source. This must happen before Animate begins the next pose, while
    // _pose still has the blend reached so far.
    if (_fading) {
        _pose.TakeSnapshot();
        _from = {};
        _from.state = SNAPSHOT;
    }
    _to = entered;
    _fading = true;
    _fade = 0;
    _fadeDuration = t.duration;
}

// The order matters: events run first, so a trigger set by a handler can fire a transition in the
// same frame, and the pose comes last, so it already shows the result of that transition.
void AnimationController::Animate(float deltaTime) {
    if (!Sync())
        return;
    // A zero step shows the entry state at its very start, whatever the length of the first frame.
    const double delta = _entered ? 0.0 : static_cast<double>(deltaTime) * speed;
    _entered = false;
    if (!Advance(_from, delta))
        return;
    if (_fading) {
        if (!Advance(_to, delta))
            return;
        // The absolute value lets a fade finish when `speed` is negative. The states' own speeds
        // do not affect it.
        _fade += std::fabs(delta);
        if (_fade >= _fadeDuration) {
            // The destination carries on from the time it has reached, so the end of the fade does
            // not restart its clip.
            _from = _to;
            _fading = false;
        }
    }

    const Playing& current = _fading ? _to : _from;
    const ControllerGraph::Transition* chosen = nullptr;
    // The first match in file order wins. A transition into the current state needs toSelf;
    // without that test, a condition that stays true would restart the state every frame.
    for (const ControllerGraph::Transition& t : _graph->transitions)
        if (t.from == ControllerGraph::ANY_STATE && (t.to != current.state || t.toSelf) && ConditionsHold(t) &&
            ExitReached(t, current)) {
            chosen = &t;
            break;
        }
    // The state's own transitions wait until the fade is over, so only those from any state can
    // interrupt it.
    if (!chosen && !_fading)
        for (const ControllerGraph::Transition& t : _graph->transitions)
            if (t.from == current.state && ConditionsHold(t) && ExitReached(t, current)) {
                chosen = &t;
                break;
            }
    if (chosen)
        Fire(*chosen);

    _pose.Begin();
    if (_fading) {
        // Right after Fire the fade is at 0, so the source still has full weight. After 0.05
        // seconds of a 0.25 second fade, w is 0.2 and the source keeps 0.8.
        const float w = static_cast<float>(std::min(_fade / _fadeDuration, 1.0));
        if (_from.state == SNAPSHOT)
            _pose.AddSnapshot(1.0f - w);
        else
            AddToPose(_from, 1.0f - w);
        AddToPose(_to, w);
    } else {
        AddToPose(_from, 1.0f);
    }
    _pose.Apply();
}

void AnimationController::AddToPose(const Playing& playing, float weight) {
    if (playing.state < 0)
        return;
    const ControllerGraph::State& state = _graph->states[static_cast<size_t>(playing.state)];
    if (!state.clip)
        return;
    // A reference, so that the result of Bind is kept and the paths are resolved once per state,
    // until Sync or Rebind resets it.
    int& binding = _bindings[static_cast<size_t>(playing.state)];
    if (binding < 0)
        binding = _pose.Bind(*Owner(), *state.clip, AnimationSystem::Describe(*this));
    _pose.Add(binding, ClipPlayback::PointAt(*state.clip, playing.playback.time, state.loop), weight);
}

void AnimationController::OnEnable() {
    GetScene().System<AnimationSystem>().Add(*this);
}

void AnimationController::OnDisable() {
    // The lookup can come back empty, in which case there is no list to leave.
    if (auto* system = GetScene().FindSystem<AnimationSystem>())
        system->Remove(*this);
}

// Reads _values by index instead of through the getters, so dumping logs no parameter warnings.
// Without a graph only a null state is written.
void AnimationController::DumpState(Json& out) const {
    if (!SyncConst()) {
        out["state"] = nullptr;
        return;
    }
    out["state"] = std::string(CurrentState());
    out["normalizedTime"] = NormalizedTime();
    out["fading"] = _fading;
    Json params = Json::object();
    for (size_t i = 0; i < _graph->parameters.size(); ++i) {
        const ControllerGraph::Parameter& p = _graph->parameters[i];
        const Value& v = _values[i];
        switch (p.kind) {
        case Kind::Bool:
        case Kind::Trigger:
            params[p.name] = v.flag;
            break;
        case Kind::Float:
            params[p.name] = v.number;
            break;
        case Kind::Int:
            params[p.name] = v.integer;
            break;
        }
    }
    out["parameters"] = std::move(params);
}

} // namespace Engine
