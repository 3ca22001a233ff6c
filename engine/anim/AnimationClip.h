#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

/// Keyframed animation of an object tree: curves on the local position, local rotation, local scale and active flag
/// of objects addressed by a path relative to the animated object, and events that call named methods when
/// playback passes them. Played by ClipPlayer and by the states of an AnimationController.
///
/// File format (JSON, resource kind "animation"):
///   {"name": "Door" (optional; the file's name otherwise), "length": 2.0 (seconds, > 0),
///    "curves": [{"path": "Hinge/Leaf" ("" is the animated object itself; names joined by "/"),
///                "property": "position" | "rotation" | "scale" | "active",
///                "interpolation": "linear" | "step" (the default for its keys; "linear" unless given),
///                "keys": [{"time": 0, "value": [x, y, z] (true or false for "active"),
///                          "interpolation": "step" (optional: how the value goes on to the next key)}, ...]}],
///    "events": [{"time": 1.5, "method": "RunAgain", "argument": any JSON (optional)}]}
/// Rotation keys are Euler angles in degrees (Quat::Euler order) and are interpolated angle by angle, so a key of
/// [0, 0, 0] followed by one of [0, 360, 0] is one full turn. Key times lie in 0..length and never decrease; two keys
/// at the same time make a jump. Active curves only have step keys. Events may be given in any order.
class AnimationClip : public Asset {
public:
    static constexpr const char* KIND = "animation";
    const char* Kind() const override { return KIND; }

    enum class Property { Position, Rotation, Scale, Active };
    enum class Interpolation { Linear, Step };

    struct Key {
        float time = 0; ///< seconds from the clip's start
        Vec3 value;     ///< a vector, Euler degrees, or 1 / 0 for the active flag (in x)
        Interpolation interpolation = Interpolation::Linear; ///< from this key to the next
    };
    struct Curve {
        std::string path;
        Property property = Property::Position;
        std::vector<Key> keys; ///< at least one, in time order
        /// The value at `time` seconds: the first key's before it, the last key's after it.
        Vec3 Evaluate(float time) const;
    };
    struct Event {
        float time = 0;
        std::string method;
        Json argument; ///< passed to the method; null when the file gives none
    };

    /// The name players use for the clip.
    std::string name;
    /// Seconds; always > 0 for a parsed clip.
    float length = 1;
    std::vector<Curve> curves;
    /// In time order (Parse sorts them; code that builds a clip keeps them sorted).
    std::vector<Event> events;

    /// Builds a clip from its document; `file` names it in errors and gives the default name. Returns nullptr and
    /// sets `error` to "FILE: /json/pointer: what is wrong" when the document is not a valid clip.
    static std::shared_ptr<AnimationClip> Parse(const Json& doc, const std::string& file, std::string& error);
    /// Reads and parses a clip file (what the registered "animation" loader does).
    static std::shared_ptr<AnimationClip> LoadFile(const std::string& file, std::string& error);

    /// Calls `call(event)` for each event that playback passes when it moves from `from` to `to` seconds (either
    /// way), in playback order: `from` itself only when `includeFrom`, `to` always. With `loop` the events come
    /// round again every `length` seconds (at most MAX_PASSES rounds in one call). Stops early, returning false,
    /// when `call` returns false.
    template <class F> bool ForEachEventBetween(double from, double to, bool includeFrom, bool loop, F&& call) const;
    static constexpr int MAX_PASSES = 64;
};

template <class F>
bool AnimationClip::ForEachEventBetween(double from, double to, bool includeFrom, bool loop, F&& call) const {
    if (events.empty() || (from == to && !includeFrom))
        return true;
    const bool forward = to >= from;
    auto passed = [&](double t) {
        if (t == from)
            return includeFrom;
        return forward ? (t > from && t <= to) : (t < from && t >= to);
    };
    const double len = length;
    if (!loop || len <= 0) {
        if (forward) {
            for (const Event& e : events)
                if (passed(e.time) && !call(e))
                    return false;
        } else {
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if (passed(it->time) && !call(*it))
                    return false;
        }
        return true;
    }
    const double first = std::floor(from / len), last = std::floor(to / len);
    if (forward) {
        for (double k = first; k <= last && k <= first + MAX_PASSES; ++k)
            for (const Event& e : events)
                if (passed(k * len + e.time) && !call(e))
                    return false;
    } else {
        for (double k = first; k >= last && k >= first - MAX_PASSES; --k)
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if (passed(k * len + it->time) && !call(*it))
                    return false;
    }
    return true;
}

/// Registers the loader of animation clips (RegisterAnimationTypes calls it).
void RegisterClipLoader();

} // namespace Engine
