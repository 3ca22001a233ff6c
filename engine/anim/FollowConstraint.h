#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

/// Keeps its object at a target object's world position plus a world offset, on the world axes chosen, either
/// rigidly or easing towards that point: a camera rig that stays behind and above a runner.
///
/// Runs every frame in the AnimationSystem's Animate phase, after the clip players and controllers and before the
/// look-at constraints (AnimationSystem.h). By then the frame's physics steps have moved the target and its clips
/// have posed it, so the follower shows where the target is this frame, never where it was the frame before; a
/// look-at on the follower faces from the followed place.
///
/// A target that is missing or destroyed leaves the follower where it is, silently.
class FollowConstraint : public Behaviour {
    ENGINE_COMPONENT(FollowConstraint, Behaviour)
public:
    Handle<SceneObject> target; ///< the object followed
    Vec3 offset;                ///< world units added to the target's world position
    bool followX = true;        ///< the world X of the follower follows; otherwise it keeps its own
    bool followY = true;
    bool followZ = true;
    /// Seconds of game time in which the follower closes about 63% of its gap (an exponential ease, independent of
    /// the frame rate); 0 or less follows rigidly. While game time stands still an easing follower stands too.
    float smoothTime = 0;

    /// The world point followed now: the target's position plus `offset`; the follower's own position when there
    /// is no target.
    Vec3 Goal() const;
    /// Moves the object for `deltaTime` seconds of game time (the system calls this each frame).
    void Apply(float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
