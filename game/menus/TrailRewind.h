#pragma once

#include "engine/core/Object.h"
#include "foundation/ZOBehaviour.h"

namespace Engine {
class UiRect;
}

namespace Korvel {

/// A streak of the in-game screen's rewind effect: it runs up and down its column at a random speed, each upward
/// leg cut short after a random time, so the streaks together look like time rushing past.
class TrailRewind : public ZOBehaviour {
    ENGINE_COMPONENT(TrailRewind, ZOBehaviour)
public:
    int distanceMax = 0; ///< the streak runs between −distanceMax and distanceMax, canvas units

    /// Vertical speed of the current leg, canvas units per second, negative downwards.
    float Speed() const { return _speed; }
    bool IsDown() const { return _isDown; }
    /// Seconds left before the current upward leg turns back.
    float TimeLeft() const { return _timeRandom; }

    static constexpr int SPEED_MIN = 2000;
    static constexpr int SPEED_MAX_EXCLUSIVE = 8000;
    static constexpr float LEG_SECONDS_MIN = 0.5f;
    static constexpr float LEG_SECONDS_MAX = 1.5f;

protected:
    void OnFirstRun() override;
    void OnFrame() override;

private:
    void NewLeg();

    float _timeRandom = 0;
    float _speed = 0;
    bool _isDown = false;
    Engine::Handle<Engine::UiRect> _rect;
};

} // namespace Korvel
