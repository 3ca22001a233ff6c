/*
 * Runs enemies in a live game rather than in isolation. A temporary copy of the game's content
 * gains one extra level, the fixture has Game build it as the current course, and the tests then
 * advance frames and read bodies, colliders, animator flags and log lines. An enemy stands until
 * the state becomes Playing, runs along its own forward direction, and on touching an obstacle
 * hands its motion over to its ragdoll bones. The content folder is shared by the tests of one
 * process, while the scene is built anew for each test.
 */
#include "game/world/Enemy.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/hero/Player.h"
#include "game/hero/Ragdoll.h"
#include "support/GameFixture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

using Engine::Vec3;
using Korvel::Enemy;

/// The game's content with a course of enemies off the hero's lane: one facing back down the course, one that runs
/// into an obstacle zone, one that runs into an obstacle wall, and two whose hierarchy breaks the content's rules.
const std::string& EnemyContent() {
    // Owns the directory on disk. Its one instance is static, so the folder is removed when the
    // process exits, after the last test has read from it.
    struct Folder {
        std::string path;
        ~Folder() { std::filesystem::remove_all(path); }
    };
    // The lambda runs on the first call and later calls reuse its result, so the content is copied
    // once per process and the returned reference stays valid until exit.
    static const Folder root{[] {
        namespace fs = std::filesystem;
        // The process id keeps test processes that run in parallel out of each other's folders.
        // Ids get reused, so leftovers of an earlier process are cleared before the copy.
        const fs::path dir = fs::temp_directory_path() / ("hd-enemy-content-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy(fs::path(HD_SOURCE_DIR) / "content/Resources", dir, fs::copy_options::recursive);
        fs::create_directories(dir / "Levels");
        // The stream is a temporary, closed and flushed at the end of this statement, before any
        // test loads the level. Unbodied breaks a rule through Arm, whose collider has no rigid
        // body beside it; Swordless leaves its sword reference unset.
        std::ofstream(dir / "Levels/EnemyCourse.json") << R"({"object": {"name": "EnemyCourse",
            "components": [{"type": "Map"}],
            "children": [
              {"name": "Ground", "position": [0, -0.5, 100], "scale": [40, 1, 400], "components": [{"type": "BoxCollider"}]},
              {"template": "Hero/Player", "name": "Player"},
              {"name": "Rig", "position": [0, 4, -6], "components": [{"type": "Cam", "fields": {"zoCamera": {"ref": "cam"}}}],
               "children": [{"name": "Camera", "components": [{"type": "Camera", "id": "cam", "fields": {"fieldOfView": 60}},
                                                               {"type": "CameraShake"}]}]},
              {"template": "World/Enemy", "name": "Facing", "position": [4, 0, 12], "rotation": [0, 180, 0]},
              {"template": "World/Enemy", "name": "ToZone", "position": [8, 0, 2]},
              {"name": "Zone", "tag": "Obstacle", "position": [8, 1, 4],
               "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 0.5]}}]},
              {"template": "World/Enemy", "name": "ToWall", "position": [-8, 0, 2]},
              {"name": "Wall", "tag": "Obstacle", "position": [-8, 1, 4],
               "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 0.5]}}]},
              {"name": "Unbodied", "position": [-14, 0, 2],
               "components": [{"type": "Enemy", "fields": {"speed": 3, "col": {"ref": "u:col"}, "sword": {"ref": "u:sword"}}},
                              {"type": "RigidBody"}, {"type": "CapsuleCollider", "id": "u:col"}],
               "children": [{"name": "Arm", "components": [{"type": "BoxCollider", "enabled": false}]},
                            {"name": "Katana_LODA", "id": "u:sword", "components": [{"type": "BoxCollider"}]}]},
              {"name": "Swordless", "position": [14, 0, 2],
               "components": [{"type": "Enemy", "fields": {"speed": 3}}, {"type": "RigidBody"}, {"type": "CapsuleCollider"}]}
            ]}})";
        return dir.string();
    }()};
    return root.path;
}

class EnemyTest : public TestSupport::GameFixture {
public:
    // The checks here are EXPECT rather than ASSERT because a fatal assertion returns from its
    // function, which gtest does not allow in a constructor.
    EnemyTest() : GameFixture(EnemyContent()) {
        // The course is listed for ResourcesManager instead of being put in the scene, so Game
        // builds it itself and can build it again when a test takes the state back to Home.
        const Engine::Json doc = Engine::Json::parse(R"({"objects": [
          {"name": "DataManager", "components": [{"type": "DataManager"}]},
          {"name": "ResourcesManager", "components": [{"type": "ResourcesManager",
                                                         "fields": {"maps3Upgrade": ["Levels/EnemyCourse"]}}]},
          {"name": "Game", "components": [{"type": "Game"}]}
        ]})");
        std::string error;
        EXPECT_TRUE(Engine::LoadSceneDocument(scene, doc, "enemies", &resources, false, error)) << error;
        Frames(2);
        EXPECT_TRUE(TheGame().map()) << "the course was not built";
    }

    // These accessors look things up at each call. A rebuild replaces the course, so a reference
    // taken before it must not be used afterwards.
    Korvel::Game& TheGame() { return *Korvel::ZOBehaviour::GAME.Get(); }
    Engine::SceneObject& Course() { return *TheGame().map()->Owner(); }
    Engine::SceneObject* Child(const std::string& path) { return scene.Find(Engine::PathOf(&Course()) + "/" + path); }
    // The name must be that of a direct child of the course that carries an Enemy, since both
    // lookups are dereferenced at once.
    Enemy& Get(const std::string& name) { return *Child(name)->GetComponent<Enemy>(); }
    // Finds a bone by object name at any depth below the enemy. A missing bone fails the test, and
    // the enemy's own body is returned so that the caller still has a valid reference to go on
    // with.
    Engine::RigidBody& Bone(const std::string& enemy, const std::string& bone) {
        for (Engine::RigidBody* b : Child(enemy)->GetComponentsInChildren<Engine::RigidBody>(true))
            if (b->Owner()->Name() == bone)
                return *b;
        ADD_FAILURE() << bone << " not found under " << enemy;
        return *Child(enemy)->GetComponent<Engine::RigidBody>();
    }
    // One frame runs after the state change so that the enemies have reacted to it when this
    // returns.
    void Play() {
        TheGame().SetState(Korvel::Game::States::Playing);
        Frames(1);
    }
    // Drops the height, so settling on the ground or falling does not count as movement along the
    // course.
    static Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
};

TEST_F(EnemyTest, StandsUntilPlayingThenRunsAlongItsOwnForwardDirection) {
    Enemy& enemy = Get("Facing");
    const Vec3 start = enemy.Owner()->Position();
    Frames(30);
    EXPECT_FALSE(enemy.Anim()->GetBool("Run"));
    EXPECT_NEAR(Flat(enemy.Owner()->Position() - start).Length(), 0, 1e-3f);

    Play();
    EXPECT_TRUE(enemy.Anim()->GetBool("Run"));
    Frames(60);
    // Covers the frame inside Play() as well: 61 frames of 1/60 s at 3 units a second give about
    // 3.05 units, within the 0.2 allowed.
    const Vec3 moved = enemy.Owner()->Position() - start;
    // Turned half a turn: it runs back down the course at its own speed.
    EXPECT_NEAR(moved.z, -3.0f, 0.2f);
    EXPECT_NEAR(moved.x, 0, 0.05f);
    EXPECT_NEAR(enemy.Body()->Velocity().z, -3.0f, 1e-3f);
    EXPECT_TRUE(enemy.col.Get()->Enabled());
    EXPECT_FALSE(enemy.Body()->IsKinematic());
    int bones = 0;
    // The list also holds the enemy's own capsule and the sword's collider. They are left out
    // because the rule below is for bones: while the enemy runs, these neither collide nor move by
    // physics.
    for (const auto& c : enemy.RagdollColliders()) {
        if (c.Get() == enemy.col.Get() || c.Get()->Owner()->Name() == Enemy::SWORD_PART)
            continue;
        ++bones;
        EXPECT_FALSE(c.Get()->Enabled()) << c.Get()->Owner()->Name();
        EXPECT_TRUE(c.Get()->Owner()->GetComponent<Engine::RigidBody>()->IsKinematic());
    }
    // Without a lower bound, an empty collider list would let the loop above pass with nothing
    // checked.
    EXPECT_GE(bones, 10);
}

TEST_F(EnemyTest, FallsAtAnObstacleDropsItsSwordIntoTheCourseAndStaysDown) {
    // A push of 0 means that axis is not checked for the case.
    struct Case {
        const char* enemy;
        float pushX; // sign of the head's first sideways velocity
        float pushZ; // sign of the head's first velocity along the course
    };
    // The zone gives the fixed push to the right; the wall ahead throws the enemy back, away from it.
    const Case cases[] = {{"ToZone", 1, 0}, {"ToWall", 0, -1}};
    Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enemy);
        Enemy& enemy = Get(c.enemy);
        Engine::SceneObject* sword = enemy.sword.Get();
        int frames = 0;
        // The capsule going disabled is the sign of the fall. The zone's near face is at z = 3.75
        // and the enemy starts at z = 2, so at 3 units a second contact comes within about 0.6 s,
        // or 35 frames; 120 is a generous limit. Both enemies run at once, so the second wait may
        // be over before it begins.
        while (enemy.col.Get()->Enabled() && frames++ < 120)
            Frames(1);
        ASSERT_FALSE(enemy.col.Get()->Enabled()) << "never fell";
        EXPECT_TRUE(enemy.Body()->IsKinematic());
        EXPECT_FALSE(enemy.Anim()->Enabled());
        // The sword changes parent from the enemy to the course, so it falls on its own with its
        // own collider and body.
        EXPECT_EQ(sword->Parent(), &Course());
        EXPECT_TRUE(sword->GetComponent<Engine::Collider>()->Enabled());
        EXPECT_FALSE(sword->GetComponent<Engine::RigidBody>()->IsKinematic());
        // The push given at the fall is read from the bones' velocities one frame later.
        Frames(1);
        for (const char* name : {Korvel::Ragdoll::HEAD, Korvel::Ragdoll::HIPS}) {
            Engine::RigidBody& bone = Bone(c.enemy, name);
            EXPECT_FALSE(bone.IsKinematic()) << name;
            EXPECT_TRUE(bone.UseGravity()) << name;
            EXPECT_GT(bone.Velocity().y, 0) << name;
            if (c.pushX != 0) {
                // Checks sign and dominance together: (2, 1, -0.5) passes as 2 > 0.5, while (-2,
                // 1, 0.5) fails as -2 is not above 0.5.
                EXPECT_GT(bone.Velocity().x * c.pushX, std::abs(bone.Velocity().z)) << name;
            }
            if (c.pushZ != 0) {
                EXPECT_GT(bone.Velocity().z * c.pushZ, std::abs(bone.Velocity().x)) << name;
            }
        }
    }
    // Still Playing: the fallen enemies keep running their frame, which moves nothing, and the sword lies apart.
    const Vec3 where = Get("ToWall").Owner()->Position();
    Frames(60);
    EXPECT_TRUE(Get("ToWall").Anim()->GetBool("Run"));
    EXPECT_NEAR((Get("ToWall").Owner()->Position() - where).Length(), 0, 1e-3f);
    EXPECT_LT(Get("ToZone").sword.Get()->Position().y, 0.3f);
}

// The name becomes part of the gtest test name, so it must be unique and made of letters and
// digits. The offset is ignored when there is no collision.
struct PushCase {
    const char* name;
    bool withCollision;
    Vec3 otherOffset; ///< where the other object is, from the enemy
};

class EnemyPushTest : public EnemyTest, public testing::WithParamInterface<PushCase> {};

TEST_P(EnemyPushTest, HeadAndHipsArePushedAwayFromTheOtherObjectWithAFixedLift) {
    const PushCase& c = GetParam();
    Enemy& enemy = Get("Facing");
    Play();
    Frames(10);
    // The other object needs no collider, because the contact is handed over by hand and its
    // position is what sets the direction.
    Engine::SceneObject& other = *scene.CreateObject("Other");
    other.SetPosition(enemy.Owner()->Position() + c.otherOffset);
    Engine::Collision hit;
    hit.object = &other;
    // Calling the handler directly fixes the contact geometry exactly, which a simulated run could
    // not. A null collision takes the path of a zone, which has no contact to tell where the other
    // object is.
    enemy.touchObstacle(c.withCollision ? &hit : nullptr);
    // The push points from the other object to the enemy with the height dropped. An offset of (0,
    // 3, 2) gives (0, 0, -1), and (1, 0, -1) gives about (-0.71, 0, 0.71). Without a collision it
    // is always +x.
    const Vec3 expected = c.withCollision ? Flat(-c.otherOffset).Normalized() : Vec3{1, 0, 0};
    if (!c.withCollision) {
        EXPECT_NEAR(enemy.Body()->Velocity().Length(), 0, 1e-4f);
    }
    Frames(1);
    for (const char* name : {Korvel::Ragdoll::HEAD, Korvel::Ragdoll::HIPS}) {
        const Vec3 v = Bone("Facing", name).Velocity();
        EXPECT_GT(v.y, 0) << name;
        // Both vectors have unit length, so a dot product above 0.9 allows about 26 degrees
        // between them.
        EXPECT_GT(Engine::Dot(Flat(v).Normalized(), expected), 0.9f) << name << ": " << v.x << ", " << v.z;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pushes, EnemyPushTest,
    testing::Values(PushCase{"Zone", false, {}},
                    // The facing enemy looks down the course (−z): straight behind it is +z, whatever the height.
                    PushCase{"StraightBehindAndHigher", true, {0, 3, 2}}, PushCase{"AheadOnTheLeft", true, {1, 0, -1}}),
    [](const testing::TestParamInfo<PushCase>& param) { return std::string(param.param.name); });

TEST_F(EnemyTest, BrokenEnemiesAreReportedOnceAndStayInertWhileTheRunGoesOn) {
    // The course was built by the fixture: take the errors of a fresh build.
    log.Sink().Clear();
    // Going through Lose and back to Home makes Game build the course again. The log was cleared
    // just before, so the counts below belong to a single build.
    TheGame().SetState(Korvel::Game::States::Lose);
    TheGame().SetState(Korvel::Game::States::Home);
    Frames(2);
    struct Case {
        const char* enemy;
        std::string error;
    };
    const std::string course = Engine::PathOf(&Course());
    const Case cases[] = {
        {"Unbodied", "the collider on '" + course + "/Unbodied/Arm' has no rigid body"},
        {"Swordless", "Enemy '" + course + "/Swordless' has no sword"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enemy);
        EXPECT_EQ(log.Count(Engine::LogLevel::Error, c.error), 1);
        EXPECT_TRUE(Get(c.enemy).IsInert());
    }
    // Together with the two single counts above, this shows that the sound enemies reported
    // nothing.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Enemy"), 2);
    const Vec3 hero = Korvel::ZOBehaviour::PLAYER.Get()->Owner()->Position();
    const Vec3 unbodied = Get("Unbodied").Owner()->Position();
    Play();
    Frames(30);
    // Undriven: it settles on the ground but never runs (3 units a second would be 1.5 here).
    EXPECT_LT(Flat(Get("Unbodied").Owner()->Position() - unbodied).Length(), 0.05f);
    EXPECT_GT(Korvel::ZOBehaviour::PLAYER.Get()->Owner()->Position().z - hero.z, 1.0f);
    EXPECT_EQ(TheGame().state(), Korvel::Game::States::Playing);
}

TEST_F(EnemyTest, TheRunVectorIsTracedOnlyAtTheDebugLevelAndOnlyWhenAskedFor) {
    Play();
    Frames(5);
    EXPECT_EQ(log.Count("Enemy run"), 0);
    // The debug switch is static and outlives the test's scene, so it is turned off again right
    // after the one frame being measured.
    Engine::Log::SetDebug(true);
    Frames(1);
    Engine::Log::SetDebug(false);
    // One line a frame for each of the three sound enemies, the facing one running back down the course.
    EXPECT_EQ(log.Count(Engine::LogLevel::Debug, "Enemy run"), 3);
    // The sideways part of a half turn is a rounding residue that may print as -0.000 or 0.000.
    // Summing both spellings accepts either one and still demands exactly one line.
    EXPECT_EQ(log.Count(Engine::LogLevel::Debug, "Enemy run (-0.000, 0.000, -3.000)") +
                  log.Count(Engine::LogLevel::Debug, "Enemy run (0.000, 0.000, -3.000)"),
              1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "Enemy run"), 0);
}

} // namespace
