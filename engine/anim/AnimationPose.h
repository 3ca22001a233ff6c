#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <string>
#include <vector>

namespace Engine {

/// The properties that one animated object's clips drive, each resolved once to the object it names, and the
/// weighted values gathered for them in one frame. A player binds each clip once, then each frame calls Begin,
/// adds one or more clips at a time and a weight, and Apply writes the blend to the objects. Steady-state frames
/// allocate nothing.
///
/// Blending: positions and scales are averaged by weight, rotations are blended as normalised weighted quaternions,
/// the active flag follows the side with the larger weight. A property whose weights add up to less than 1 (a curve
/// only one of two cross-fading clips has) keeps the object's own value for the rest.
class AnimationPose {
public:
    /// Resolves the curves of `clip` under `root` (paths relative to it, "" for root itself) and returns the
    /// binding to pass to Add. A path that names no object is logged once here (`owner` names the player) and its
    /// curve is skipped from then on.
    int Bind(SceneObject& root, const AnimationClip& clip, std::string_view owner);
    /// Forgets every binding (the object tree changed); bindings must be made again.
    void Clear();

    void Begin();
    /// Adds the values of `binding`'s clip at `time` seconds (clamped to the clip) with `weight` (0..1).
    void Add(int binding, float time, float weight);
    /// Adds the pose that the last Apply wrote, frozen by TakeSnapshot, with `weight`.
    void AddSnapshot(float weight);
    /// Freezes what the last Apply wrote, for a cross-fade that starts from a blend.
    void TakeSnapshot();
    /// Writes the gathered values to the objects that are still alive.
    void Apply();

private:
    struct Channel {
        Handle<SceneObject> target;
        AnimationClip::Property property;
        Vec3 sum;
        Quat rotation{0, 0, 0, 0};
        float weight = 0;
        float activeWeight = 0;
        Vec3 applied; ///< last written vector, or active flag in x
        Quat appliedRotation;
        bool hasApplied = false;
        Vec3 snapshot;
        Quat snapshotRotation;
        bool hasSnapshot = false;
    };
    struct Binding {
        const AnimationClip* clip;
        std::vector<int> channelOfCurve; ///< -1 for a curve whose object was not found
    };

    int ChannelFor(SceneObject* target, AnimationClip::Property property);
    static void AddRotation(Channel& c, Quat q, float weight);

    std::vector<Channel> _channels;
    std::vector<Binding> _bindings;
};

} // namespace Engine
