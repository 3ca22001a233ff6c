/*
 * Simulates particles on the CPU and leaves drawing to the scene renderer, which it joins while
 * enabled. Play, Pause and Stop move a small state machine, and Simulate then does the work of
 * each step: it ages, removes and moves the live particles before it emits new ones. A stopped
 * system still runs that first half, so its remaining particles live out their lives. StartCycle
 * resets the cycle clock and fires the burst, and Emit creates particles within the limit of
 * maxParticles.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Scene.h"
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

ENGINE_REGISTER(ParticleSystem) {
    // Content that calls "Stop" by name gets StopAndClear, so its particles vanish at once, unlike
    // a C++ call to Stop() with the default argument.
    t.Field("autoPlay", &ParticleSystem::autoPlay)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("burst", &ParticleSystem::burst)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("lifetime", &ParticleSystem::lifetime)
        .Field("speed", &ParticleSystem::speed)
        .Field("size", &ParticleSystem::size)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("shape", &ParticleSystem::shape)
        .Field("radius", &ParticleSystem::radius)
        .Field("angle", &ParticleSystem::angle)
        .Field("boxSize", &ParticleSystem::boxSize)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("worldSpace", &ParticleSystem::worldSpace)
        .Field("material", &ParticleSystem::material)
        .Field("seed", &ParticleSystem::seed)
        .Method("Play", &ParticleSystem::Play)
        .Method("Pause", &ParticleSystem::Pause)
        .Method("Stop", &ParticleSystem::StopAndClear);
}

void ParticleSystem::Play() {
    if (_state == State::Playing)
        return;
    // A paused system skips StartCycle, so it resumes with its clock, owed fraction and emitting
    // flag as they were and fires no second burst.
    if (_state == State::Stopped)
        StartCycle();
    _state = State::Playing;
}

void ParticleSystem::Pause() {
    if (_state == State::Playing)
        _state = State::Paused;
}

void ParticleSystem::Stop(bool clear) {
    _state = State::Stopped;
    _emitting = false;
    if (clear)
        _particles.clear();
}

void ParticleSystem::StartCycle() {
    // Seeding happens once per system, so later cycles continue the random sequence instead of
    // repeating the first one. With seed 0 the creation serial is multiplied by a large odd
    // constant to spread neighbouring serials apart.
    if (!_seeded) {
        _random.seed(seed != 0 ? static_cast<uint32_t>(seed)
                               : static_cast<uint32_t>(CreationSerial() * 2654435761u + 1));
        _seeded = true;
    }
    _time = 0;
    _emitDebt = 0;
    _emitting = true;
    Emit(burst);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return Lerp(startColor, endColor, Clamp01(p.age / std::max(p.lifetime, 1e-6f)));
}

void ParticleSystem::Emit(int count) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Room can be negative when maxParticles was lowered below the live count; count then goes
    // negative too and the loop emits nothing.
    const auto room = static_cast<int>(std::max(maxParticles, 0)) - static_cast<int>(_particles.size());
    count = std::min(count, room);
    const SceneObject& o = *Owner();
    for (int i = 0; i < count; ++i) {
        Vec3 local, dir{0, 0, 1};
        switch (shape) {
        case Shape::Point:
            break;
        case Shape::Sphere: {
            // A uniform direction, and a radius that fills the ball evenly.
            const float z = unit(_random) * 2 - 1, phi = unit(_random) * 2 * PI;
            const float r = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {r * std::cos(phi), r * std::sin(phi), z};
            // The cube root evens out the volume: half the radius holds an eighth of the ball, and
            // a draw of 0.125 gives exactly 0.5.
            local = dir * (radius * std::cbrt(unit(_random)));
            break;
        }
        case Shape::Cone: {
            // The square root spreads points evenly over the disc. The same fraction scales the
            // tilt below, so with an angle of 25 a particle halfway out leans 12.5 degrees.
            const float f = std::sqrt(unit(_random)), phi = unit(_random) * 2 * PI;
            const Vec3 radial{std::cos(phi), std::sin(phi), 0};
            local = radial * (radius * f);
            // Particles from the rim spread the most, as if from a cone's apex behind the disc.
            const float tilt = angle * DEG2RAD * f;
            dir = radial * std::sin(tilt) + Vec3{0, 0, std::cos(tilt)};
            break;
        }
        case Shape::Box:
            local = {(unit(_random) - 0.5f) * boxSize.x, (unit(_random) - 0.5f) * boxSize.y,
                     (unit(_random) - 0.5f) * boxSize.z};
            break;
        }
        Particle p;
        // The floor keeps the age ratio in ColorOf finite; later changes to the field leave
        // particles already born alone.
        p.lifetime = std::max(lifetime, 1e-3f);
        if (worldSpace) {
            p.position = o.TransformPoint(local);
            p.velocity = o.TransformDirection(dir) * speed;
        } else {
            p.position = local;
            p.velocity = dir * speed;
        }
        _particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float seconds) {
    if (_state == State::Paused || seconds <= 0)
        return;
    // Ageing and removal come before emission, so new particles start this step at age 0 and
    // unmoved, and the dead free their room first. The erase keeps the oldest-first order.
    for (Particle& p : _particles)
        p.age += seconds;
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    // Gravity pulls down in world space; a local system's "down" is its object's.
    const Vec3 pull = worldSpace ? Vec3{0, -gravity, 0} : Owner()->InverseTransformDirection(Vec3{0, -gravity, 0});
    for (Particle& p : _particles) {
        // Velocity is updated before position, so the new speed already counts in this step's
        // move.
        p.velocity += pull * seconds;
        p.position += p.velocity * seconds;
    }
    if (_state == State::Playing) {
        const float cycle = std::max(duration, 1e-3f);
        float remaining = seconds;
        // A long step is cut at cycle ends so each restart gets its burst. With a duration of 1, a
        // clock at 0.9 and a step of 0.3, it emits for 0.1, restarts, then emits for 0.2.
        while (remaining > 0 && _emitting) {
            const float step = std::min(remaining, std::max(cycle - _time, 0.0f));
            _emitDebt += std::max(emissionRate, 0.0f) * step;
            // Whole particles are emitted and the fraction carries over: at 10 per second and
            // steps of 0.016 the debt grows by 0.16, so the seventh step reaches 1.12, emits one
            // and keeps 0.12.
            const int whole = static_cast<int>(_emitDebt);
            _emitDebt -= static_cast<float>(whole);
            Emit(whole);
            _time += step;
            remaining -= step;
            if (_time >= cycle - 1e-6f) {
                if (looping) {
                    _time = 0;
                    Emit(burst);
                } else {
                    _emitting = false;
                }
            }
        }
    }
    if (_state == State::Playing && !_emitting && _particles.empty())
        _state = State::Stopped;
}

void ParticleSystem::DumpState(Json& out) const {
    out["playing"] = IsPlaying();
    out["paused"] = IsPaused();
    out["particles"] = _particles.size();
}

void ParticleSystem::OnEnable() {
    GetScene().System<SceneRenderer>().Register(*this);
    if (autoPlay)
        Play();
}

void ParticleSystem::OnDisable() {
    if (auto* r = GetScene().FindSystem<SceneRenderer>())
        r->Unregister(*this);
}

} // namespace Engine
