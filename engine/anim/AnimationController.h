#pragma once

#include "engine/anim/AnimationPose.h"
#include "engine/anim/ClipPlayback.h"
#include "engine/anim/ControllerGraph.h"
#include "engine/core/Behaviour.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// Animates a character through a state graph (ControllerGraph) driven by named parameters: the game sets bools,
/// floats, integers and triggers ("Start", "Run", "Victory"...), the graph's transitions pick the state, and the
/// state's clip poses the character's bones, addressed by path below this object as in a clip player.
///
/// Each frame, in the AnimationSystem's Animate phase (after the per-frame hooks and the waits, before the
/// end-of-frame hooks; Scene.h), at game time × `speed`:
///   1. the playing states advance (each also at its own speed × its speed parameter) and call their clips' events
///      on this object's behaviours, as a clip player does (the controller's first frame shows the entry state's
///      start); a cross-fade that has run its duration ends;
///   2. one transition may fire: while a cross-fade runs only those from any state, otherwise those from any state
///      first, then the current state's, each list in file order. A transition fires when all its conditions hold
///      and, with an exit time, once the state's normalised time (time / clip length; a state without a clip
///      counts as 1 s long) has reached it: in a looping state with an exit time below 1, from that point of every
///      pass. Firing consumes the triggers its conditions name; triggers stay set until a transition consumes them;
///   3. the pose is written: the current state's clip, or during a cross-fade the linear blend of the source and
///      the destination by the elapsed share of the fade (a fade interrupted by another starts from the blend it
///      had reached).
/// A disabled controller neither advances nor poses; its parameters can still be set. Parameters that the graph
/// does not have (or has with another kind) are ignored, with one warning per name for each controller.
class AnimationController : public Behaviour {
    ENGINE_COMPONENT(AnimationController, Behaviour)
public:
    AssetRef<ControllerGraph> graph; ///< changing it starts over: default parameter values, the entry state
    float speed = 1;                 ///< playback speed: multiplies the game time of every state and cross-fade

    /// Parameter values by name. A name the graph does not have with that kind is ignored (getters give false or 0)
    /// with one warning per name.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    /// Sets a trigger; it stays set until a transition that names it fires.
    void SetTrigger(std::string_view name);
    /// Clears a trigger that no transition consumed.
    void ResetTrigger(std::string_view name);
    /// Whether the trigger is still set (not yet consumed).
    bool GetTrigger(std::string_view name) const;
    /// Whether the graph has a parameter `name` of `kind`; never warns.
    bool HasParameter(std::string_view name, ControllerGraph::ParameterKind kind) const;
    /// Checks, without logging, that every curve of every clip of the graph animates an object under this
    /// controller's object; false with `error` reading "CLIPFILE: /curves/K/path: no object 'PATH' under
    /// 'OBJECT'" for the first one that does not. True with no graph.
    bool CheckClipTargets(std::string& error) const;

    /// The state playing at full weight, or the one being faded to; empty before the graph is known.
    std::string_view CurrentState() const;
    /// True while a cross-fade runs.
    bool IsInTransition() const { return _fading; }
    /// The normalised time of CurrentState (1 is one play-through).
    float NormalizedTime() const;
    /// Resolves the curves' bone paths again (after the skeleton below changed).
    void Rebind();

    /// Adds the current state, its normalised time, whether it is fading and every parameter's value.
    void DumpState(Json& out) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    struct Value {
        float number = 0;
        int integer = 0;
        bool flag = false;
    };
    struct Playing {
        int state = 0;
        ClipPlayback playback;
        double before = 0; ///< normalised time before this frame's advance
    };
    static constexpr int SNAPSHOT = -2; ///< a fade's source that is the frozen blend of an interrupted fade

    void Animate(float deltaTime);
    /// Adopts `graph` when it changed: default parameter values, the entry state. False without a graph.
    bool Sync();
    bool SyncConst() const { return const_cast<AnimationController*>(this)->Sync(); }
    /// Index of the parameter, or -1 with a warning the first time for that name.
    int Parameter(std::string_view name, ControllerGraph::ParameterKind kind) const;
    bool Advance(Playing& playing, double delta);
    double Normalized(const Playing& playing) const;
    bool ExitReached(const ControllerGraph::Transition& t, const Playing& playing) const;
    bool ConditionsHold(const ControllerGraph::Transition& t) const;
    void Fire(const ControllerGraph::Transition& t);
    void AddToPose(const Playing& playing, float weight);

    std::shared_ptr<const ControllerGraph> _graph; ///< the graph the run-time state below belongs to
    std::vector<Value> _values;
    Playing _from; ///< the current state, or a cross-fade's source
    Playing _to;   ///< a cross-fade's destination
    bool _fading = false;
    bool _entered = false; ///< the entry state was just entered: the first frame shows its start
    double _fade = 0, _fadeDuration = 0;
    std::vector<int> _bindings; ///< per state, -1 until bound
    AnimationPose _pose;
    mutable std::vector<std::string> _warned;
};

} // namespace Engine
