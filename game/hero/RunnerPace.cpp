/*
 * Turns throttle, speed and bonuses into a runner's velocity and writes it to the body.
 * EaseThrottle works per frame and Drive per physics step; they share the charge `a`, which Drive
 * fills and EaseThrottle empties.
 */
#include "game/hero/RunnerPace.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "game/hero/AnimationEventPlayer.h"

#include <algorithm>

namespace Korvel {

namespace {

void ShowEffect(const Engine::Handle<Engine::ParticleSystem>& effect, bool shown) {
    if (Engine::ParticleSystem* ps = effect.Get())
        ps->Owner()->SetActive(shown);
}

} // namespace

void RunnerPace::EaseThrottle(float& moveForward, float& a, bool paused, float max, float dt) {
    if (paused) {
        a = 0;
        // A frame of 0.1 s takes the throttle from 1 to 0.7; the floor keeps the runner creeping
        // forward.
        moveForward = std::max(THROTTLE_MIN, moveForward - THROTTLE_RATE * dt);
    } else {
        moveForward = std::min(max, moveForward + THROTTLE_RATE * dt);
    }
}

void RunnerPace::Drive(Engine::RigidBody& body, const Step& step, float& a, AnimationEventPlayer* holder, float dt) {
    if (step.chargeAuto)
        a = std::min(1.0f, a + dt / CHARGE_SECONDS);
    Engine::Vec3 v = step.forward * (step.moveForward * step.speed);
    if (step.roller)
        v = v * ROLLER_FACTOR;
    if (step.chargeAuto) {
        v.x *= step.acceleration;
        v.z *= step.acceleration;
    }
    float vertical = 0;
    if (step.deltaplane) {
        if (holder)
            ShowEffect(holder->psDeltaplane, !step.paused);
    } else {
        // A charge growing from 0 reaches 0.5 after 1.5 s.
        if (holder)
            ShowEffect(holder->psRun, a >= 0.5f || step.swim);
        // Keeps the fall speed built up so far, which a zero would cancel at every step.
        vertical = body.Velocity().y;
    }
    body.SetVelocity({v.x, vertical, v.z});
}

} // namespace Korvel
