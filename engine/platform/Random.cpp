#include "engine/platform/Random.h"

#include <algorithm>

namespace Engine {

Random::Random() {
    std::random_device device;
    _generator.seed((static_cast<uint64_t>(device()) << 32) ^ device());
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min)
        return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Rejecting the top partial block of values keeps every outcome equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t bits;
    do
        bits = _generator();
    while (bits >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(bits % span));
}

float Random::Value01() {
    // 24 bits fill a float's mantissa exactly, so 0 and 1 are both reachable and the steps are even.
    constexpr uint64_t STEPS = (uint64_t{1} << 24) - 1;
    return static_cast<float>(_generator() >> 40) / static_cast<float>(STEPS);
}

float Random::Range(float min, float max) {
    // Rounding in the sum may step just past an end; the contract promises the closed range.
    const float value = min + (max - min) * Value01();
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

Vec3 Random::InsideUnitSphere() {
    // Rejection from the enclosing cube keeps the spread even; about half the draws are kept.
    for (;;) {
        const Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (Dot(p, p) <= 1)
            return p;
    }
}

Random& Random::Global() {
    static Random global;
    return global;
}

} // namespace Engine
