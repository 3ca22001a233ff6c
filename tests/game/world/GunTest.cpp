/*
 * Puts guns on a plain course and follows their bullets through the physics simulation, from
 * countdown and launch to impact and removal. A gun takes its direction from the hero's heading,
 * pushes a freshly made bullet with a force, and that force shows in the velocity after the next
 * physics step. The tests therefore watch both frames and steps, which do not coincide. Bullets
 * become children of the course, which is where the fixture looks for them. A test may alter a gun
 * between creating it and the first frame, as its settings are taken up then.
 */
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/hero/Cam.h"
#include "game/hero/CameraShake.h"
#include "game/hero/RunFixture.h"
#include "game/world/Bullet.h"
#include "game/world/Canon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace Korvel;
using Engine::SceneObject;
using Engine::Vec3;

namespace {

/// The plain test course with guns placed on it: the hero stands at the origin, looking along +z.
class GunTest : public TestSupport::RunFixture {
public:
    SceneObject& Course() { return *TheGame().map()->Owner(); }
    Engine::Collider& HeroCollider() { return *Hero().Owner()->GetComponent<Engine::Collider>(); }
    Engine::PhysicsWorld& Physics() { return scene.System<Engine::PhysicsWorld>(); }

    /// A gun on the course whose muzzle is at `muzzle`, firing the shipped bullet.
    Canon& Gun(Vec3 muzzle, float cadence = 1, float power = 600) {
        // The gun is placed before its muzzle, since the muzzle is its child and moving the parent
        // later would carry the muzzle along.
        SceneObject* gun = scene.CreateObject("Gun", &Course());
        gun->SetPosition(muzzle - Vec3{0, 0, 0.5f});
        SceneObject* point = scene.CreateObject("Muzzle", gun);
        point->SetPosition(muzzle);
        // The fields may be filled after the component is added because the countdown takes its
        // start from cadenceMaxShoot later, on the first frame.
        auto* canon = gun->AddComponent<Canon>();
        canon->bullet = resources.Load<Engine::TemplateAsset>("World/Bullet");
        canon->pointFire.Reset(point);
        canon->cadenceMaxShoot = cadence;
        canon->powerShoot = power;
        return *canon;
    }
    /// The bullets flying on the course, oldest first.
    std::vector<SceneObject*> Bullets() {
        // A snapshot of raw pointers: take it again after running frames, as a bullet is destroyed
        // when its lifetime ends.
        std::vector<SceneObject*> out;
        for (SceneObject* child : Course().Children())
            if (child->CompareTag("Bullet"))
                out.push_back(child);
        return out;
    }
    /// A box of the course, solid or a zone, with no body.
    SceneObject* Target(const std::string& tag, Vec3 at, bool zone, SceneObject* parent = nullptr) {
        // The box gets no rigid body here, so one found on it later was added by a hit.
        SceneObject* o = scene.CreateObject(tag.empty() ? "Untagged" : tag, parent ? parent : &Course());
        o->SetTag(tag);
        o->SetPosition(at);
        auto* box = o->AddComponent<Engine::BoxCollider>();
        box->SetSize({2, 3, 0.6f});
        box->SetTrigger(zone);
        return o;
    }
    /// Runs frames until exactly one physics step has run (frames of 1/60 s hold at most one 0.02 s step).
    void StepOnce() {
        // A frame is shorter than a step, so about one frame in six runs no step at all. Counting
        // steps instead of frames keeps the velocity checks independent of where a frame falls.
        const int64_t before = Physics().GetStats().steps;
        while (Physics().GetStats().steps == before)
            Frames(1);
    }
    float Shake() { return ZOBehaviour::CAM->zoCamera->Owner()->GetComponent<CameraShake>()->shakeDuration; }
};

TEST_F(GunTest, TheShippedBulletIsABodyWithACollidingBallTaggedBullet) {
    auto tpl = resources.Load<Engine::TemplateAsset>("World/Bullet");
    // Looks at the template's root without placing a bullet in the scene. The body must not be
    // kinematic, or the firing force would not move it.
    ASSERT_TRUE(tpl && tpl->Root());
    const SceneObject& bullet = *tpl->Root();
    EXPECT_EQ(bullet.Tag(), "Bullet");
    EXPECT_TRUE(bullet.GetComponent<Bullet>());
    ASSERT_TRUE(bullet.GetComponent<Engine::RigidBody>());
    EXPECT_FALSE(bullet.GetComponent<Engine::RigidBody>()->IsKinematic());
    ASSERT_TRUE(bullet.GetComponent<Engine::Collider>());
    EXPECT_FALSE(bullet.GetComponent<Engine::Collider>()->IsTrigger());
}

TEST_F(GunTest, FiresOnTheFrameAfterItsCountdownDropsBelowZeroAndAgainAfterEachRefill) {
    // Off the hero's lane, and in Home: the gun fires whatever the game's state.
    Canon& gun = Gun({6, 1, 0});
    const double start = scene.GetTime().PreciseSeconds();
    Frames(1);
    EXPECT_NEAR(gun.CadenceTimeShoot(), 1 - frameTime, 1e-6) << "started at cadenceMaxShoot, counting down";
    std::vector<double> shots;
    // With the frame above this makes 200 frames. A shot comes every 61 or 62 frames, so the third
    // lands by frame 186 and a fourth could not come before 244.
    for (int frame = 1; frame < 200; ++frame) {
        // Read before the frame runs, so the two branches below check both directions: a shot
        // happens exactly when the countdown was already negative.
        const bool below = gun.CadenceTimeShoot() < 0;
        const size_t before = Bullets().size();
        Frames(1);
        if (Bullets().size() > before) {
            EXPECT_TRUE(below) << "a shot before the countdown ran out, at frame " << frame;
            EXPECT_EQ(gun.CadenceTimeShoot(), 1.0f) << "refilled by the shot";
            shots.push_back(scene.GetTime().PreciseSeconds());
            const SceneObject& bullet = *Bullets().back();
            EXPECT_EQ(bullet.Parent(), &Course()) << "bullets belong to the course";
            EXPECT_NEAR(Engine::Distance(bullet.Position(), {6, 1, 0}), 0, 1e-5f) << "shot from the muzzle";
            EXPECT_EQ(bullet.Rotation().w, 1.0f) << "with no rotation";
        } else {
            EXPECT_FALSE(below) << "no shot on the frame after the countdown ran out, at frame " << frame;
        }
    }
    ASSERT_EQ(shots.size(), 3u);
    // A little over the cadence each time: the frame that takes the countdown below zero, then the shot's own.
    for (double gap : {shots[0] - start, shots[1] - shots[0], shots[2] - shots[1]}) {
        // From 1, steps of 1/60 take 60 or 61 frames to fall below zero, depending on rounding,
        // and the shot takes one more. The gap is thus 1 s plus one or two frames, and the bounds
        // leave half a frame on either side.
        EXPECT_GT(gap, 1 + 0.5 * frameTime);
        EXPECT_LT(gap, 1 + 2.5 * frameTime);
    }
}

TEST_F(GunTest, EachBulletIsGoneFourSecondsAfterItsShot) {
    // With a cadence of 10 s no second bullet can appear during the first one's life.
    Gun({6, 1, 0}, 10);
    while (Bullets().empty() && scene.GetTime().Seconds() < 20)
        Frames(1);
    ASSERT_EQ(Bullets().size(), 1u);
    // The handle turns false once the object is destroyed, where a plain pointer would dangle.
    const Engine::Handle<SceneObject> bullet(Bullets()[0]);
    const double shot = scene.GetTime().PreciseSeconds();
    while (bullet && scene.GetTime().PreciseSeconds() - shot < 5)
        Frames(1);
    EXPECT_FALSE(bullet) << "still there after 5 s";
    EXPECT_NEAR(scene.GetTime().PreciseSeconds() - shot, Canon::BULLET_LIFETIME, 1.5 * frameTime);
}

class GunHeadingTest : public GunTest, public ::testing::WithParamInterface<float> {};

TEST_P(GunHeadingTest, ABulletFliesOffAlongTheHeroHeadingWithTheFixedLiftThroughTheHero) {
    Hero().Owner()->SetRotation(Engine::Quat::Euler(0, GetParam(), 0));
    // A heading of 0 gives +z and puts the muzzle at (0, 1.2, -1.5); a heading of 90 gives +x and
    // (-1.5, 1.2, 0). Either way the hero stands in the line of fire.
    const Vec3 along = Hero().Owner()->Forward();
    // Behind the hero's chest: the shot passes right through the hero's body.
    Canon& gun = Gun(Vec3{0, 1.2f, 0} - along * 1.5f, 0.1f);
    while (Bullets().empty())
        Frames(1);
    SceneObject& bullet = *Bullets()[0];
    // The pair must already be ignored at launch, because the very first steps carry the bullet
    // into the hero.
    EXPECT_TRUE(Physics().IsIgnoringCollision(HeroCollider(), *bullet.GetComponent<Engine::Collider>()));
    const Vec3 heroAt = Hero().Owner()->Position();
    StepOnce();
    // One step of the push, Δv = F·dt/m, and gravity's share of the step.
    const auto* body = bullet.GetComponent<Engine::RigidBody>();
    // The force acts for one step of 0.02 s, so a power of 600 adds 12 units a second to a body of
    // mass 1. The lift works the same way, less the 0.196 that gravity takes in that step.
    const float step = Engine::Time::FIXED_STEP;
    const float speed = gun.powerShoot * step / body->Mass();
    EXPECT_NEAR(Engine::Dot(body->Velocity(), along), speed, 0.05f);
    EXPECT_NEAR(body->Velocity().y, Canon::LIFT * step / body->Mass() - 9.81f * step, 0.05f);
    Frames(FramesIn(0.2));
    EXPECT_GT(Engine::Dot(bullet.Position() - heroAt, along), 1.0f) << "through and past the hero";
    // A contact with the hero would have cost speed, so an unchanged value shows the bullet met
    // nothing on the way.
    EXPECT_NEAR(Engine::Dot(body->Velocity(), along), speed, 0.05f) << "nothing slowed it down";
    EXPECT_NEAR(Engine::Distance(Hero().Owner()->Position(), heroAt), 0, 1e-3f) << "the hero was not pushed";
    EXPECT_FALSE(Hero().lose);
}

// Along the course, and the hero turned a quarter: the shot follows the hero's heading, not the gun's.
INSTANTIATE_TEST_SUITE_P(Headings, GunHeadingTest, ::testing::Values(0.0f, 90.0f));

TEST_F(GunTest, BulletsKnockObstaclesAwayFromTheHeroAndLeaveEverythingElse) {
    struct Case {
        const char* tag;
        bool zone;
        bool knocked;
    };
    // The tag alone decides: an obstacle is knocked away whether solid or a zone, and the other
    // tags are left as they are.
    const Case cases[] = {{"Obstacle", false, true},
                          {"Obstacle", true, true},
                          {"DieInstant", false, false},
                          {"Finish", true, false},
                          {"", false, false}};
    constexpr size_t N = std::size(cases);
    std::vector<SceneObject*> targets;
    std::vector<Engine::ClipPlayer*> clips;
    // Lanes lie at x = 4, 8, 12, 16 and 20. The boxes are 2 wide, which leaves a gap of 2 between
    // neighbours.
    float x = 4;
    for (const Case& c : cases) {
        // Each on a lane of its own, straight ahead of its gun, under a part that a clip moves.
        SceneObject* mover = scene.CreateObject("Mover", &Course());
        clips.push_back(mover->AddComponent<Engine::ClipPlayer>());
        targets.push_back(Target(c.tag, {x, 2, 8}, c.zone, mover));
        // The box is 3 high and centred at y = 2, so it spans 0.5 to 3.5 and a shot from height 1
        // meets it.
        Gun({x, 1, 0}, 10);
        x += 4;
    }
    // Ten seconds bring the countdowns to the edge of firing: the shot needs a frame after they
    // fall below zero. The flight and the impact then fall inside the measured steps below.
    Frames(FramesIn(10.0));
    ASSERT_TRUE(Bullets().empty());
    // The throw shows in the step after the one whose contact gave the body its push.
    std::vector<int> seen(N, 0);
    std::vector<Vec3> thrown(N), spin(N);
    float shake = 0;
    for (int step = 0; step < 50; ++step) {
        StepOnce();
        for (size_t i = 0; i < N; ++i) {
            const auto* body = targets[i]->GetComponent<Engine::RigidBody>();
            if (!body || seen[i] == 2)
                continue;
            if (seen[i]++ == 0) {
                shake = std::max(shake, Shake());
            } else {
                thrown[i] = body->Velocity();
                spin[i] = body->AngularVelocityRadians();
            }
        }
    }
    // One bullet per gun, still present after the impact: a hit does not remove it, and the 50
    // steps last 1 s, well inside its lifetime.
    ASSERT_EQ(Bullets().size(), N);
    EXPECT_GT(shake, 0.05f) << "the camera shakes";
    for (size_t i = 0; i < N; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.tag) + (c.zone ? " zone" : " solid"));
        SceneObject& target = *targets[i];
        auto* body = target.GetComponent<Engine::RigidBody>();
        if (!c.knocked) {
            EXPECT_FALSE(body);
            EXPECT_TRUE(clips[i]->Enabled());
            continue;
        }
        ASSERT_TRUE(body) << "given a body";
        EXPECT_EQ(body->Drag(), 0);
        // The clip sits on the parent, so left running it would go on moving the obstacle that
        // physics is now throwing.
        EXPECT_FALSE(clips[i]->Enabled()) << "its parent's clip stops";
        EXPECT_TRUE(Physics().IsIgnoringCollision(HeroCollider(), *target.GetComponent<Engine::Collider>()));
        // d = (x, 0, 8) from the hero, normalised, with its height replaced by 0.5; 3000 N for one step on 1 kg.
        const Vec3 flat = Vec3{target.Position().x, 0, target.Position().z}.Normalized();
        // For the target at x = 4 the direction is (4, 0, 8) / 8.94, or (0.447, 0, 0.894), which
        // gives about 26.8 across and 53.7 along. The position is read after the flight, but the
        // throw leads straight away from the hero at the origin, so the direction still holds.
        EXPECT_NEAR(thrown[i].x, flat.x * 60, 3.0f);
        EXPECT_NEAR(thrown[i].z, flat.z * 60, 3.0f);
        // The height of 0.5 is put in after normalising, so it is the same for each target: 3000 ·
        // 0.5 · 0.02 = 30, less 0.196 for gravity.
        EXPECT_NEAR(thrown[i].y, 30 - 9.81f * 0.02f, 3.0f);
        EXPECT_GT(spin[i].Length(), 1.0f) << "spinning";
    }
}

TEST_F(GunTest, AnObstacleThatHasABodyKeepsItAndIsThrownAsWell) {
    SceneObject* obstacle = Target("Obstacle", {5, 2, 8}, false);
    auto* own = obstacle->AddComponent<Engine::RigidBody>();
    // Without gravity the obstacle hangs in the line of fire until it is hit. The drag of 4 serves
    // as a marker, since the hit sets it to 0 and so ends the wait below.
    own->SetUseGravity(false);
    own->SetDrag(4);
    Gun({5, 1, 0}, 0.1f);
    for (int frame = 0; frame < 60 && own->Drag() > 0; ++frame)
        Frames(1);
    EXPECT_EQ(own->Drag(), 0);
    EXPECT_EQ(obstacle->GetComponents<Engine::RigidBody>().size(), 1u);
    // Its own 1 kg, already knocked a little by the bullet's blow: 3000 N for one step along (5, 0, 8) from the hero.
    const Vec3 hit = own->Velocity();
    StepOnce();
    // Taking the difference removes what the bullet's own blow had added before the force acted.
    // The expected gain along z is 60 · 8 / 9.43, about 50.9.
    EXPECT_NEAR(own->Velocity().z - hit.z, 60 * 8 / std::sqrt(89.0f), 2.0f);
}

TEST_F(GunTest, AGunWithoutMuzzleOrBulletTellsOnceWhichAndNeverFires) {
    std::string error;
    // A pellet with a collider and no rigid body gives the firing force nothing to act on.
    auto bodiless = Engine::LoadTemplateDocument(
        Engine::Json::parse(
            R"({"object": {"name": "Pellet", "tag": "Bullet", "components": [{"type": "SphereCollider"}]}})"),
        "Tests/Pellet", &resources, error);
    ASSERT_TRUE(bodiless) << error;
    struct Case {
        const char* name;
        void (*spoil)(Canon&, const Engine::AssetRef<Engine::TemplateAsset>&);
        const char* error;
    };
    const Case cases[] = {
        {"Muzzleless", [](Canon& c, const auto&) { c.pointFire.Reset(nullptr); }, "has no muzzle (pointFire)"},
        {"Empty", [](Canon& c, const auto&) { c.bullet = nullptr; }, "has no bullet template"},
        {"Bodiless", [](Canon& c, const auto& pellet) { c.bullet = pellet; },
         "its bullet 'Pellet' has no rigid body of its own"},
    };
    std::vector<Canon*> broken;
    float x = 4;
    for (const Case& c : cases) {
        Canon& gun = Gun({x, 1, 0}, 0.2f);
        // Each gun gets its own name so that its path, and with it its error line, can be told
        // from the others.
        gun.Owner()->SetName(c.name);
        c.spoil(gun, bodiless);
        broken.push_back(&gun);
        x += 4;
    }
    Canon& sound = Gun({-4, 1, 0}, 0.2f);
    Play();
    Frames(FramesIn(2.0));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string path = Engine::PathOf(broken[i]->Owner());
        // The gun has run for 2 s by now, so a count of one shows that it reports at its first
        // failure and then goes quiet.
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Canon '" + path + "'"), 1);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, cases[i].error), 1);
        EXPECT_TRUE(broken[i]->IsInert());
    }
    EXPECT_FALSE(sound.IsInert());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Canon"), 3);
    // The hero runs straight along +z, so the sound gun's bullets stay in its lane at x = -4,
    // clear of the broken guns at 4, 8 and 12.
    for (SceneObject* bullet : Bullets())
        EXPECT_NEAR(bullet->Position().x, -4, 0.1f) << "only the sound gun fires";
    // At a cadence of 0.2 a shot comes every 13 or 14 frames, which gives at least 8 in 120
    // frames, and none of them is old enough to have been removed.
    EXPECT_GE(Bullets().size(), 8u);
    EXPECT_EQ(TheGame().state(), Game::States::Playing) << "the run goes on";
    EXPECT_GT(Hero().Owner()->Position().z, 3.0f);
}

TEST_F(GunTest, TheRamboModeRifleShootsAheadOfTheHero) {
    Hero().SetRamboMode();
    Play();
    Frames(FramesIn(1.5));
    std::vector<SceneObject*> bullets = Bullets();
    // At least three are needed so that some remain to be checked once the newest is dropped.
    ASSERT_GE(bullets.size(), 3u) << "the rifle fires once the bonus shows it";
    bullets.pop_back(); // the newest may not have flown yet
    const float hero = Hero().Owner()->Position().z;
    for (SceneObject* bullet : bullets)
        EXPECT_GT(bullet->Position().z, hero + 2) << "ahead of the hero";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, ""), 0);
}

} // namespace
