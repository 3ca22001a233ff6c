#pragma once

#include <cstdint>

namespace Engine {

/// The clocks of one scene. Game time is scaled by the time scale; real time is not.
class Time {
public:
    /// Seconds of game time since the previous frame; 0 while the time scale is 0. Inside physics-step hooks it is
    /// the fixed step.
    float DeltaTime() const { return _inPhysics ? FIXED_STEP : static_cast<float>(_delta); }
    /// Seconds of game time since the scene started.
    float Seconds() const { return static_cast<float>(_time); }
    /// Seconds of real time since the previous frame, whatever the time scale.
    float RealDeltaTime() const { return static_cast<float>(_realDelta); }
    /// Seconds of real time since the scene started.
    float RealSeconds() const { return static_cast<float>(_realTime); }
    /// Factor from real to game time; 1 by default, 0 stops game time.
    float TimeScale() const { return _scale; }
    void SetTimeScale(float scale) { _scale = scale < 0 ? 0 : scale; }
    /// Frames started since the scene started (the first frame is 1).
    int64_t FrameCount() const { return _frame; }
    /// Seconds of game time per physics step.
    static constexpr float FIXED_STEP = 0.02f;
    /// Physics steps a single frame may run at most, so that a slow frame cannot spiral.
    static constexpr int MAX_STEPS_PER_FRAME = 5;

    double PreciseSeconds() const { return _time; }
    double PreciseRealSeconds() const { return _realTime; }

private:
    friend class Scene;
    double _time = 0, _delta = 0, _realTime = 0, _realDelta = 0;
    double _physicsTime = 0; ///< game time the physics has been stepped up to
    float _scale = 1;
    int64_t _frame = 0;
    bool _inPhysics = false;
};

} // namespace Engine
