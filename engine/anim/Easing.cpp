/*
 * Computes easing curves as plain polynomials of the progress, without state or tables.
 * ApplyEasing picks the formula, and only the bounce needs a helper, being pieced together from
 * four parabolas.
 */
#include "engine/anim/Easing.h"

namespace Engine {
namespace {

// Each arc meets the next at height 1, at t = 1/D, 2/D and 2.5/D (about 0.36, 0.73 and 0.91). The
// shifts centre an arc on its lowest point: the second dips to 0.75 at 1.5/D.
float OutBounce(float t) {
    constexpr float N = 7.5625f, D = 2.75f;
    if (t < 1.0f / D)
        return N * t * t;
    if (t < 2.0f / D) {
        t -= 1.5f / D;
        return N * t * t + 0.75f;
    }
    if (t < 2.5f / D) {
        t -= 2.25f / D;
        return N * t * t + 0.9375f;
    }
    t -= 2.625f / D;
    return N * t * t + 0.984375f;
}

} // namespace

// The "Out" curves use u, which runs from -1 to 0. OutQuart at 0.5 gives 1 - 0.0625 = 0.9375.
float ApplyEasing(Easing easing, float t) {
    // The in-out halves switch at 0.5 exactly: 0.5 itself takes the second half.
    const float u = t - 1.0f;
    switch (easing) {
    case Easing::Linear:
        return t;
    case Easing::InQuad:
        return t * t;
    case Easing::OutQuad:
        return t * (2.0f - t);
    case Easing::InOutQuad:
        return t < 0.5f ? 2.0f * t * t : (4.0f - 2.0f * t) * t - 1.0f;
    case Easing::InCubic:
        return t * t * t;
    case Easing::OutCubic:
        return u * u * u + 1.0f;
    case Easing::InOutCubic:
        return t < 0.5f ? 4.0f * t * t * t : u * (2.0f * t - 2.0f) * (2.0f * t - 2.0f) + 1.0f;
    case Easing::InQuart:
        return t * t * t * t;
    case Easing::OutQuart:
        return 1.0f - u * u * u * u;
    case Easing::InOutQuart:
        return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u;
    case Easing::InQuint:
        return t * t * t * t * t;
    case Easing::OutQuint:
        return u * u * u * u * u + 1.0f;
    case Easing::InOutQuint:
        return t < 0.5f ? 16.0f * t * t * t * t * t : 16.0f * u * u * u * u * u + 1.0f;
    case Easing::OutBounce:
        return OutBounce(t);
    }
    // Reached only by a value outside the enum, which is treated as linear.
    return t;
}

} // namespace Engine
