#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <random>

namespace Engine {

/// A seedable source of random numbers. The same seed gives the same draws on every machine and build: the
/// mapping from the generator's bits to ranges is our own, not the standard library's distributions.
/// Main thread only.
class Random {
public:
    /// Seeded from the system's entropy.
    Random();
    explicit Random(uint64_t seed) : _generator(seed) {}

    void Seed(uint64_t seed) { _generator.seed(seed); }
    /// A whole number in [min, maxExclusive); `min` when the range is empty (maxExclusive <= min).
    int Range(int min, int maxExclusive);
    /// A number in [min, max], both ends included; the ends may come in either order.
    float Range(float min, float max);
    /// A number in [0, 1], both ends included.
    float Value01();
    /// A point inside the sphere of radius 1 about the origin, evenly spread through its volume.
    Vec3 InsideUnitSphere();
    /// 64 random bits.
    uint64_t Bits() { return _generator(); }

    /// The engine's one generator, which the game draws from. Seeded from entropy at start-up unless the app
    /// reseeds it (the --seed option) for a deterministic run.
    static Random& Global();

private:
    std::mt19937_64 _generator;
};

} // namespace Engine
