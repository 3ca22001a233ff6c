/*
 * Drives the hero through runs on a small generated course and checks its motion, gauge, effects,
 * falls and hits against fixed numbers. A test starts with the course loaded and the hero waiting;
 * it sets flags or bonuses, launches with Play() or a state change, advances whole frames at 60
 * per second, then reads the hero, its body, its animator and the gauge. Going Home replaces the
 * course and its hero, so tests that run several rounds let two frames pass and fetch the hero
 * again. Many checks depend on exact frame counts, and Play() itself already runs one frame.
 */
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/flow/Character.h"
#include "game/hero/AnimationEventPlayer.h"
#include "game/hero/Cam.h"
#include "game/hero/CameraShake.h"
#include "game/hero/Clone.h"
#include "game/hero/RunFixture.h"

#include <cmath>

using namespace Korvel;
using TestSupport::RunFixture;

namespace {

// Looks only at the object's own active flag, not at its parents'. Null counts as not shown, so an
// EXPECT_FALSE on it also passes when the object is missing.
bool Shown(const Engine::SceneObject* o) {
    return o && o->ActiveSelf();
}

// Searches depth first, starting with the root itself, and returns the first object whose name
// matches exactly, or null when there is none.
Engine::SceneObject* Bone(Engine::SceneObject& root, const std::string& name) {
    if (root.Name() == name)
        return &root;
    for (Engine::SceneObject* child : root.Children())
        if (Engine::SceneObject* found = Bone(*child, name))
            return found;
    return nullptr;
}

using HeroRun = RunFixture;

TEST_F(HeroRun, TheHeroWaitsDressedAndRegisteredUntilPlaying) {
    Player& hero = Hero();
    EXPECT_EQ(hero.Owner()->Name(), "Player");
    EXPECT_EQ(hero.Speed(), 5);
    EXPECT_EQ(hero.MoveForward(), Player::SPEEDMAX);
    ASSERT_TRUE(hero.character);
    EXPECT_EQ(hero.character->Owner()->Parent(), hero.Owner());
    EXPECT_TRUE(hero.heroAnim);
    EXPECT_TRUE(hero.EffectsHolder());
    EXPECT_GE(hero.RagdollColliders().size(), 12u) << "the hero's own capsule and the skin's bones";
    const float z = hero.Owner()->Position().z;
    // Half a second at 5 units per second would carry the hero 2.5 units, far beyond the tolerance
    // below.
    Frames(30);
    EXPECT_NEAR(hero.Owner()->Position().z, z, 1e-3f) << "not driven before the launch";
    EXPECT_FALSE(Shown(Screen().sliderTime.Get()));
}

// The speeds the motion promises at full throttle, one bonus combination per row.
struct SpeedCase {
    const char* name;
    bool roller, chargeAuto;
    double runSeconds; ///< time run before measuring, so that a charge is full
    float speed;       ///< units per second along the facing direction
    float run;         ///< the "Run" parameter then
};
// The bonuses multiply: the roller gives 1.5 times the plain 5 units per second and a full charge
// 2.5 times, so both together give 5 * 1.5 * 2.5 = 18.75. Only the charge raises "Run", to 2.
const SpeedCase SPEEDS[] = {
    {"plain", false, false, 0.5, 5.0f, 1.0f},
    {"roller", true, false, 0.5, 7.5f, 1.0f},
    {"fullCharge", false, true, 3.5, 12.5f, 2.0f},
    {"rollerAndCharge", true, true, 3.5, 18.75f, 2.0f},
};

class Speeds : public RunFixture, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(Speeds, AtFullThrottle) {
    const SpeedCase& c = GetParam();
    // Bonuses are set before the launch, so that the warm-up and the measured second both run with
    // them.
    if (c.roller)
        Hero().SetRoller();
    if (c.chargeAuto)
        Hero().SetChargeAuto();
    Play();
    Frames(FramesIn(c.runSeconds));
    const float z0 = Hero().Owner()->Position().z;
    // Sixty frames are one second, so the distance covered along Z is the speed itself. The 3%
    // tolerance allows 0.15 units on the plain row and about 0.56 on the fastest.
    Frames(60);
    EXPECT_NEAR(Hero().Owner()->Position().z - z0, c.speed, c.speed * 0.03f);
    EXPECT_NEAR(Anim().GetFloat("Run"), c.run, 0.02f);
    EXPECT_NEAR(Anim().speed, c.run, 0.02f);
}

// Turns a row's name into the test's suffix, as in Bonuses/Speeds.AtFullThrottle/roller.
// GoogleTest wants these names unique and made of letters, digits and underscores, which binds the
// names in the table.
std::string SpeedName(const ::testing::TestParamInfo<SpeedCase>& c) {
    return c.param.name;
}

INSTANTIATE_TEST_SUITE_P(Bonuses, Speeds, ::testing::ValuesIn(SPEEDS), SpeedName);

TEST_F(HeroRun, HoldingStopsTimeWithinAThirdOfASecondAndReleasingLetsItFlow) {
    Hero().SetChargeAuto();
    Play();
    // A second of running builds a charge first; without one, the drop to zero after the press
    // would prove nothing.
    Frames(60);
    ASSERT_GT(Hero().Charge(), 0.2f);
    Screen().HandlePress();
    Frames(1);
    EXPECT_EQ(Hero().Charge(), 0) << "the charge is lost at once";
    // The frame already run counts, so this makes 12 frames, 0.2 s after the press. The view
    // widens by 10 degrees in a third of a second, hence 60 + 10 * 0.2 * 3 = 66.
    Frames(FramesIn(0.2) - 1);
    const Cam* rig = ZOBehaviour::CAM.Get();
    ASSERT_TRUE(rig && rig->zoCamera);
    EXPECT_NEAR(rig->zoCamera->fieldOfView, 66, 0.2f) << "60 to 70 in a third of a second";
    Frames(FramesIn(0.1));
    EXPECT_NEAR(Hero().MoveForward(), 0.1f, 1e-4f) << "the throttle at its floor 0.3 s after the press";
    // The animator takes over the throttle one frame after it changes, so "Run" is read a frame
    // later than MoveForward().
    Frames(1);
    EXPECT_NEAR(Anim().GetFloat("Run"), 0.1f, 0.01f) << "the next frame's playback speed";
    const float gauge = Gauge().Value();
    // By the end of these frames 49 have passed since the press, well over the 20 that the view
    // needs to reach 70.
    Frames(30);
    EXPECT_EQ(Gauge().Value(), gauge) << "the gauge waits while time is stopped";
    EXPECT_NEAR(rig->zoCamera->fieldOfView, 70, 1e-3f);

    Screen().HandleUp();
    Frames(FramesIn(0.3));
    EXPECT_NEAR(Hero().MoveForward(), 1.0f, 1e-4f) << "back to full throttle 0.3 s after the release";
    const float from = Gauge().Value();
    // 84 frames are 1.4 s, and 1.4 / 14 is the expected 0.1. The start value is taken only once
    // the throttle is back at full, so the slower pace just after the release stays out of the
    // measurement.
    Frames(FramesIn(1.4));
    EXPECT_NEAR(Gauge().Value() - from, 0.1f, 0.002f) << "1/14 of the gauge per second";
    EXPECT_NEAR(rig->zoCamera->fieldOfView, 60, 1e-3f);
}

TEST_F(HeroRun, AtTheGaugesPaceAFullGaugeTakesFourteenSecondsAndStopTimeHoldsIt) {
    Play();
    // Seven of the fourteen seconds give one half. The extra frame from Play() adds about 0.001,
    // which the tolerance absorbs.
    Frames(FramesIn(7));
    EXPECT_NEAR(Gauge().Value(), 0.5f, 0.005f);
    EXPECT_NEAR(Hero().slideValue, Gauge().Value(), 1e-6f);
    // This brings the run to 853 frames where 840 fill the gauge, so the exact comparison also
    // shows that the value stays at 1 and does not overshoot.
    Frames(FramesIn(7.2));
    EXPECT_EQ(Gauge().Value(), 1.0f);

    Hero().SetStopTime();
    // The gauge is moved back from its end first, since a full gauge could not advance anyway and
    // the check would pass without StopTime.
    Gauge().SetValue(0.5f);
    Frames(60);
    EXPECT_EQ(Gauge().Value(), 0.5f) << "StopTime: the gauge does not move on by itself";
}

TEST_F(HeroRun, TheCourseFollowsADragOneFrameBehind) {
    Map* map = TheGame().map();
    ASSERT_TRUE(map && !map->anim.empty());
    // The course's only clip slides this object from x = -3 to x = 3 over two seconds, so its x
    // tells which gauge value the course was posed with.
    Engine::SceneObject* mover = map->anim[0]->Owner();
    Play();
    Screen().HandlePress();
    // With the gauge held by the press, two frames let the course catch up before its resting
    // position is read.
    Frames(2);
    const float x = mover->Position().x;
    Frames(10);
    EXPECT_NEAR(mover->Position().x, x, 1e-4f) << "a gauge held still leaves the course still";
    // A drag over two frames: each frame the course is posed where the gauge was the frame before.
    Gauge().SetValue(0.5f);
    Frames(1);
    Gauge().SetValue(0.75f);
    Frames(1);
    EXPECT_EQ(Hero().slideValue, 0.75f);
    Frames(1);
    // Gauge 0.5 is one second into the two-second clip, where x is 0. The hero already holds 0.75
    // here, so a course posed without the delay would stand further along.
    EXPECT_NEAR(mover->Position().x, 0.0f, 0.1f) << "at the middle of its clip, where the gauge was";
    Frames(10);
    EXPECT_NEAR(mover->Position().x, 0.0f, 0.1f) << "still again once the drag stops";
}

TEST_F(HeroRun, AGliderNeverRisesOrFallsAndItsTrailGoesWhileTimeIsStopped) {
    Player& hero = Hero();
    hero.deltaplane = true;
    // The glider flag has to be set before this second dressing, which shows the glider and hides
    // the running dust. The effects holder is fetched afterwards because dressing replaces the
    // skin.
    hero.InitCharacter();
    AnimationEventPlayer* holder = hero.EffectsHolder();
    ASSERT_TRUE(holder && holder->psDeltaplane);
    EXPECT_TRUE(Shown(holder->deltaplaneObject.Get()));
    EXPECT_FALSE(Shown(holder->psRun->Owner())) << "no running dust on a glider";
    EXPECT_EQ(Body().Constraints(), 116);
    Play();
    Frames(30);
    EXPECT_EQ(Body().Velocity().y, 0);
    EXPECT_TRUE(Shown(holder->psDeltaplane->Owner()));
    Screen().HandlePress();
    Frames(5);
    EXPECT_FALSE(Shown(holder->psDeltaplane->Owner()));
}

TEST_F(HeroRun, ASwimmerRaisesDustThroughoutTheRun) {
    Hero().swim = true;
    Hero().InitCharacter();
    Play();
    Frames(10);
    EXPECT_TRUE(Shown(Hero().EffectsHolder()->psRun->Owner())) << "swimming shows it without a charge";
}

TEST_F(HeroRun, ALaunchWithoutBonusesStartsTheRunAndMakesNothing) {
    // Counted before the launch, so that a clone, shield or effect created by it would show up as
    // a difference.
    const size_t objects = scene.ObjectCount();
    Play();
    AnimationEventPlayer* holder = Hero().EffectsHolder();
    EXPECT_FALSE(Shown(holder->helmet.Get()));
    EXPECT_TRUE(Shown(Screen().sliderTime.Get()));
    EXPECT_EQ(scene.ObjectCount(), objects);
    EXPECT_EQ(Anim().CurrentState(), "Run") << "Start fired";
    Frames(2);
    // The four are the ground, the hero, the camera rig and the mover that the test course is
    // built with.
    EXPECT_EQ(TheGame().map()->Owner()->Children().size(), 4u);
}

TEST_F(HeroRun, TheCrowdStandsInFileBehindTheHeroTurnedLikeIt) {
    Player& hero = Hero();
    // With the hero turned, the file behind it no longer lies along the world's Z axis, so copies
    // placed by the world axis instead of the hero's facing would fail.
    hero.Owner()->SetRotation(Engine::Quat::Euler(0, 30, 0));
    hero.SetAllies();
    hero.SetInvincible();
    hero.SetProtection();
    // The state is set directly because Play() would also run a frame: the positions are to be
    // compared before anything moves.
    TheGame().SetState(Game::States::Playing);
    ASSERT_EQ(hero.nbClone, 6);
    ASSERT_EQ(hero.clone.size(), 6u);
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        Engine::SceneObject* copy = hero.clone[static_cast<size_t>(i - 1)].Get();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Name(), "Clone" + std::to_string(i));
        EXPECT_EQ(copy->Parent(), TheGame().map()->Owner());
        // Copy i stands i units behind the hero, so the first is one unit back and the sixth is
        // six.
        const Engine::Vec3 expected = hero.Owner()->Position() - hero.Owner()->Forward() * static_cast<float>(i);
        EXPECT_NEAR((copy->Position() - expected).Length(), 0, 1e-3f);
        EXPECT_NEAR(Engine::Dot(copy->Forward(), hero.Owner()->Forward()), 1, 1e-4f);
        EXPECT_TRUE(copy->GetComponent<Clone>());
        auto* skin = copy->GetComponentInChildren<Engine::SkinnedMeshRenderer>();
        ASSERT_TRUE(skin);
        EXPECT_EQ(skin->GetMaterial(), hero.FireSkin.get()) << "the copies are made after the fire skin";
        EXPECT_FALSE(Bone(*copy, "Shield (Copy)")) << "the shield comes after the copies";
    }
    EXPECT_TRUE(hero.ShieldInstance());
    EXPECT_EQ(ZOBehaviour::PLAYER.Get(), &hero) << "no copy ever registers as the hero";
    Frames(1);
    for (const auto& copy : hero.clone)
        EXPECT_FALSE(copy->GetComponent<Player>()) << "the copies' hero behaviour is gone by the next frame";
    EXPECT_FALSE(scene.System<Engine::PhysicsWorld>().LayersCollide(8, 8));
}

TEST_F(HeroRun, TheShieldSitsAboveTheHeroExceptOnAGlider) {
    for (bool glider : {false, true}) {
        SCOPED_TRACE(glider);
        // The second round needs a fresh hero, since the first one has already been launched with
        // its shield. The glider flag and the protection must be set after the two frames, or they
        // would go to the old hero.
        TheGame().SetState(Game::States::Home);
        Frames(2);
        Hero().deltaplane = glider;
        Hero().SetProtection();
        Play();
        ASSERT_TRUE(Hero().ShieldInstance());
        EXPECT_NEAR(Hero().ShieldInstance()->Position().y - Hero().Owner()->Position().y, glider ? 0 : 1, 1e-4f);
    }
}

TEST_F(HeroRun, ASecondDressingReplacesTheSkinAtOnceAndTakesEverythingAfresh) {
    Player& hero = Hero();
    Character* first = hero.character.Get();
    Engine::AnimationController* anim = hero.heroAnim.Get();
    hero.InitCharacter();
    EXPECT_FALSE(first->IsAlive()) << "the old skin is gone at once";
    EXPECT_NE(hero.character.Get(), first);
    EXPECT_NE(hero.heroAnim.Get(), anim);
    for (const auto& c : hero.RagdollColliders())
        EXPECT_TRUE(c) << "no collider of the old skin is kept";
}

TEST_F(HeroRun, AHeroAwayFromTheOriginIsDressedWhereItStands) {
    Player& hero = Hero();
    hero.Owner()->SetPosition({2.5f, 0, 7});
    hero.InitCharacter();
    ASSERT_TRUE(hero.character);
    // The skin is a child of the hero, so its local position should be zero wherever the hero
    // stands. A skin left at the world origin would be off by 2.5 and 7.
    const Engine::Vec3 skin = hero.character->Owner()->LocalPosition();
    EXPECT_NEAR(skin.x, 0, 1e-5f);
    EXPECT_NEAR(skin.z, 0, 1e-5f);
}

TEST_F(HeroRun, TheHeroThatLeavesTheGameIsNoLongerLaunched) {
    // The handle turns false once its object is destroyed, which lets the test ask about the old
    // hero without touching it.
    const Engine::Handle<Player> old(&Hero());
    Play();
    TheGame().SetState(Game::States::Home);
    Frames(2);
    EXPECT_FALSE(old) << "the old course's hero is gone";
    EXPECT_EQ(TheGame().onStateChanged.Count(), 1u) << "only the new course's hero listens";
    // These state changes reach the new, waiting hero as well; only Playing may launch it, so its
    // animator has to stay in "Idle".
    for (Game::States s : {Game::States::Lose, Game::States::Win}) {
        TheGame().SetState(s);
        EXPECT_EQ(Anim().CurrentState(), "Idle") << "no launch on " << ToString(s);
    }
}

// A fall, by a deadly zone (no collision) or an obstacle in the way.
TEST_F(HeroRun, AFallMakesARagdollPushedAwayFromWhatKilledIt) {
    for (bool byCollision : {false, true}) {
        SCOPED_TRACE(byCollision);
        // The previous round leaves the hero as a ragdoll, so each round starts on a new course,
        // and the hips are looked up only after that.
        TheGame().SetState(Game::States::Home);
        Frames(2);
        Play();
        Frames(30);
        Player& hero = Hero();
        Engine::SceneObject* hips = Bone(*hero.Owner(), "mixamorig:Hips");
        ASSERT_TRUE(hips);
        const Engine::Vec3 before = hips->Position();
        Engine::SceneObject* wall = scene.CreateObject("Wall");
        // Two units ahead of the hero along +Z, so a push away from the wall must lower the hips'
        // z.
        wall->SetPosition(hero.Owner()->Position() + Engine::Vec3{0, 1, 2});
        Engine::Collision hit;
        hit.object = wall;
        // The null pointer stands for a deadly zone: with no object to be pushed away from, the
        // fall goes along +X instead.
        hero.AnimationLose(byCollision ? &hit : nullptr);
        EXPECT_TRUE(hero.touchSomething);
        EXPECT_FALSE(hero.isPaused);
        EXPECT_FALSE(Shown(Screen().sliderTime.Get()));
        EXPECT_FALSE(hero.Owner()->GetComponent<Engine::Collider>()->Enabled()) << "no further contacts";
        // With the animator off, clips no longer pose the bones that physics is about to move.
        EXPECT_FALSE(hero.heroAnim->Enabled());
        auto* body = hips->GetComponent<Engine::RigidBody>();
        EXPECT_FALSE(body->IsKinematic());
        EXPECT_TRUE(body->UseGravity());
        const auto* cam = ZOBehaviour::CAM.Get();
        EXPECT_EQ(cam->zoCamera->Owner()->GetComponent<CameraShake>()->shakeDuration, CameraShake::IMPACT);
        Frames(6);
        const Engine::Vec3 moved = hips->Position() - before;
        if (byCollision)
            EXPECT_LT(moved.z, -0.05f) << "away from the wall ahead";
        else
            EXPECT_GT(moved.x, 0.05f) << "sideways along +X in a zone";
        // The flag is set by hand here; the hero's own body must then lose its horizontal speed,
        // while its vertical speed is left unchecked.
        hero.lose = true;
        Frames(3);
        EXPECT_EQ(Body().Velocity().x, 0);
        EXPECT_EQ(Body().Velocity().z, 0) << "a lost hero is held in place";
        // The wall was created outside the course, so the test removes it before the next round.
        scene.Destroy(wall);
    }
}

TEST_F(HeroRun, InWaterEveryBoneButTheHeadIsDragged) {
    Player& hero = Hero();
    hero.RagdollInWater(true);
    for (const auto& c : hero.RagdollColliders()) {
        const std::string& name = c->Owner()->Name();
        // This is the hero's own capsule, which is in the list but is not a bone of the skin.
        if (name == "Player")
            continue;
        EXPECT_EQ(c->Owner()->GetComponent<Engine::RigidBody>()->Drag(), name == "mixamorig:Head" ? 0 : 10) << name;
    }
    hero.RagdollInWater(false);
    EXPECT_EQ(Bone(*hero.Owner(), "mixamorig:Hips")->GetComponent<Engine::RigidBody>()->Drag(), 0);
}

TEST_F(HeroRun, AProtectedHitBreaksTheShieldThrowsTheHeroBackAndItsClipGivesTheRunBack) {
    Player& hero = Hero();
    hero.SetProtection();
    Play();
    Frames(30);
    // The collision stays empty: passing one at all is what makes this a hit from the front, which
    // throws the hero back and sets "Collision".
    Engine::Collision hit;
    // Counted after the launch, so that the one additional child can only come from the hit.
    const size_t children = TheGame().map()->Owner()->Children().size();
    hero.AnimationGetHit(&hit);
    EXPECT_FALSE(Shown(hero.ShieldInstance()));
    EXPECT_EQ(TheGame().map()->Owner()->Children().size(), children + 1) << "the burst stays under the course";
    EXPECT_TRUE(hero.touchSomething);
    EXPECT_TRUE(Anim().GetBool("Collision"));
    Frames(2);
    EXPECT_LT(Body().Velocity().z, -1) << "thrown back along its facing";
    EXPECT_GT(Body().Velocity().y, 0.5f) << "and up";
    // Long enough for the hit clip to reach its RunAgain event, which clears touchSomething; until
    // then the hero is not driven.
    Frames(FramesIn(1.2));
    EXPECT_FALSE(hero.touchSomething) << "the hit clip's RunAgain handed the run back";
    // Half a second later the speed must be close to the plain 5 units per second again.
    Frames(30);
    EXPECT_GT(Body().Velocity().z, 4.5f) << "running again";
}

TEST_F(HeroRun, AHitInAZoneThrowsTheHeroForwardAndTheHelmetBurstGoesAfterThreeSeconds) {
    Player& hero = Hero();
    hero.SetChargeAuto();
    Play();
    ASSERT_TRUE(hero.ChargeFx());
    EXPECT_TRUE(Shown(hero.EffectsHolder()->helmet.Get()));
    Frames(10);
    const size_t children = TheGame().map()->Owner()->Children().size();
    // Without a collision the hero is thrown forward, and the lost helmet and charge effect take
    // the place of the broken shield.
    hero.AnimationGetHit(nullptr);
    EXPECT_FALSE(Shown(hero.ChargeFx()));
    EXPECT_FALSE(Shown(hero.EffectsHolder()->helmet.Get()));
    EXPECT_FALSE(Anim().GetBool("Collision"));
    Frames(2);
    EXPECT_GT(Body().Velocity().z, 1) << "thrown forward";
    EXPECT_EQ(TheGame().map()->Owner()->Children().size(), children + 1);
    // A burst that lives three seconds is gone after 3.1; the count returning to its earlier value
    // shows that nothing else was left behind.
    Frames(FramesIn(3.1));
    EXPECT_EQ(TheGame().map()->Owner()->Children().size(), children) << "the helmet burst is gone";
}

TEST_F(HeroRun, TheEndsOfARunStopTheHeroAndPlayItsAnimations) {
    Play();
    Frames(10);
    Hero().DemonWin();
    EXPECT_TRUE(Hero().touchSomething);
    EXPECT_TRUE(Shown(Screen().sliderTime.Get())) << "the demon's win leaves the slider";
    Frames(20);
    EXPECT_EQ(Anim().CurrentState(), "Fail");

    // A new course is needed for the second ending, because the hero that lost to the demon cannot
    // go on to win.
    TheGame().SetState(Game::States::Home);
    Frames(2);
    Hero().SetChargeAuto();
    Play();
    Frames(60);
    // Read just before the win and compared 20 frames later, during which a running gauge would
    // have moved by more than 0.02.
    const float gauge = Gauge().Value();
    Hero().AnimationWin();
    EXPECT_TRUE(Hero().win);
    EXPECT_EQ(Hero().Charge(), 0);
    EXPECT_FALSE(Shown(Screen().sliderTime.Get()));
    Frames(20);
    EXPECT_EQ(Anim().CurrentState(), "Victory");
    EXPECT_EQ(Gauge().Value(), gauge) << "the gauge stops after a win";
}

} // namespace
