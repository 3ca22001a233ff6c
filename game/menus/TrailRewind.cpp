/*
 * Moves the streak's rectangle by speed times frame time, with x held at 0. OnFrame decides when a
 * leg ends, and NewLeg turns it round with a fresh speed and time.
 */
#include "game/menus/TrailRewind.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Random.h"
#include "engine/ui/UiRect.h"

namespace Korvel {

ENGINE_REGISTER(TrailRewind) {
    t.Field("distanceMax", &TrailRewind::distanceMax);
}

void TrailRewind::OnFirstRun() {
    // Ten outcomes, five below zero: each direction has an even chance.
    _isDown = Engine::Random::Global().Range(-5, 5) < 0;
    _rect.Reset(Owner()->GetComponent<Engine::UiRect>());
    // NewLeg flips the direction, so a draw of -3 above makes the first leg run upwards.
    NewLeg();
}

void TrailRewind::OnFrame() {
    Engine::UiRect* rect = _rect.Get();
    if (!rect)
        return;
    const float dt = GetTime().DeltaTime();
    const float y = rect->AnchoredPosition().y + dt * _speed;
    rect->SetAnchoredPosition({0, y});
    const auto limit = static_cast<float>(distanceMax);
    if (!_isDown) {
        if (_timeRandom > 0 && y < limit)
            _timeRandom -= dt;
        else
            NewLeg();
    } else if (y > -limit) {
        // The time runs down here too but is not tested: a downward leg ends only at -distanceMax.
        _timeRandom -= dt;
    } else {
        NewLeg();
    }
}

void TrailRewind::NewLeg() {
    Engine::Random& random = Engine::Random::Global();
    _isDown = !_isDown;
    const int speed = random.Range(SPEED_MIN, SPEED_MAX_EXCLUSIVE);
    _speed = static_cast<float>(_isDown ? -speed : speed);
    _timeRandom = random.Range(LEG_SECONDS_MIN, LEG_SECONDS_MAX);
}

} // namespace Korvel
