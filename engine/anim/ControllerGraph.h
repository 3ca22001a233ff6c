#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/core/Asset.h"
#include "engine/core/Json.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// The state graph of an AnimationController: named parameters, states that play a clip, and the transitions
/// between them. Shared by every controller that uses it; the run-time values live in each controller.
///
/// File format (JSON, resource kind "controller"):
///   {"parameters": [{"name": "Start", "type": "trigger"},
///                   {"name": "Run", "type": "float" | "int" | "bool", "default": 1.0 (optional; 0 or false)}],
///    "entry": "Idle" (optional; the first state otherwise),
///    "states": [{"name": "Idle", "clip": "Anim/HeroIdle" (a resource path of kind "animation"; optional),
///                "speed": 1 (optional), "speedParameter": "Run" (optional: a float parameter that multiplies it),
///                "loop": true (optional, true unless given)}],
///    "transitions": [{"from": "Idle" or "*" (any state), "to": "Run",
///                     "conditions": [{"parameter": "Start"} (a trigger: it is set),
///                                    {"parameter": "Swim", "equals": true} (a bool),
///                                    {"parameter": "Rand", "equals" | "notEquals" | "greater" | "less": 1} (an int),
///                                    {"parameter": "Run", "greater" | "less": 0.5} (a float)],
///                     "exitTime": 0.9 (optional: the source's normalised time from which it may fire),
///                     "duration": 0.25 (optional: seconds of cross-fade, 0 unless given),
///                     "toSelf": false (optional; from "*" only: may restart the state it leads to)}]}
/// A transition without exit time needs at least one condition.
class ControllerGraph : public Asset {
public:
    static constexpr const char* KIND = "controller";
    const char* Kind() const override { return KIND; }

    enum class ParameterKind { Bool, Float, Int, Trigger };
    struct Parameter {
        std::string name;
        ParameterKind kind = ParameterKind::Float;
        float defaultFloat = 0;
        int defaultInt = 0;
        bool defaultBool = false;
    };
    enum class Comparison { IsSet, Equals, NotEquals, Greater, Less };
    struct Condition {
        int parameter = 0; ///< index in `parameters`
        Comparison comparison = Comparison::IsSet;
        float number = 0; ///< float threshold
        int integer = 0;  ///< int threshold
        bool flag = true; ///< the bool value required
    };
    struct State {
        std::string name;
        AssetRef<AnimationClip> clip; ///< may be empty: the state poses nothing
        float speed = 1;
        int speedParameter = -1; ///< index of a float parameter, or -1
        bool loop = true;
    };
    static constexpr int ANY_STATE = -1;
    struct Transition {
        int from = ANY_STATE; ///< index in `states`, or ANY_STATE
        int to = 0;
        std::vector<Condition> conditions;
        /// Whether the transition also waits for the source state to reach `exitTime` (in a looping state, that
        /// point of each pass); without it the conditions alone decide.
        bool hasExitTime = false;
        float exitTime = 0; ///< normalised time of the source state (1 is one play-through)
        float duration = 0; ///< seconds of cross-fade at the controller's speed
        /// For transitions from ANY_STATE: whether it may fire while its target is already the current state,
        /// entering it again from its start; otherwise it is skipped in its own target.
        bool toSelf = false;
    };

    std::vector<Parameter> parameters;
    std::vector<State> states; ///< never empty for a parsed graph
    std::vector<Transition> transitions;
    int entry = 0;

    /// Index of the parameter or state named `name`, or -1.
    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;

    /// Builds a graph from its document; `assets` resolves the clips. Returns nullptr and sets `error` to
    /// "FILE: /json/pointer: what is wrong" when the document is not a valid graph or names a missing clip.
    static std::shared_ptr<ControllerGraph> Parse(const Json& doc, const std::string& file, AssetSource* assets,
                                                  std::string& error);
    /// Reads and parses a graph file (what the registered "controller" loader does).
    static std::shared_ptr<ControllerGraph> LoadFile(const std::string& file, AssetSource* assets, std::string& error);
};

/// Registers the loader of controller graphs (RegisterAnimationTypes calls it).
void RegisterGraphLoader();

} // namespace Engine
