/*
 * Runs particle systems in a live scene with no drawing and checks emission, pausing, ending,
 * colour and shape. A component starts playing as soon as it is added, before a test has set its
 * fields. Tests that need a burst or a clean start therefore call Stop(true) to clear it and Play
 * to begin a new cycle. Time moves on through Frames, where 60 frames make one second.
 */
#include "engine/render/ParticleSystem.h"

#include "support/SceneFixture.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Engine;

namespace {

// No render context: the scene renderer still moves particles on, as in a headless run.
class Particles : public TestSupport::SceneFixture {
protected:
    // The default lifetime of 100 seconds outlasts the tests that use it, so counts grow by
    // emission alone. The fixed seed makes each run give the same particles.
    ParticleSystem& Add(float rate = 10, float lifetime = 100) {
        SceneObject* o = scene.CreateObject("Fx");
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->emissionRate = rate;
        ps->lifetime = lifetime;
        ps->seed = 7;
        return *ps;
    }
};

TEST_F(Particles, EmitAtTheirRateInGameTimeOnly) {
    ParticleSystem& ps = Add();
    ps.burst = 4;
    ps.Stop(true);
    ps.Play();
    EXPECT_EQ(ps.ParticleCount(), 4u) << "the burst comes when the cycle starts";
    Frames(60);
    // One second at 10 per second adds 10 to the burst of 4.
    EXPECT_EQ(ps.ParticleCount(), 14u);
    // At time scale 0 frames still run but game time stands still, so nothing is emitted and
    // nothing moves.
    scene.GetTime().SetTimeScale(0);
    const Vec3 before = ps.Particles()[0].position;
    Frames(60);
    EXPECT_EQ(ps.ParticleCount(), 14u);
    EXPECT_EQ(ps.Particles()[0].position, before);
    scene.GetTime().SetTimeScale(1);
    // Another second would bring the count to 24, and the limit holds it at 16.
    ps.maxParticles = 16;
    Frames(60);
    EXPECT_EQ(ps.ParticleCount(), 16u);
}

TEST_F(Particles, PausePlayAndStop) {
    ParticleSystem& ps = Add();
    EXPECT_TRUE(ps.IsPlaying()) << "plays when enabled";
    Frames(30);
    const size_t count = ps.ParticleCount();
    const Vec3 at = ps.Particles()[0].position;
    // Both the count and the position must stay the same, as a pause stops movement as well as
    // emission.
    ps.Pause();
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_TRUE(ps.IsPaused());
    Frames(30);
    EXPECT_EQ(ps.ParticleCount(), count);
    EXPECT_EQ(ps.Particles()[0].position, at);

    ps.Play();
    ps.Play(); // the course calls it every frame while time runs
    EXPECT_TRUE(ps.IsPlaying());
    // The 30 frames before the pause made half a second. A restart would have put the cycle time
    // back to 0.
    EXPECT_NEAR(ps.CycleTime(), 0.5f, 1e-3f) << "resumed, not restarted";
    Frames(30);
    EXPECT_GT(ps.ParticleCount(), count);

    // Without an argument, Stop ends emission and leaves the living particles to move on. With
    // true it removes them as well.
    ps.Stop();
    const size_t stopped = ps.ParticleCount();
    EXPECT_FALSE(ps.IsPlaying());
    Frames(30);
    EXPECT_EQ(ps.ParticleCount(), stopped) << "no new particles, the old ones live on";
    EXPECT_NE(ps.Particles()[0].position, at);
    ps.Stop(true);
    EXPECT_EQ(ps.ParticleCount(), 0u);
}

TEST_F(Particles, OneCycleEndsOnceTheLastParticleDies) {
    ParticleSystem& ps = Add(10, 0.5f);
    ps.looping = false;
    ps.duration = 1;
    ps.Stop(true);
    ps.Play();
    Frames(60);
    EXPECT_TRUE(ps.IsPlaying());
    const size_t count = ps.ParticleCount();
    // A tenth of a second, in which a running emitter would have added one particle.
    Frames(6);
    EXPECT_LE(ps.ParticleCount(), count) << "no emission after the cycle";
    EXPECT_TRUE(ps.IsPlaying());
    Frames(30);
    EXPECT_EQ(ps.ParticleCount(), 0u);
    EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(Particles, ColourFadesOverTheirLife) {
    // No steady emission, so the one particle comes from the burst. After 60 frames it is 1 second
    // into a life of 2, halfway between the two colours.
    ParticleSystem& ps = Add(0, 2);
    ps.startColor = Color(1, 0, 0, 1);
    ps.endColor = Color(0, 0, 1, 0);
    ps.burst = 1;
    ps.Stop(true);
    ps.Play();
    Frames(60);
    const Color c = ps.ColorOf(ps.Particles()[0]);
    EXPECT_NEAR(c.r, 0.5f, 1e-3f);
    EXPECT_NEAR(c.b, 0.5f, 1e-3f);
    EXPECT_NEAR(c.a, 0.5f, 1e-3f);
}

TEST_F(Particles, ShapesPlaceAndAimAlongTheObjectsAxis) {
    struct Case {
        ParticleSystem::Shape shape;
        float maxOffset; // from the emitter, world units
        float maxAngle;  // between the flight and the emitter's axis, degrees
    };
    // The bounds follow from the settings below: radius 2 for the cone's base and the sphere, and
    // sqrt(3) for a corner of a box with half sides of 1. Points and boxes send every particle
    // straight along the axis, so their angle is 0.
    const Case cases[] = {{ParticleSystem::Shape::Point, 0, 0},
                          {ParticleSystem::Shape::Cone, 2, 30},
                          {ParticleSystem::Shape::Box, std::sqrt(3.0f), 0},
                          {ParticleSystem::Shape::Sphere, 2, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        ParticleSystem& ps = Add(0);
        ps.Owner()->SetPosition({5, 0, 0});
        ps.Owner()->SetRotation(Quat::Euler(0, 90, 0)); // its +Z is the world's +X
        ps.shape = c.shape;
        ps.radius = 2;
        ps.angle = 30;
        ps.boxSize = {2, 2, 2};
        ps.burst = 200;
        ps.Stop(true);
        ps.Play();
        // Play emits the burst at once. No frame has run, so the positions are still the starting
        // points, without any flight added.
        ASSERT_EQ(ps.ParticleCount(), 200u);
        float widest = 0;
        for (const auto& p : ps.Particles()) {
            EXPECT_LE(Distance(p.position, {5, 0, 0}), c.maxOffset + 1e-4f);
            const float cosine = Dot(p.velocity.Normalized(), Vec3::Right());
            // Rounding can push the cosine slightly past 1, where acos gives no number, so it is
            // clamped first.
            widest = std::max(widest, std::acos(std::clamp(cosine, -1.0f, 1.0f)) * RAD2DEG);
            EXPECT_NEAR(p.velocity.Length(), ps.speed, 1e-3f);
        }
        EXPECT_LE(widest, c.maxAngle + 0.01f);
        // The upper bound alone would pass if every particle flew straight ahead. At least one
        // must leave by more than half the limit: 15 degrees for the cone, 90 for the sphere.
        if (c.maxAngle > 0) {
            EXPECT_GT(widest, c.maxAngle * 0.5f) << "the particles spread";
        }
        scene.DestroyImmediate(ps.Owner());
    }
}

TEST_F(Particles, OnlyActiveSystemsRunAndEnablingReplays) {
    ParticleSystem& ps = Add();
    Frames(30);
    const size_t count = ps.ParticleCount();
    ps.Owner()->SetActive(false);
    Frames(30);
    EXPECT_EQ(ps.ParticleCount(), count);
    // Stopped while its object is inactive, so the playing state below can come from the
    // activation alone.
    ps.Stop(true);
    ps.Owner()->SetActive(true);
    EXPECT_TRUE(ps.IsPlaying());
}

} // namespace
