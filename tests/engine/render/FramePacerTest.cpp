#include "engine/render/FramePacer.h"

#include <gtest/gtest.h>

using Engine::FramePacer;

namespace {

TEST(FramePacer, PeriodIsTheDisplaysWithVsyncAndSixtyAFrameOtherwise) {
    EXPECT_DOUBLE_EQ(FramePacer::Period(144, true), 1.0 / 144);
    EXPECT_DOUBLE_EQ(FramePacer::Period(60, true), 1.0 / 60);
    EXPECT_DOUBLE_EQ(FramePacer::Period(0, true), 1.0 / 60); // the system does not say
    EXPECT_DOUBLE_EQ(FramePacer::Period(144, false), 1.0 / 60);
}

TEST(FramePacer, WaitsOutEachPeriodWithoutDriftOrDebt) {
    const double p = 1.0 / 60;
    FramePacer pacer(p);
    struct Case {
        const char* what;
        double now;
        double wait;
    };
    const Case cases[] = {
        {"the first frame never waits", 10.0, 0},
        {"a quick frame waits for the rest of its period", 10.004, p - 0.004},
        {"a sleep that overran shortens the next wait", 10 + p + 0.001, p - 0.001},
        {"a frame that ends exactly on time", 10 + 3 * p, 0},
        {"a late frame starts the next at once", 10 + 5 * p, 0},
        {"and the count begins again from it, no burst", 10 + 5 * p + 0.002, p - 0.002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(pacer.Delay(c.now), c.wait, 1e-9);
    }
}

TEST(FramePacer, WithVsyncOnlyFramesFarTooShortWait) {
    const double p = 1.0 / 120;
    FramePacer pacer(p, FramePacer::VSYNC_SLACK);
    EXPECT_EQ(pacer.Delay(0), 0);
    // The display paced this one, a little early by the clock: no wait that could miss the next refresh.
    EXPECT_EQ(pacer.Delay(0.95 * p), 0);
    // A present that returned at once (a hidden window): held to the period.
    EXPECT_NEAR(pacer.Delay(0.95 * p + 0.001), p - 0.001, 1e-9);
    EXPECT_GE(FramePacer(0).PeriodSeconds(), 0.001);
}

} // namespace
