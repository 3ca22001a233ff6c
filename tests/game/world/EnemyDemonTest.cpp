/*
 * Races the demon beside the hero through real game frames and checks how it waits, runs, slows
 * down, wins, falls and stays inert when its set-up is broken. A temporary content folder holding
 * three variants of one course is built once; the fixture then loads a small scene whose Game
 * builds the chosen variant. A test typically sets the hero's traits, calls Play, puts a tagged
 * box in the demon's lane with Across and steps frames until the demon reacts. Time is counted at
 * 60 frames a second, so most distances follow from the base speed of 5 units a second. Going to
 * Lose and then Home builds the course afresh, so references into the old one must be fetched
 * again.
 */
#include "game/world/EnemyDemon.h"

#include "engine/anim/AnimationController.h"
#include "engine/anim/LookAtConstraint.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/hero/AnimationEventPlayer.h"
#include "game/hero/Cam.h"
#include "game/hero/CameraShake.h"
#include "game/hero/Player.h"
#include "game/hero/Ragdoll.h"
#include "game/world/ContactEnemy.h"
#include "support/GameFixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

using Engine::Vec3;
using Korvel::EnemyDemon;
using Korvel::Game;

/// A course of the race: the hero on its lane at the origin, the demon on the next lane, the camera rig following
/// the hero, and three broken demons far off the lanes. `heroFields` are set on the hero's Player.
std::string DemonCourseJson(const std::string& name, const std::string& heroFields) {
    // `heroFields` is spliced in as a whole JSON object, braces included, so a hero with nothing
    // to set needs "{}" and not an empty string. Each broken demon has one defect of its own:
    // Headless has hips but no head bone, Unbodied has an Arm with a collider and no rigid body,
    // and Renamed is the sound template under another name. The rig starts at exactly its follow
    // offset, since the hero stands at the origin.
    return R"({"object": {"name": ")" + name + R"(",
        "components": [{"type": "Map", "fields": {"colorSky": [0.62, 0.82, 0.98, 1], "skybox": "Materials/Course/Sky"}},
                       {"type": "Environment", "fields": {"ambient": [0.5, 0.52, 0.56, 1],
                        "fog": true, "fogColor": [0.62, 0.82, 0.98, 1], "fogStart": 35, "fogEnd": 130,
                        "sky": "Materials/Course/Sky"}}],
        "children": [
          {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "fields": {"intensity": 1}}]},
          {"name": "Ground", "position": [0, -0.5, 100], "scale": [9, 1, 400],
           "components": [{"type": "MeshRenderer", "fields": {"materials": ["Materials/Course/Track"]}},
                          {"type": "BoxCollider"}]},
          {"template": "Hero/Player", "name": "Player", "id": "player",
           "overrides": [{"component": "Player", "fields": )" +
           heroFields + R"(}]},
          {"name": "Rig", "position": [0.9, 4.6, -7.2],
           "components": [{"type": "Cam", "fields": {"zoCamera": {"ref": "cam"}}},
                          {"type": "FollowConstraint", "fields": {"target": {"ref": "player"}, "offset": [0.9, 4.6, -7.2],
                                                                  "followY": false, "smoothTime": 0.08}}],
           "children": [{"name": "Camera", "rotation": [20, 0, 0],
                         "components": [{"type": "Camera", "id": "cam", "fields": {"fieldOfView": 60}},
                                        {"type": "CameraShake"}]}]},
          {"template": "World/Demon", "position": [1.8, 0, 0]},
          {"name": "Headless", "position": [-30, 0, 0], "children": [{"name": "EnemyDemon",
           "components": [{"type": "EnemyDemon"}, {"type": "RigidBody"}, {"type": "CapsuleCollider"}],
           "children": [{"name": "mixamorig:Hips", "components": [{"type": "BoxCollider", "enabled": false},
                                                                   {"type": "RigidBody", "fields": {"isKinematic": true}}]}]}]},
          {"name": "Unbodied", "position": [-40, 0, 0], "children": [{"name": "EnemyDemon",
           "components": [{"type": "EnemyDemon"}, {"type": "RigidBody"}, {"type": "CapsuleCollider"}],
           "children": [{"name": "mixamorig:Hips", "components": [{"type": "BoxCollider", "enabled": false},
                                                                   {"type": "RigidBody", "fields": {"isKinematic": true}}],
                         "children": [{"name": "mixamorig:Head", "components": [{"type": "BoxCollider", "enabled": false},
                                                                                  {"type": "RigidBody", "fields": {"isKinematic": true}}]},
                                      {"name": "Arm", "components": [{"type": "BoxCollider", "enabled": false}]}]}]}]},
          {"template": "World/Demon", "name": "Renamed", "position": [-50, 0, 0]}
        ]}})";
}

/// The game's content with the race course, once plain, once swum and once flown.
const std::string& DemonContent() {
    // Ties the directory's life to an object: when the static instance below is destroyed at
    // normal process exit, the copied content goes with it.
    struct Folder {
        std::string path;
        ~Folder() { std::filesystem::remove_all(path); }
    };
    // Initialised on the first call and shared by the tests that follow in the same process, so
    // the resources are copied once. The lambda's string goes straight into the struct; a
    // temporary Folder here would delete the directory as it died.
    static const Folder root{[] {
        namespace fs = std::filesystem;
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        const fs::path dir = fs::temp_directory_path() / ("hd-demon-content-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id has to go first, because a
        // recursive copy without an overwrite option fails on files that already exist.
        fs::remove_all(dir);
        fs::copy(fs::path(HD_SOURCE_DIR) / "content/Resources", dir, fs::copy_options::recursive);
        fs::create_directories(dir / "Levels");
        // The stream is a temporary, closed at the end of the statement, so the course is fully
        // written before anything loads it. The fixture names the same level without its
        // extension.
        std::ofstream(dir / "Levels/DemonCourse.json") << DemonCourseJson("DemonCourse", "{}");
        std::ofstream(dir / "Levels/DemonSwimCourse.json") << DemonCourseJson("DemonSwimCourse", R"({"swim": true})");
        std::ofstream(dir / "Levels/DemonGlideCourse.json")
            << DemonCourseJson("DemonGlideCourse", R"({"deltaplane": true})");
        return dir.string();
    }()};
    return root.path;
}

// GoogleTest makes a new fixture for each test, so the scene and the Game start afresh while the
// content folder is shared. The accessors look their object up on each call and therefore follow a
// rebuilt course; a reference kept by a test does not.
class DemonRace : public TestSupport::GameFixture {
public:
    explicit DemonRace(const std::string& course = "Levels/DemonCourse") : GameFixture(DemonContent()) {
        // The course is not loaded here: its path goes into the ResourcesManager's map list, and
        // the Game builds it from there as it would in play. Only the three objects that this
        // needs are in the scene.
        const Engine::Json doc = Engine::Json::parse(R"({"objects": [
          {"name": "DataManager", "components": [{"type": "DataManager"}]},
          {"name": "ResourcesManager", "components": [{"type": "ResourcesManager",
                                                         "fields": {"maps3Upgrade": [")" +
                                                     course + R"("]}}]},
          {"name": "Game", "components": [{"type": "Game"}]}
        ]})");
        std::string error;
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load is recorded and construction goes on.
        EXPECT_TRUE(Engine::LoadSceneDocument(scene, doc, "demon", &resources, false, error)) << error;
        // The Game needs frames to build the course. Without them `map()` would still be empty,
        // and accessors such as Course, which dereference it, could not be used.
        Frames(2);
        EXPECT_TRUE(TheGame().map()) << "the course was not built";
    }

    Game& TheGame() { return *Korvel::ZOBehaviour::GAME.Get(); }
    Korvel::Player& Hero() { return *Korvel::ZOBehaviour::PLAYER.Get(); }
    Engine::SceneObject& Course() { return *TheGame().map()->Owner(); }
    // Paths are relative to the course root, as in "Headless/EnemyDemon", so the same text finds
    // the object again after a rebuild. The result is null if nothing has that path.
    Engine::SceneObject* Child(const std::string& path) { return scene.Find(Engine::PathOf(&Course()) + "/" + path); }
    // Without an argument this is the sound demon on the lane beside the hero; the broken ones are
    // reached by their path. Neither the object nor the component is checked, so the path must
    // exist.
    EnemyDemon& Demon(const std::string& path = EnemyDemon::OWN_OBJECT) {
        return *Child(path)->GetComponent<EnemyDemon>();
    }
    Engine::RigidBody& Body() { return *Demon().rb.Get(); }
    Engine::AnimationController& Anim() { return *Demon().enemyAnim.Get(); }
    Korvel::AnimationEventPlayer& Holder() { return *Demon()._animEventPlayer.Get(); }
    Engine::SceneObject& Marker() { return *Demon().KillHim.Get()->Owner(); }
    // Searches the rigid bodies under the demon by object name. A missing bone fails the test, but
    // a reference must still be returned, so the demon's own body stands in and the remaining
    // checks can run.
    Engine::RigidBody& Bone(const std::string& name) {
        for (Engine::RigidBody* b : Demon().Owner()->GetComponentsInChildren<Engine::RigidBody>(true))
            if (b->Owner()->Name() == name)
                return *b;
        ADD_FAILURE() << name << " not found";
        return Body();
    }
    // The demon's own collider is switched off by a fall and stays on after a win.
    // `touchSomething` is set by both, so it cannot tell them apart.
    bool Fallen() { return !Demon().CharacterCollider().Get()->Enabled(); }

    void Play() {
        TheGame().SetState(Game::States::Playing);
        Frames(1);
    }
    /// A box across the demon's lane, `ahead` units in front of it, solid or a zone.
    Engine::SceneObject* Across(const std::string& tag, float ahead, bool zone, float depth = 0.4f) {
        // The tag serves as the name too. The box is 1.8 wide and centred on the demon, so on the
        // lane at x 1.8 it spans x 0.9 to 2.7 and leaves the hero's line at x 0 clear. Raised by
        // 1.2 and 2.4 high, it reaches from the demon's feet up. `ahead` is measured to its
        // centre: with the default depth the near face is 0.2 closer.
        Engine::SceneObject* o = scene.CreateObject(tag, &Course());
        o->SetTag(tag);
        o->SetPosition(Demon().Owner()->Position() + Vec3{0, 1.2f, ahead});
        auto* box = o->AddComponent<Engine::BoxCollider>();
        box->SetSize({1.8f, 2.4f, depth});
        box->SetTrigger(zone);
        return o;
    }
    /// Frames until `done` holds, at most `limit`; the number run.
    int RunUntil(const std::function<bool()>& done, int limit) {
        int frames = 0;
        // The condition is tested before each frame, so 0 means it held from the start. A result
        // equal to `limit` does not tell success from failure; callers check the condition itself
        // afterwards.
        while (!done() && frames < limit) {
            Frames(1);
            ++frames;
        }
        return frames;
    }
    /// Runs `seconds` of frames; how far the demon went along the course meanwhile.
    float Travelled(double seconds) {
        const float z = Demon().Owner()->Position().z;
        Frames(FramesIn(seconds));
        return Demon().Owner()->Position().z - z;
    }
    // Rounds to the nearest frame at 60 a second; the added half guards against products that land
    // just under a whole number. 0.15 s gives 9 frames and 0.3 s gives 18.
    static int FramesIn(double seconds) { return static_cast<int>(seconds * 60.0 + 0.5); }
    // Drops the height, so that settling or falling does not count as movement along the course.
    static Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
};

TEST_F(DemonRace, WaitsStandingThenRacesByTheHeroRules) {
    const Vec3 start = Demon().Owner()->Position();
    Frames(FramesIn(0.5));
    EXPECT_FALSE(Demon().Started());
    EXPECT_EQ(Anim().CurrentState(), "Idle");
    EXPECT_NEAR(Flat(Demon().Owner()->Position() - start).Length(), 0, 1e-3f);
    EXPECT_EQ(Demon().MoveForward(), EnemyDemon::SPEEDMAX) << "the throttle is already at 1";
    EXPECT_TRUE(Marker().ActiveInHierarchy());
    int bones = 0;
    // The list holds the demon's own collider along with those of the bones, so that one is
    // skipped. Before a fall the bones must be switched off and kinematic, or the ragdoll would
    // disturb the runner.
    for (const auto& c : Demon().RagdollColliders()) {
        if (c.Get() == Demon().CharacterCollider().Get())
            continue;
        ++bones;
        EXPECT_FALSE(c.Get()->Enabled()) << c.Get()->Owner()->Name();
        EXPECT_TRUE(c.Get()->Owner()->GetComponent<Engine::RigidBody>()->IsKinematic());
    }
    EXPECT_GE(bones, 10);

    Play();
    EXPECT_TRUE(Demon().Started());
    EXPECT_EQ(Demon().Speed(), 5);
    // A lead-in of 18 frames keeps the start out of the measured second. The 3% margin then allows
    // 4.85 to 5.15 units.
    Frames(FramesIn(0.3));
    EXPECT_NEAR(Travelled(1.0), 5, 5 * 0.03f) << "units in a second";
    EXPECT_EQ(Anim().CurrentState(), "Run");
    EXPECT_NEAR(Anim().GetFloat("Run"), 1, 1e-5f);
    EXPECT_NEAR(Demon().Owner()->Position().z - Hero().Owner()->Position().z, 0, 0.05f) << "neck and neck";
}

TEST_F(DemonRace, TheMarkerFacesTheCameraThroughItsTwoSources) {
    const auto* look = Marker().GetComponent<Engine::LookAtConstraint>();
    ASSERT_TRUE(look);
    const Korvel::Cam& rig = *Korvel::ZOBehaviour::CAM.Get();
    ASSERT_EQ(look->SourceCount(), 2);
    EXPECT_EQ(look->GetSource(0).transform.Get(), rig.Owner());
    EXPECT_EQ(look->GetSource(1).transform.Get(), rig.zoCamera->Owner());
    EXPECT_EQ(look->GetSource(0).weight, 1.0f) << "the template's weights are kept";
    EXPECT_EQ(look->GetSource(1).weight, 0.5f);
    Play();
    Frames(FramesIn(0.5));
    // Half a turn past facing: the sign's front, drawn on its back, is what the camera sees.
    const Vec3 toCamera = (rig.zoCamera->Owner()->Position() - Marker().Position()).Normalized();
    EXPECT_LT(Engine::Dot(Marker().Forward(), toCamera), -0.98f);

    // The set-up names the constraint at the debug level only.
    EXPECT_EQ(log.Count("look-at constraint"), 0);
    // The debug switch is global to the log, so it is turned off again before the check; otherwise
    // it would carry over into later tests. Lose followed by Home makes the set-up run again with
    // the switch on, and the message must come once, with the marker's full path.
    Engine::Log::SetDebug(true);
    TheGame().SetState(Game::States::Lose);
    TheGame().SetState(Game::States::Home);
    Frames(2);
    Engine::Log::SetDebug(false);
    EXPECT_EQ(log.Count(Engine::LogLevel::Debug,
                        "look-at constraint on '" + Engine::PathOf(&Course()) + "/EnemyDemon/KillHim'"),
              1);
}

// The three results a contact can have. RunsOn means the contact is ignored altogether, so
// `touchSomething` stays false.
enum class DemonOutcome { Falls, Wins, RunsOn };

struct DemonContactCase {
    const char* name;
    const char* tag;
    // True for a trigger, which reports the contact without blocking; false for a solid box that
    // the demon runs into.
    bool zone;
    DemonOutcome outcome;
};

// Only for Bullet does the kind of contact change the outcome: a solid one fells the demon, a
// trigger is ignored. DieInstant and Obstacle fell it either way, but the throw differs by kind,
// which the test checks separately.
const DemonContactCase DEMON_CONTACTS[] = {
    {"DieInstantWall", "DieInstant", false, DemonOutcome::Falls},
    {"DieInstantZone", "DieInstant", true, DemonOutcome::Falls},
    {"ObstacleWall", "Obstacle", false, DemonOutcome::Falls},
    {"ObstacleZone", "Obstacle", true, DemonOutcome::Falls},
    {"BulletBody", "Bullet", false, DemonOutcome::Falls},
    {"BulletZone", "Bullet", true, DemonOutcome::RunsOn},
    {"FinishZone", "Finish", true, DemonOutcome::Wins},
};

class DemonContacts : public DemonRace, public testing::WithParamInterface<DemonContactCase> {};

TEST_P(DemonContacts, EachTagAndKindOfContactHasItsEffect) {
    const DemonContactCase& c = GetParam();
    Play();
    Frames(FramesIn(0.3));
    Across(c.tag, 2.0f, c.zone);
    // For an ignored contact this runs all 90 frames. With the 0.3 s before it that makes 1.8 s at
    // 5 units a second, about 9 units, well past the box near 3.5; hence the check for more than
    // 6.
    const int frames = RunUntil([&] { return Demon().touchSomething; }, FramesIn(1.5));
    const auto* shake = Korvel::ZOBehaviour::CAM->zoCamera->Owner()->GetComponent<Korvel::CameraShake>();
    switch (c.outcome) {
    case DemonOutcome::RunsOn:
        EXPECT_FALSE(Demon().touchSomething);
        EXPECT_GT(Demon().Owner()->Position().z, 6.0f) << "it ran through the zone";
        EXPECT_GT(Body().Velocity().z, 4.5f) << "still driven";
        EXPECT_FALSE(Fallen());
        return;
    case DemonOutcome::Wins:
        ASSERT_TRUE(Demon().touchSomething) << "never won";
        EXPECT_FALSE(Fallen());
        EXPECT_TRUE(Hero().lose);
        // A winner keeps its marker, unlike a fallen demon, whose marker is hidden.
        EXPECT_TRUE(Marker().ActiveInHierarchy());
        Frames(FramesIn(0.5));
        EXPECT_EQ(Anim().CurrentState(), "Victory");
        return;
    case DemonOutcome::Falls:
        break;
    }
    ASSERT_TRUE(Fallen()) << "never fell (" << frames << " frames)";
    EXPECT_FALSE(Hero().lose) << "the hero still races the course";
    EXPECT_FALSE(Marker().ActiveSelf());
    EXPECT_FALSE(Anim().Enabled());
    EXPECT_FALSE(Demon().isPaused);
    EXPECT_GT(shake->shakeDuration, 0);
    // Read before another frame runs, while the effect of the contact itself is still visible. A
    // solid box is left out because the collision also acts on the body's speed.
    if (c.zone) {
        EXPECT_NEAR(Body().Velocity().Length(), 0, 1e-4f) << "stopped where it stood";
    }
    // The bones are released by the fall and need one physics step before their velocities show
    // the throw. Head and hips must both go up, with the sideways or backward part the larger of
    // the horizontal two.
    Frames(1);
    // A zone throws the demon to the world's right; a wall back, away from itself.
    for (const char* name : {Korvel::Ragdoll::HEAD, Korvel::Ragdoll::HIPS}) {
        const Vec3 v = Bone(name).Velocity();
        EXPECT_FALSE(Bone(name).IsKinematic()) << name;
        EXPECT_GT(v.y, 0) << name;
        if (c.zone) {
            EXPECT_GT(v.x, std::abs(v.z)) << name;
        } else {
            EXPECT_GT(-v.z, std::abs(v.x)) << name;
        }
    }
    // Fallen for good: nothing drives it any more.
    Frames(FramesIn(1.0));
    // A driven demon would hold about 5 units a second here, so staying below 1 shows that the
    // throttle no longer acts on the body. The run itself must go on, since a fallen demon ends
    // nothing for the hero.
    EXPECT_LT(std::abs(Body().Velocity().z), 1.0f);
    EXPECT_EQ(TheGame().state(), Game::States::Playing);
}

// The case name becomes the last part of the test's name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rules, DemonContacts, testing::ValuesIn(DEMON_CONTACTS),
                         [](const testing::TestParamInfo<DemonContactCase>& p) { return std::string(p.param.name); });

TEST_F(DemonRace, WaterDragsTheLimbsButNotTheHeadNorTheOwnBody) {
    Play();
    Frames(FramesIn(0.2));
    // The zone is 2 units deep, from 1.5 to 3.5 ahead, so at 5 units a second the demon stays in
    // it for about 0.4 s, or 24 frames, long enough to be seen with its drag on.
    Across("Water", 2.5f, true, 2.0f);
    RunUntil([&] { return Bone(Korvel::Ragdoll::HIPS).Drag() > 0; }, FramesIn(1.0));
    int limbs = 0;
    for (const auto& handle : Demon().RagdollColliders()) {
        const Engine::SceneObject& bone = *handle.Get()->Owner();
        const float drag = bone.GetComponent<Engine::RigidBody>()->Drag();
        // The own body must keep a drag of 0, or the water would brake the runner; the head is
        // exempt as well.
        if (&bone == Demon().Owner() || bone.Name() == Korvel::Ragdoll::HEAD) {
            EXPECT_EQ(drag, 0) << bone.Name();
        } else {
            EXPECT_EQ(drag, 10) << bone.Name();
            ++limbs;
        }
    }
    // At least ten bones, as the first test requires, less the head, leaves nine limbs.
    EXPECT_GE(limbs, 9);
    // Leaving the zone has to undo the drag on each bone, not just on the hips that are watched
    // here.
    RunUntil([&] { return Bone(Korvel::Ragdoll::HIPS).Drag() == 0; }, FramesIn(1.5));
    for (const auto& handle : Demon().RagdollColliders())
        EXPECT_EQ(handle.Get()->Owner()->GetComponent<Engine::RigidBody>()->Drag(), 0) << "out of the water";
    EXPECT_FALSE(Demon().touchSomething) << "water alone does nothing to a runner";
}

TEST_F(DemonRace, HoldingTimeSlowsTheDemonExactlyAsTheHero) {
    Hero().SetChargeAuto();
    Play();
    Frames(FramesIn(0.5));
    EXPECT_GT(Demon().Charge(), 0.1f);
    // At a full charge of 1 the factor would be 2.5. The margin allows for charge and acceleration
    // not being updated at the same moment.
    EXPECT_NEAR(Demon().Acceleration(), 1 + 1.5f * Demon().Charge(), 0.05f);
    // Only the hero is paused; the demon must pick the state up by itself within the next frame.
    Hero().isPaused = true;
    for (int i = 0; i < FramesIn(0.3); ++i) {
        Frames(1);
        ASSERT_EQ(Demon().isPaused, true);
        EXPECT_EQ(Demon().Charge(), 0) << "frame " << i;
        // Compared exactly on each frame, because both must run the same ramp: a slight difference
        // would let one of them pull ahead whenever time is held.
        EXPECT_EQ(Demon().MoveForward(), Hero().MoveForward()) << "frame " << i;
        // The ramp takes 18 frames from 1 down to 0.1, or 0.05 a frame. After nine frames, at i =
        // 8, it is at 1 - 9 * 0.05 = 0.55.
        if (i == FramesIn(0.15) - 1) {
            EXPECT_NEAR(Demon().MoveForward(), 0.55f, 0.01f);
        }
    }
    EXPECT_NEAR(Demon().MoveForward(), 0.1f, 1e-5f);
    {
        // Read before Travelled, which moves hero and demon over the same frames.
        const float heroFrom = Hero().Owner()->Position().z;
        const float demon = Travelled(1.0);
        // A crawl: the ground's friction takes a larger share of it than of a run.
        EXPECT_GT(demon, 0.3f);
        EXPECT_LT(demon, 0.5f) << "a tenth of the speed, never below";
        EXPECT_NEAR(demon, Hero().Owner()->Position().z - heroFrom, 0.02f) << "as slow as the hero";
    }
    EXPECT_EQ(Demon().MoveForward(), 0.1f);

    Hero().isPaused = false;
    // The way back is the same ramp in reverse: nine frames from 0.1 to 0.55, nine more to 1,
    // where it must stop exactly.
    Frames(FramesIn(0.15));
    EXPECT_NEAR(Demon().MoveForward(), 0.55f, 0.01f);
    Frames(FramesIn(0.15));
    EXPECT_EQ(Demon().MoveForward(), EnemyDemon::SPEEDMAX);
    const float heroFrom = Hero().Owner()->Position().z;
    const float demon = Travelled(1.0);
    // The charge was emptied by the hold, so more than 5.5 units in this second shows that it
    // builds up again once time flows.
    EXPECT_GT(demon, 5 * 1.1f) << "charging again";
    EXPECT_NEAR(demon, Hero().Owner()->Position().z - heroFrom, demon * 0.03f) << "as fast as the hero";
}

TEST_F(DemonRace, WithRollersTheDemonSkatesHalfAsFastAgain) {
    // Set before Play, because the demon takes the hero's gait when the race starts.
    Hero().SetRoller();
    Play();
    EXPECT_TRUE(Anim().GetBool("Roller"));
    // An assertion rather than an expectation, since the next lines index the first two entries.
    ASSERT_GE(Holder().roller.size(), 2u);
    EXPECT_TRUE(Holder().roller[0]->ActiveSelf());
    EXPECT_TRUE(Holder().roller[1]->ActiveSelf());
    Frames(FramesIn(0.3));
    // Half as fast again as the base speed: 5 * 1.5 = 7.5.
    EXPECT_NEAR(Travelled(1.0), 7.5f, 7.5f * 0.03f);
    EXPECT_EQ(Anim().CurrentState(), "Roller");
}

TEST_F(DemonRace, TheDemonFirstBeatsTheHeroAtOnceAndLosesTheRunTwoSecondsLater) {
    for (const bool heroWonFirst : {false, true}) {
        SCOPED_TRACE(heroWonFirst ? "the hero won first" : "the hero still racing");
        // Both passes share one fixture, so each begins with a newly built course; otherwise the
        // second would inherit the finish box and the ended run of the first.
        TheGame().SetState(Game::States::Lose);
        TheGame().SetState(Game::States::Home);
        Frames(2);
        Play();
        Frames(FramesIn(0.2));
        if (heroWonFirst)
            Hero().AnimationWin();
        Across("Finish", 1.5f, true);
        RunUntil([&] { return Demon().touchSomething; }, FramesIn(1.0));
        ASSERT_TRUE(Demon().touchSomething);
        EXPECT_EQ(Hero().lose, !heroWonFirst) << "a hero that won first keeps its victory";
        EXPECT_TRUE(Hero().touchSomething);
        EXPECT_FALSE(Hero().isPaused);
        Frames(FramesIn(0.5));
        EXPECT_EQ(Hero().heroAnim->CurrentState(), heroWonFirst ? "Victory" : "Fail");
        // Waits up to 3 s on top of the 0.5 s already run, longer than the delay, so that a Lose
        // wrongly sent after the hero's win would be caught.
        const int frames = RunUntil([&] { return TheGame().state() != Game::States::Playing; }, FramesIn(3.0));
        if (heroWonFirst) {
            EXPECT_EQ(TheGame().state(), Game::States::Playing) << "no Lose after the hero's win";
        } else {
            EXPECT_EQ(TheGame().state(), Game::States::Lose);
            // The 30 frames run before the wait belong to the delay. With two seconds, or 120
            // frames, the wait itself should take about 90, give or take one.
            EXPECT_NEAR(frames + FramesIn(0.5), FramesIn(EnemyDemon::LOSE_DELAY), 1);
        }
    }
}

TEST_F(DemonRace, TheFallenDemonNoLongerTouchesTheHero) {
    Play();
    Frames(FramesIn(0.2));
    // A zone and not a wall: it stops the demon where it stands instead of pushing against it.
    Engine::SceneObject* zone = Across("Obstacle", 1.5f, true);
    RunUntil([&] { return Fallen(); }, FramesIn(1.0));
    ASSERT_TRUE(Fallen());
    // The hero is about to run along this lane, and the fallen demon must be the one thing in its
    // way.
    scene.Destroy(zone);
    EXPECT_FALSE(Marker().ActiveSelf());
    auto& physics = scene.System<Engine::PhysicsWorld>();
    const Engine::Collider& hero = *Hero().Owner()->GetComponent<Engine::Collider>();
    EXPECT_TRUE(physics.IsIgnoringCollision(hero, *Demon().CharacterCollider().Get()));
    // Each bone's collider needs its own exemption, because the fall switches these colliders on
    // and they lie across the track.
    for (const auto& c : Demon().RagdollColliders())
        EXPECT_TRUE(physics.IsIgnoringCollision(hero, *c.Get())) << c.Get()->Owner()->Name();

    // The hero runs straight across where the demon lies, untouched.
    const Vec3 lying = Bone(Korvel::Ragdoll::HIPS).Owner()->Position();
    // The demon was thrown sideways, so the hero is lined up with the hips and not with the lane.
    // Starting 3 units behind and covering about 6 in 1.2 s, it should end some 3 past them,
    // beyond the 2 required.
    Hero().Owner()->SetPosition({lying.x, 0, lying.z - 3});
    Frames(FramesIn(1.2));
    EXPECT_GT(Hero().Owner()->Position().z, lying.z + 2);
    EXPECT_NEAR(Hero().Owner()->Position().x, lying.x, 0.05f);
    EXPECT_FALSE(Hero().lose);
}

struct DemonModeCase {
    const char* name;
    const char* course;
    // Modes of the hero's Player in the course. The demon has no such fields set in the course and
    // must end up with the same values.
    bool swim, deltaplane;
};

const DemonModeCase DEMON_MODES[] = {{"Swim", "Levels/DemonSwimCourse", true, false},
                                     {"Glide", "Levels/DemonGlideCourse", false, true}};

class DemonModes : public DemonRace, public testing::WithParamInterface<DemonModeCase> {
public:
    // `GetParam` is static, so it can already be called here, before the parameter base has been
    // constructed.
    DemonModes() : DemonRace(GetParam().course) {}
};

TEST_P(DemonModes, TheCourseModeSetsTheGaitTheEffectsAndAFlatBody) {
    const DemonModeCase& c = GetParam();
    // The course is not rebuilt in this test, so the reference stays good throughout.
    Korvel::AnimationEventPlayer& fx = Holder();
    EXPECT_EQ(Demon().swim, c.swim);
    EXPECT_EQ(Demon().deltaplane, c.deltaplane);
    EXPECT_EQ(Anim().GetBool("Swim"), c.swim);
    EXPECT_EQ(Anim().GetBool("Deltaplane"), c.deltaplane);
    EXPECT_EQ(fx.deltaplaneObject->ActiveSelf(), c.deltaplane);
    EXPECT_FALSE(fx.psRun->Owner()->ActiveSelf()) << "no dust at the set-up";
    EXPECT_EQ(Body().Constraints(), 116);

    Play();
    Frames(1);
    Frames(FramesIn(0.5));
    EXPECT_EQ(Anim().CurrentState(), c.swim ? "Swim" : "Glide");
    if (c.swim) {
        EXPECT_TRUE(fx.psRun->Owner()->ActiveSelf()) << "the swimmer's wake shows from the first step";
    } else {
        // Exactly 0, not nearly: a glider must have no vertical speed at all, or it would drift
        // from its height over a long course.
        EXPECT_EQ(Body().Velocity().y, 0);
        EXPECT_TRUE(fx.psDeltaplane->Owner()->ActiveSelf());
        EXPECT_FALSE(fx.psRun->Owner()->ActiveSelf());
        // The trail follows the hero's pause through the demon, so two frames are allowed for the
        // change to arrive, and again for the way back.
        Hero().isPaused = true;
        Frames(2);
        EXPECT_FALSE(fx.psDeltaplane->Owner()->ActiveSelf()) << "no trail while time is stopped";
        Hero().isPaused = false;
        Frames(2);
        EXPECT_TRUE(fx.psDeltaplane->Owner()->ActiveSelf());
    }
    EXPECT_NEAR(Demon().Owner()->Position().y, 0, 1e-3f) << "no height lost or gained";
}

INSTANTIATE_TEST_SUITE_P(Courses, DemonModes, testing::ValuesIn(DEMON_MODES),
                         [](const testing::TestParamInfo<DemonModeCase>& p) { return std::string(p.param.name); });

TEST_F(DemonRace, BrokenDemonsAreReportedOnceAndStayInertWhileTheRunGoesOn) {
    // The fixture built the course: take the errors of a fresh build.
    log.Sink().Clear();
    TheGame().SetState(Game::States::Lose);
    TheGame().SetState(Game::States::Home);
    Frames(2);
    // Taken after the rebuild, since the expected messages contain the full path of the new
    // course.
    const std::string course = Engine::PathOf(&Course());
    struct Case {
        const char* demon;
        std::string error;
    };
    const Case cases[] = {
        {"Headless/EnemyDemon", "EnemyDemon '" + course +
                                    "/Headless/EnemyDemon' has no ragdoll bone named "
                                    "'mixamorig:Head'"},
        {"Unbodied/EnemyDemon",
         "the collider on '" + course + "/Unbodied/EnemyDemon/mixamorig:Hips/Arm' has no rigid body"},
        {"Renamed", "EnemyDemon '" + course + "/Renamed' is not named \"EnemyDemon\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.demon);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, c.error), 1);
        EXPECT_TRUE(Demon(c.demon).IsInert());
    }
    // All three messages contain the word, the second through its path, so a total of three also
    // rules out further errors that name the demon, including any from the sound one.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "EnemyDemon"), 3);
    EXPECT_FALSE(Demon().IsInert());

    const Vec3 renamed = Demon("Renamed").Owner()->Position();
    Play();
    Frames(FramesIn(0.5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.demon);
        EXPECT_FALSE(Demon(c.demon).Started());
        // Called directly to show that an inert demon ignores even explicit orders: the marker
        // must stay visible and the hero must not lose. The null argument stands for a fall
        // without a collider.
        Demon(c.demon).AnimationWin();
        Demon(c.demon).AnimationLose(nullptr);
    }
    EXPECT_LT(Flat(Demon("Renamed").Owner()->Position() - renamed).Length(), 0.05f) << "never runs";
    EXPECT_TRUE(Demon("Renamed").KillHim->Owner()->ActiveInHierarchy());
    EXPECT_FALSE(Hero().lose) << "never wins";
    // Longer than the delay before a lost run ends, so a Lose scheduled by the calls above would
    // have come by now. The sound demon has then run 3 s, about 15 units.
    Frames(FramesIn(2.5));
    EXPECT_EQ(TheGame().state(), Game::States::Playing);
    EXPECT_GT(Demon().Owner()->Position().z, 10) << "the sound demon races on";
}

// Pictures of the race for a human eye, drawn offscreen into the folder named by HD_DEMON_SHOTS: the demon beside
// the hero at the start, racing, running into an obstacle and lying fallen. Skipped without it or without
// offscreen drawing.
TEST_F(DemonRace, PicturesOfTheDemonRacingAndFalling) {
    const char* dir = std::getenv("HD_DEMON_SHOTS");
    if (!dir)
        GTEST_SKIP() << "HD_DEMON_SHOTS names no folder";
    std::string error;
    auto context = Engine::OffscreenContext::Create(576, 1248, error);
    if (!context)
        GTEST_SKIP() << error;
    // The barrier stands at z 13 on the demon's lane. After 1.2 s of racing the demon is near 6,
    // so it is photographed running before it gets there, and the 2 s limit below leaves time to
    // reach it.
    const Engine::Json barrier = Engine::Json::parse(R"({"objects": [
      {"name": "Barrier", "tag": "Obstacle", "position": [1.8, 0.6, 13], "scale": [1.8, 1.2, 0.5],
       "components": [{"type": "MeshRenderer", "fields": {"materials": ["Materials/Course/Barrier"]}},
                      {"type": "BoxCollider"}]}]})");
    ASSERT_TRUE(Engine::LoadSceneDocument(scene, barrier, "barrier", &resources, false, error)) << error;
    // The game's screens bring a UI system; this course has none, and the marker needs one to be drawn.
    scene.System<Engine::UiSystem>().SetScreenSize({576, 1248});
    Engine::SceneRenderer& renderer = scene.System<Engine::SceneRenderer>();
    // The renderer only borrows the context. From here on the checks are expectations, which do
    // not return early, so the line that takes the context back is reached.
    renderer.SetContext(context.get());
    const std::string folder = dir;
    const auto shot = [&](const std::string& name) {
        EXPECT_TRUE(context->SaveScreenshot(folder + "/demon-" + name + ".png", error)) << error;
    };
    Frames(FramesIn(0.5));
    shot("0-start");
    Play();
    Frames(FramesIn(1.2));
    shot("1-racing");
    RunUntil([&] { return Fallen(); }, FramesIn(2.0));
    EXPECT_TRUE(Fallen());
    Frames(FramesIn(0.1));
    shot("2-hit");
    Frames(FramesIn(0.3));
    shot("3-fallen");
    // The context is local and dies at the end of the test, before the fixture's scene; the
    // renderer must not be left pointing at it.
    renderer.SetContext(nullptr);
}

} // namespace
