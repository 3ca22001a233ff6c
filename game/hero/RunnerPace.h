#pragma once

#include "engine/core/Math.h"

namespace Engine {
class RigidBody;
}

namespace Korvel {

class AnimationEventPlayer;

/// The pace rules of a runner on a course: the hero's, and the demon's that races it by the same rules.
struct RunnerPace {
    static constexpr float THROTTLE_MIN = 0.1f;
    static constexpr float THROTTLE_RATE = 3.0f; ///< throttle change per second: 1 to 0.1 and back in 0.3 s
    static constexpr float CHARGE_SECONDS = 3.0f;
    static constexpr float ROLLER_FACTOR = 1.5f;
    /// Body constraint mask of glider and swimming courses: height and every rotation frozen (4 + 16 + 32 + 64).
    static constexpr int FLAT_CONSTRAINTS = 116;

    /// What one physics step of a runner depends on.
    struct Step {
        Engine::Vec3 forward;    ///< the runner's forward in world space
        float speed = 0;         ///< base speed, world units per second
        float moveForward = 1;   ///< throttle
        float acceleration = 1;  ///< ChargeAuto's speed factor on the horizontal parts
        bool roller = false;     ///< the Roller bonus
        bool chargeAuto = false; ///< the ChargeAuto bonus
        bool deltaplane = false; ///< glider course: no vertical velocity, the trail instead of the dust
        bool swim = false;       ///< swimming course: the dust throughout
        bool paused = false;     ///< time held: the glider's trail goes
    };

    /// End of a frame of `dt`: while time is held the charge `a` empties and the throttle sinks to THROTTLE_MIN;
    /// otherwise the throttle climbs back to `max`.
    static void EaseThrottle(float& moveForward, float& a, bool paused, float max, float dt);
    /// One physics step of `dt`: ChargeAuto fills `a` over CHARGE_SECONDS, the body's velocity is set along the
    /// runner's forward (its height kept, except on a glider), and the holder's dust or trail shown as the pace says.
    static void Drive(Engine::RigidBody& body, const Step& step, float& a, AnimationEventPlayer* holder, float dt);
};

} // namespace Korvel
