#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

#include <cstdint>
#include <random>
#include <vector>

namespace Engine {

/// Dust, sparks and trails: particles emitted from a shape on its object, moving in a straight line (pulled down
/// by `gravity`), changing colour over their life and drawn as quads facing the camera. Simulated in game time
/// (frozen while the time scale is 0) by the scene renderer, only while enabled on an active object.
class ParticleSystem : public Behaviour {
    ENGINE_COMPONENT(ParticleSystem, Behaviour)
public:
    /// Where particles start and which way they fly (the object's +Z is the emitter's axis).
    enum class Shape {
        Point,  ///< from the centre along +Z
        Sphere, ///< from inside a sphere of `radius`, outwards
        Cone,   ///< from a disc of `radius`, spreading up to `angle` degrees from +Z
        Box,    ///< from inside a box of `boxSize`, along +Z
    };

    bool autoPlay = true;    ///< starts playing each time it is enabled
    bool looping = true;     ///< starts a new cycle after `duration`; otherwise it stops emitting then
    float duration = 5;      ///< seconds of one emission cycle
    float emissionRate = 10; ///< particles per second of game time
    int burst = 0;           ///< particles emitted at once when a cycle starts
    int maxParticles = 1000;
    float lifetime = 5;                ///< seconds each particle lives
    float speed = 5;                   ///< world units per second at emission
    float size = 1;                    ///< world units across
    Color startColor = Color::White(); ///< colour when born; fades linearly to `endColor` at death
    Color endColor = Color::White();
    Shape shape = Shape::Cone;
    float radius = 1; ///< Sphere and Cone, world units
    float angle = 25; ///< Cone, degrees
    Vec3 boxSize{1, 1, 1};
    float gravity = 0; ///< downward acceleration, world units per second squared
    /// Particles keep their world position once emitted; otherwise they move with the object.
    bool worldSpace = true;
    AssetRef<Material> material; ///< none: a soft white disc, alpha blended
    int seed = 0;                ///< 0: a different sequence for each system

    /// Starts playing, or resumes a paused system; does nothing while playing.
    void Play();
    /// Freezes the particles where they are and stops emitting; Play resumes.
    void Pause();
    /// Stops emitting; with `clear` the particles vanish at once, otherwise they live out their lives.
    void Stop(bool clear = false);
    /// Stop(true), for content that calls methods by name.
    void StopAndClear() { Stop(true); }
    /// Playing and not paused; a system that is not looping stops by itself once its cycle is over and its last
    /// particle has died.
    bool IsPlaying() const { return _state == State::Playing; }
    bool IsPaused() const { return _state == State::Paused; }
    /// Particles alive now.
    size_t ParticleCount() const { return _particles.size(); }
    /// Seconds into the current cycle.
    float CycleTime() const { return _time; }
    /// Moves the simulation on by `seconds` of game time (the scene renderer calls it each frame).
    void Simulate(float seconds);

    /// One live particle.
    struct Particle {
        Vec3 position; ///< world space, or the object's space when not `worldSpace`
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
    };
    /// The live particles, oldest first.
    const std::vector<Particle>& Particles() const { return _particles; }
    /// The colour of a particle at its age.
    Color ColorOf(const Particle& p) const;

    void DumpState(Json& out) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Paused };
    void Emit(int count);
    void StartCycle();

    State _state = State::Stopped;
    bool _emitting = false;
    float _time = 0;
    float _emitDebt = 0; ///< fraction of a particle owed to the emission rate
    std::vector<Particle> _particles;
    std::minstd_rand _random;
    bool _seeded = false;
};

} // namespace Engine

#include "engine/core/TypeInfo.h"
ENGINE_ENUM_NAMES(Engine::ParticleSystem::Shape, "Point", "Sphere", "Cone", "Box");
