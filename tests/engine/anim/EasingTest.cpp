/*
 * Checks Engine::ApplyEasing from three sides: a table of known values, the end points of the
 * curves in ALL, and the symmetries that tie the In, Out and InOut variants together. The tests
 * are plain calls that need no scene and share no state. OutBounce and Linear take no part in the
 * symmetry test, so the table and the end-point test are what cover them.
 */
#include "engine/anim/Easing.h"

#include <gtest/gtest.h>

namespace {

using Engine::Easing;

// An easing left out of this list is not checked at 0 and 1.
constexpr Easing ALL[] = {Easing::Linear,     Easing::InQuad,     Easing::OutQuad,    Easing::InOutQuad,
                          Easing::InCubic,    Easing::OutCubic,   Easing::InOutCubic, Easing::InQuart,
                          Easing::OutQuart,   Easing::InOutQuart, Easing::InQuint,    Easing::OutQuint,
                          Easing::InOutQuint, Easing::OutBounce};

TEST(Easing, KnownValues) {
    struct Case {
        Easing easing;
        float t, expected;
    } cases[] = {
        {Easing::Linear, 0.3f, 0.3f},
        {Easing::InQuad, 0.5f, 0.25f},
        {Easing::OutQuad, 0.5f, 0.75f},
        {Easing::InOutQuad, 0.25f, 0.125f},
        {Easing::InOutQuad, 0.5f, 0.5f},
        {Easing::InOutQuad, 0.75f, 0.875f},
        {Easing::InCubic, 0.5f, 0.125f},
        {Easing::OutCubic, 0.5f, 0.875f},
        {Easing::InOutCubic, 0.25f, 0.0625f},
        {Easing::InOutCubic, 0.75f, 0.9375f},
        {Easing::InQuart, 0.5f, 0.0625f},
        {Easing::OutQuart, 0.5f, 0.9375f},
        {Easing::InOutQuart, 0.25f, 0.03125f},
        {Easing::InOutQuart, 0.75f, 0.96875f},
        {Easing::InQuint, 0.5f, 0.03125f},
        {Easing::OutQuint, 0.5f, 0.96875f},
        {Easing::InOutQuint, 0.25f, 0.015625f},
        {Easing::InOutQuint, 0.75f, 0.984375f},
        // The bounce's four arcs: the first rises as 7.5625 t², the others hang from 0.75, 0.9375 and 0.984375.
        {Easing::OutBounce, 0.2f, 0.3025f},
        {Easing::OutBounce, 0.5f, 0.765625f},
        {Easing::OutBounce, 0.8f, 0.94f},
        {Easing::OutBounce, 0.95f, 0.98453125f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Engine::ApplyEasing(c.easing, c.t), c.expected, 1e-5f)
            << Engine::EnumNames<Easing>::NAMES[static_cast<size_t>(c.easing)] << " at " << c.t;
}

TEST(Easing, EveryCurveRunsFromZeroToOne) {
    for (Easing e : ALL) {
        EXPECT_NEAR(Engine::ApplyEasing(e, 0.0f), 0.0f, 1e-6f) << static_cast<int>(e);
        EXPECT_NEAR(Engine::ApplyEasing(e, 1.0f), 1.0f, 1e-6f) << static_cast<int>(e);
    }
}

TEST(Easing, OutCurvesMirrorInCurvesAndInOutIsSymmetric) {
    const Easing in[] = {Easing::InQuad, Easing::InCubic, Easing::InQuart, Easing::InQuint};
    const Easing out[] = {Easing::OutQuad, Easing::OutCubic, Easing::OutQuart, Easing::OutQuint};
    const Easing inOut[] = {Easing::InOutQuad, Easing::InOutCubic, Easing::InOutQuart, Easing::InOutQuint};
    // The three arrays run in parallel, so index k must pick the same power in each. The samples
    // run 0.05, 0.15 and so on to 0.95, which keeps them clear of the switch between halves at
    // 0.5.
    for (int k = 0; k < 4; ++k)
        for (float t = 0.05f; t < 1.0f; t += 0.1f) {
            // For t = 0.25, InQuad at 0.75 is 0.5625, so OutQuad must give 0.4375.
            EXPECT_NEAR(Engine::ApplyEasing(out[k], t), 1.0f - Engine::ApplyEasing(in[k], 1.0f - t), 1e-5f);
            EXPECT_NEAR(Engine::ApplyEasing(inOut[k], t), 1.0f - Engine::ApplyEasing(inOut[k], 1.0f - t), 1e-5f);
            // The first half is the In curve squeezed into half the time.
            if (t < 0.5f) {
                EXPECT_NEAR(Engine::ApplyEasing(inOut[k], t), 0.5f * Engine::ApplyEasing(in[k], 2.0f * t), 1e-5f);
            }
        }
}

} // namespace
