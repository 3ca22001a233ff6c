/*
 * Breaks walls, crate stacks and a barricade in a running physics scene and compares the speeds of
 * the pieces with the blast formula. A wall or stack is a trigger zone with kinematic pieces as
 * children, set off when the one object it refers to enters; the barricade answers to a key
 * instead. Going off makes the pieces dynamic, and the next physics step gives them their push.
 * The tests therefore count kinematic bodies to tell standing from broken, note the centres, run
 * one step and check the velocities. The course they share is a level file written into a
 * temporary copy of the content.
 */
#include "engine/core/Json.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/core/TypeInfo.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/SceneRenderer.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/hero/Player.h"
#include "game/world/ActivateFractureOnCollision.h"
#include "game/world/Explosion.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Korvel;
using Engine::SceneObject;
using Engine::Vec3;

namespace {

/// The game's content with a course of breakables: a brick wall and a crate stack on the hero's lane that the hero
/// breaks, a crate stack off the lane that only the object "Breaker" breaks, and a crate barricade of two piles.
const std::string& BreakContent() {
    // Built on the first call and handed to each fixture after that, so a test must leave the
    // files in it as they are.
    struct Folder {
        std::string path;
        // Runs when the static object is destroyed at normal process exit. A copy of a Folder
        // would delete the directory as well, so there is just this one, built in place.
        ~Folder() { std::filesystem::remove_all(path); }
    };
    static const Folder root{[] {
        namespace fs = std::filesystem;
        // The process id keeps test processes that run side by side out of each other's folder.
        const fs::path dir = fs::temp_directory_path() / ("hd-break-content-" + std::to_string(::getpid()));
        // A killed run can leave its folder behind and its id can come up again; copying onto
        // files that exist would fail.
        fs::remove_all(dir);
        fs::copy(fs::path(HD_SOURCE_DIR) / "content/Resources", dir, fs::copy_options::recursive);
        // The stream is a temporary, so the file is closed at the end of this statement, before a
        // fixture reads it. The ground is 1 thick around y = -0.5, which puts its top at 0; it
        // spans x -40 to 40 and z -20 to 100, so tests have room for things of their own at x =
        // 20. Wall and Stack refer to the hero, Offside to Breaker, and Stranger is a twin of
        // Breaker that nothing refers to.
        std::ofstream(dir / "Levels/BreakCourse.json") << R"({"object": {"name": "BreakCourse",
            "components": [{"type": "Map", "fields": {"colorSky": [0.62, 0.82, 0.98, 1], "skybox": "Materials/Course/Sky"}},
                           {"type": "Environment", "fields": {"ambient": [0.5, 0.52, 0.56, 1], "fog": true,
                            "fogColor": [0.62, 0.82, 0.98, 1], "fogStart": 35, "fogEnd": 130, "sky": "Materials/Course/Sky"}}],
            "children": [
              {"name": "Ground", "position": [0, -0.5, 40], "scale": [80, 1, 120],
               "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "materials": ["Materials/Course/Grass"]}},
                              {"type": "BoxCollider"}]},
              {"name": "Lane", "position": [0, 0.005, 40], "scale": [6.4, 0.01, 120],
               "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "materials": ["Materials/Course/Track"]}}]},
              {"name": "Light", "rotation": [50, -30, 0], "components": [{"type": "Light", "fields": {"color": [1, 0.97, 0.9, 1], "intensity": 1}}]},
              {"template": "Hero/Player", "name": "Player", "id": "hero"},
              {"name": "CamRig", "position": [0, 4.6, -7.2],
               "components": [{"type": "Cam", "fields": {"zoCamera": {"ref": "camera"}}},
                              {"type": "FollowConstraint", "fields": {"target": {"ref": "hero"}, "offset": [0, 4.6, -7.2],
                                                                      "followY": false, "smoothTime": 0.08}}],
               "children": [{"name": "Camera", "rotation": [20, 0, 0],
                             "components": [{"type": "Camera", "id": "camera", "fields": {"fieldOfView": 60, "nearClip": 0.1, "farClip": 220}},
                                            {"type": "CameraShake"}]}]},
              {"template": "World/BrickWall", "name": "Wall", "position": [0, 0, 8],
               "overrides": [{"component": "ActivateFractureOnCollision", "fields": {"collision": {"ref": "hero"}}}]},
              {"template": "World/CrateStack", "name": "Stack", "position": [0, 0, 26],
               "overrides": [{"component": "ActivateFractureOnCollision", "fields": {"collision": {"ref": "hero"}}}]},
              {"template": "World/CrateStack", "name": "Offside", "position": [10, 0, 6],
               "overrides": [{"component": "ActivateFractureOnCollision", "fields": {"collision": {"ref": "breaker"}}}]},
              {"name": "Breaker", "id": "breaker", "position": [10, 1, 0],
               "components": [{"type": "RigidBody", "fields": {"isKinematic": true}}, {"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}}]},
              {"name": "Stranger", "position": [10, 1, -2],
               "components": [{"type": "RigidBody", "fields": {"isKinematic": true}}, {"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}}]},
              {"template": "World/CrateBarricade", "name": "Barricade", "position": [-10, 0, 6]}
            ]}})";
        return dir.string();
    }()};
    return root.path;
}

class BreakTest : public TestSupport::GameFixture {
public:
    // The base class gets the temporary folder as its content, so the course is found beside the
    // game's own templates. The scene lists it as the one level, and the game builds it within the
    // two frames below.
    BreakTest() : GameFixture(BreakContent()) {
        const Engine::Json doc = Engine::Json::parse(R"({"objects": [
          {"name": "DataManager", "components": [{"type": "DataManager"}]},
          {"name": "ResourcesManager", "components": [{"type": "ResourcesManager",
                                                         "fields": {"maps3Upgrade": ["Levels/BreakCourse"]}}]},
          {"name": "Game", "components": [{"type": "Game"}]}
        ]})");
        std::string error;
        // EXPECT and not ASSERT, because a fatal gtest assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(Engine::LoadSceneDocument(scene, doc, "breakables", &resources, false, error)) << error;
        Frames(2);
        EXPECT_TRUE(TheGame().map()) << "the course was not built";
    }

    // The accessors from here on hand out references taken from pointers, so they hold once the
    // constructor has built the course.
    Game& TheGame() { return *ZOBehaviour::GAME.Get(); }
    Player& Hero() { return *ZOBehaviour::PLAYER.Get(); }
    SceneObject& Course() { return *TheGame().map()->Owner(); }
    // The path starts below the course's root and must exist, since the result is dereferenced
    // here.
    SceneObject& Child(const std::string& path) { return *Course().FindPath(path); }
    Engine::PhysicsWorld& Physics() { return scene.System<Engine::PhysicsWorld>(); }
    void Play() {
        TheGame().SetState(Game::States::Playing);
        Frames(1);
    }
    // Sixty frames make a second. The added half rounds to the nearest frame, so 0.55 seconds give
    // 33 even if the product comes out just below.
    static int FramesIn(double seconds) { return static_cast<int>(seconds * 60.0 + 0.5); }
    void StepOnce() {
        // A frame may pass without a physics step, so frames run until the step counter moves. The
        // velocity checks need the state right after a step.
        const int64_t before = Physics().GetStats().steps;
        while (Physics().GetStats().steps == before)
            Frames(1);
    }
    static std::vector<Engine::RigidBody*> Pieces(const SceneObject& breakable) {
        // Takes the direct children that have a body, in child order, so index i means the same
        // piece in lists taken before and after a step.
        std::vector<Engine::RigidBody*> out;
        for (const SceneObject* piece : breakable.Children())
            if (auto* body = piece->GetComponent<Engine::RigidBody>())
                out.push_back(body);
        return out;
    }
    static int Kinematic(const std::vector<Engine::RigidBody*>& bodies) {
        // Standing pieces are kinematic and freed ones are not: the full count means untouched, 0
        // means broken.
        return static_cast<int>(
            std::count_if(bodies.begin(), bodies.end(), [](const auto* b) { return b->IsKinematic(); }));
    }
    /// Where the bodies' centres of mass are, in order.
    static std::vector<Vec3> Centres(const std::vector<Engine::RigidBody*>& bodies) {
        // Centres of mass rather than object positions, because the expected push is worked out
        // from them.
        std::vector<Vec3> out;
        for (const auto* body : bodies)
            out.push_back(body->WorldCenterOfMass());
        return out;
    }
    /// Every piece of every group of an explosion.
    static std::vector<Engine::RigidBody*> GroupPieces(const SceneObject& explosion) {
        // One level deeper than Pieces: the explosion's children are groups, and the pieces are
        // the children of those.
        std::vector<Engine::RigidBody*> out;
        for (const SceneObject* group : explosion.Children())
            for (Engine::RigidBody* body : Pieces(*group))
                out.push_back(body);
        return out;
    }
};

TEST_F(BreakTest, TheBreakablesArePiecesWithBodiesAndCollidersOfTheirOwnInsideOneZone) {
    struct Case {
        const char* resource;
        size_t pieces;
    };
    for (const Case c : {Case{"World/BrickWall", 52}, Case{"World/CrateStack", 10}}) {
        SCOPED_TRACE(c.resource);
        // The template is read as it is stored, so the positions below are the authored ones,
        // before physics has touched them.
        auto tpl = resources.Load<Engine::TemplateAsset>(c.resource);
        ASSERT_TRUE(tpl && tpl->Root());
        const SceneObject& root = *tpl->Root();
        EXPECT_TRUE(root.GetComponent<ActivateFractureOnCollision>());
        const auto* zone = root.GetComponent<Engine::BoxCollider>();
        ASSERT_TRUE(zone);
        EXPECT_TRUE(zone->IsTrigger());
        EXPECT_FALSE(root.GetComponent<Engine::RigidBody>()) << "a body would carry the pieces' colliders";
        EXPECT_EQ(root.Tag(), "Untagged") << "the hero's contact rules leave it alone";
        const Vec3 half = zone->Size() * 0.5f;
        EXPECT_EQ(root.ChildCount(), static_cast<int>(c.pieces));
        for (const SceneObject* piece : root.Children()) {
            SCOPED_TRACE(piece->Name());
            const auto* body = piece->GetComponent<Engine::RigidBody>();
            ASSERT_TRUE(body);
            EXPECT_TRUE(body->IsKinematic());
            const auto* box = piece->GetComponent<Engine::BoxCollider>();
            ASSERT_TRUE(box);
            EXPECT_FALSE(box->IsTrigger());
            EXPECT_TRUE(piece->GetComponentInChildren<Engine::MeshRenderer>());
            // Inside the zone with room to spare in front and behind, so the breaker enters before it touches.
            const Vec3 at = piece->LocalPosition() - zone->Center();
            // The distance from the zone's centre plus half the box gives the piece's outer face,
            // which must stay within half the zone.
            EXPECT_LT(std::abs(at.x) + box->Size().x / 2, half.x);
            // Up and down a piece may reach right to the zone's edge, hence the small tolerance.
            EXPECT_LT(std::abs(at.y) + box->Size().y / 2, half.y + 1e-4f);
            EXPECT_LT(std::abs(at.z) + box->Size().z / 2 + 0.5f, half.z);
        }
    }
}

TEST_F(BreakTest, TheWallIsLaidInRunningBond) {
    auto tpl = resources.Load<Engine::TemplateAsset>("World/BrickWall");
    ASSERT_TRUE(tpl && tpl->Root());
    // The vertical joints of each course, by height.
    std::vector<std::pair<float, std::vector<float>>> courses;
    for (const SceneObject* brick : tpl->Root()->Children()) {
        const float y = brick->LocalPosition().y;
        // A brick's right face is where it meets its neighbour, so it stands for the joint.
        const float right = brick->LocalPosition().x + brick->GetComponent<Engine::BoxCollider>()->Size().x / 2;
        // Heights are floats, so bricks within 0.001 of each other count as one course.
        auto it =
            std::find_if(courses.begin(), courses.end(), [&](const auto& c) { return std::abs(c.first - y) < 1e-3f; });
        if (it == courses.end()) {
            courses.push_back({y, {}});
            // push_back may move the vector's storage and leave older iterators invalid, so the
            // iterator is taken afresh.
            it = courses.end() - 1;
        }
        it->second.push_back(right);
    }
    ASSERT_EQ(courses.size(), 8u);
    // Pairs sort by their first member, the height, so neighbours in the list are courses that lie
    // on each other.
    std::sort(courses.begin(), courses.end());
    // The inner loops leave out the last entry of each course: with the bricks listed from left to
    // right, it is the end of the wall and not a joint.
    for (size_t k = 0; k + 1 < courses.size(); ++k) {
        SCOPED_TRACE(k);
        // Every joint of a course falls on the middle of a brick of the next: a quarter brick or more from its joints.
        for (size_t i = 0; i + 1 < courses[k].second.size(); ++i)
            for (size_t j = 0; j + 1 < courses[k + 1].second.size(); ++j)
                EXPECT_GT(std::abs(courses[k].second[i] - courses[k + 1].second[j]), 0.12f);
    }
}

TEST_F(BreakTest, OnlyItsOneObjectBreaksItAndEveryEntryBlowsThePiecesAgain) {
    SceneObject& stack = Child("Offside");
    SceneObject& breaker = Child("Breaker");
    SceneObject& stranger = Child("Stranger");
    // The bodies are collected once. Breaking frees them in place, so the same pointers serve for
    // the whole test.
    const std::vector<Engine::RigidBody*> pieces = Pieces(stack);
    const int n = static_cast<int>(pieces.size());
    ASSERT_EQ(n, 10);
    // Inside the zone's front margin, clear of the crates.
    const auto* zone = stack.GetComponent<Engine::BoxCollider>();
    // A quarter unit in from the zone's front face: for a zone 4 deep around z = 0 that would be
    // -1.75. TransformPoint turns the local point into a world position.
    const Vec3 inside = stack.TransformPoint(zone->Center() - Vec3{0, 0, zone->Size().z / 2 - 0.25f});
    // Stranger has the same kind of body and box as Breaker, so the different outcome can come
    // only from which object the component refers to.
    stranger.SetPosition(inside);
    Frames(10);
    EXPECT_EQ(Kinematic(pieces), n) << "another object does not break it";
    // Taken out again, so that the zone is empty when the breaker arrives.
    stranger.SetPosition(inside + Vec3{0, 0, -5});
    Frames(5);

    std::vector<float> heights;
    for (const auto* body : pieces)
        heights.push_back(body->Owner()->Position().y);
    breaker.SetPosition(inside);
    // The zone reports the entry after a step; the pieces take their push in the next.
    while (Kinematic(pieces) == n && scene.GetTime().Seconds() < 20)
        Frames(1);
    EXPECT_EQ(Kinematic(pieces), 0);
    EXPECT_TRUE(stack.GetComponent<Engine::Collider>()->IsTrigger());
    // Noted between the breaking and the step that pushes, since the force depends on where the
    // centres are at that moment.
    const std::vector<Vec3> from = Centres(pieces);
    StepOnce();
    const Vec3 centre = stack.Position();
    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto* body = pieces[i];
        SCOPED_TRACE(body->Owner()->Name());
        // 500 N at the centre, fading to nothing 50 units out, for one step on the crate; then a step of gravity.
        const Vec3 away = from[i] - centre;
        // Force times one fixed step, divided by the mass, is the change of speed. A piece 1 unit
        // away gets 500 * (1 - 1/50) = 490 N, one 25 units away gets 250 N.
        const float push = 500 * (1 - away.Length() / 50) * Engine::Time::FIXED_STEP / body->Mass();
        const Vec3 expected = away.Normalized() * push - Vec3{0, 9.81f * Engine::Time::FIXED_STEP, 0};
        EXPECT_LT(Engine::Distance(body->Velocity(), expected), 0.3f)
            << body->Velocity().x << ", " << body->Velocity().y << ", " << body->Velocity().z;
    }
    // Free: they fall and come to rest on the ground.
    Frames(FramesIn(4.0));
    float top = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // Each crate must end lower than it stood, but one that stood below 0.5 may come to lie a
        // little higher, so the limit does not go under 0.5.
        EXPECT_LT(pieces[i]->Owner()->Position().y, std::max(heights[i], 0.5f)) << pieces[i]->Owner()->Name();
        EXPECT_LT(pieces[i]->Velocity().Length(), 0.5f) << pieces[i]->Owner()->Name();
        top = std::max(top, pieces[i]->Owner()->Position().y);
    }
    EXPECT_LT(top, 1.5f) << "the stack came down: at most a crate on a crate";

    // Out and in again: no guard, the pieces are blown apart once more from where they lie.
    breaker.SetPosition(inside + Vec3{0, 0, -5});
    // The frames outside let the zone see the breaker leave; without that, coming back would not
    // count as a new entry.
    Frames(5);
    breaker.SetPosition(inside);
    for (int frame = 0; frame < 10; ++frame)
        Frames(1);
    // The pieces were slower than 0.5 when they came to rest, so a speed above 1 shows a new push.
    int moving = 0;
    for (const auto* body : pieces)
        moving += body->Velocity().Length() > 1.0f;
    EXPECT_EQ(moving, n);
}

TEST_F(BreakTest, OnceBrokenItsOwnCollidersLetThingsThrough) {
    // A gate with a solid block of its own beside its zone, and a ball resting on the block.
    SceneObject& breaker = Child("Breaker");
    SceneObject* gate = scene.CreateObject("Gate", &Course());
    gate->SetPosition({20, 0, 0});
    // The block is solid and 1 high with its centre at 0.5, so its top lies at y = 1.
    auto* block = gate->AddComponent<Engine::BoxCollider>();
    block->SetSize({2, 1, 2});
    block->SetCenter({0, 0.5f, 0});
    auto* zone = gate->AddComponent<Engine::BoxCollider>();
    // The zone reaches from z -2 to 2 and the block only from -1 to 1, which leaves room to enter
    // the zone without touching the block.
    zone->SetSize({3, 2, 4});
    zone->SetCenter({0, 1, 0});
    zone->SetTrigger(true);
    SceneObject* piece = scene.CreateObject("Piece", gate);
    // With half a width of 0.2 the piece covers x 1.1 to 1.5, beside the block, which ends at 1,
    // and still within the zone.
    piece->SetLocalPosition({1.3f, 0.5f, 0});
    piece->AddComponent<Engine::RigidBody>()->SetKinematic(true);
    piece->AddComponent<Engine::BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
    gate->AddComponent<ActivateFractureOnCollision>()->collision.Reset(&breaker);
    SceneObject* ball = scene.CreateObject("Ball", &Course());
    ball->SetPosition({20, 1.5f, 0});
    ball->AddComponent<Engine::RigidBody>();
    ball->AddComponent<Engine::SphereCollider>()->SetRadius(0.2f);
    Frames(FramesIn(1.0));
    // The block's top at 1 plus the ball's radius of 0.2.
    ASSERT_NEAR(ball->Position().y, 1.2f, 0.05f) << "resting on the block";

    // The breaker's box covers z -1.95 to -1.65: past the zone's front at -2 and short of the
    // block's at -1.
    breaker.SetPosition({20, 1.5f, -1.8f});
    Frames(FramesIn(1.0));
    // The block was solid until now. It is still there, but as a trigger it holds nothing up.
    EXPECT_TRUE(block->IsTrigger());
    EXPECT_TRUE(zone->IsTrigger());
    EXPECT_FALSE(piece->GetComponent<Engine::RigidBody>()->IsKinematic());
    // On the ground the ball's centre lies one radius up, at 0.2; still on the block it would be
    // at 1.2.
    EXPECT_LT(ball->Position().y, 0.3f) << "fell through the block onto the ground";
}

TEST_F(BreakTest, TheHeroRunsThroughTheWallAndLaterTheStackEachBurstingAsItArrives) {
    const std::vector<Engine::RigidBody*> bricks = Pieces(Child("Wall"));
    const std::vector<Engine::RigidBody*> crates = Pieces(Child("Stack"));
    Play();
    // Runs frames until the hero has reached z, but not past 30 seconds of scene time, so a hero
    // that gets stuck ends in failed checks and not in an endless loop.
    auto runTo = [&](float z) {
        while (Hero().Owner()->Position().z < z && scene.GetTime().Seconds() < 30)
            Frames(1);
    };
    // The wall is at z = 8, so the first look is at about 6.5 and the second at about 9. The stack
    // at 26 gets its look at 27.
    runTo(Child("Wall").Position().z - 1.5f);
    EXPECT_EQ(Kinematic(bricks), 52) << "standing until the hero is at it";
    runTo(Child("Wall").Position().z + 1);
    EXPECT_EQ(Kinematic(bricks), 0);
    EXPECT_EQ(Kinematic(crates), 10) << "the stack waits for its own entry";
    EXPECT_EQ(Kinematic(Pieces(Child("Offside"))), 10);
    runTo(Child("Stack").Position().z + 1);
    EXPECT_EQ(Kinematic(crates), 0);
    EXPECT_FALSE(Hero().lose);
    EXPECT_EQ(TheGame().state(), Game::States::Playing);
}

TEST_F(BreakTest, TheBarricadeGoesOffAtAPressOfEOnlyAndEachPileAboutItsOwnFoot) {
    SceneObject& barricade = Child("Barricade");
    ASSERT_TRUE(barricade.GetComponent<Explosion>());
    const std::vector<Engine::RigidBody*> pieces = GroupPieces(barricade);
    ASSERT_EQ(pieces.size(), 6u);
    // No keyboard at all.
    ASSERT_FALSE(scene.FindSystem<Engine::InputSystem>());
    // A second of running without an input system: the component must do without one and leave the
    // piles standing.
    Frames(FramesIn(1.0));
    EXPECT_EQ(Kinematic(pieces), 6);

    // Asking for the system creates it, which is why the part without a keyboard has to come
    // first.
    Engine::InputSystem& input = scene.System<Engine::InputSystem>();
    for (Engine::Key key : {Engine::Key::Q, Engine::Key::Space, Engine::Key::Escape}) {
        // Press and release are queued together, and the two frames after them give a wrong
        // reaction time to show.
        input.Queue().KeyDown(key);
        input.Queue().KeyUp(key);
        Frames(2);
    }
    EXPECT_EQ(Kinematic(pieces), 6) << "only E";
    // E goes down and is not released for the rest of the test, which the last check relies on.
    input.Queue().KeyDown(Engine::Key::E);
    Frames(1);
    EXPECT_EQ(Kinematic(pieces), 0);
    // One list per group, in child order, because each pile is pushed from a point of its own.
    std::vector<std::vector<Vec3>> from;
    for (const SceneObject* group : barricade.Children())
        from.push_back(Centres(Pieces(*group)));
    StepOnce();
    const auto* explosion = barricade.GetComponent<Explosion>();
    for (size_t g = 0; g < from.size(); ++g) {
        const SceneObject* group = barricade.Children()[g];
        for (size_t i = 0; i < from[g].size(); ++i) {
            const auto* body = Pieces(*group)[i];
            SCOPED_TRACE(group->Name() + "/" + body->Owner()->Name());
            // Measured from the group's position; from the barricade's position the expected
            // directions would be different.
            const Vec3 away = from[g][i] - group->Position();
            // The same rule as for the crate stack, with the component's own Force and Radius in
            // place of 500 and 50.
            const float push =
                explosion->Force * (1 - away.Length() / explosion->Radius) * Engine::Time::FIXED_STEP / body->Mass();
            const Vec3 expected = away.Normalized() * push - Vec3{0, 9.81f * Engine::Time::FIXED_STEP, 0};
            EXPECT_LT(Engine::Distance(body->Velocity(), expected), 0.3f)
                << body->Velocity().x << ", " << body->Velocity().y << ", " << body->Velocity().z;
        }
    }
    // Held down, E goes off no more: only a press does.
    const Vec3 before = pieces[0]->Velocity();
    // Three frames of falling change the speed by about 9.81 * 3 / 60 = 0.49, just within the
    // limit, while another blast would add its push on top.
    Frames(3);
    EXPECT_LT(Engine::Distance(pieces[0]->Velocity(), before), 0.5f);
}

// Pictures for a human eye of the hero bursting through the wall and the stack, drawn offscreen into the folder
// named by HD_BREAK_SHOTS; skipped without it or without offscreen drawing.
TEST_F(BreakTest, PicturesOfTheHeroBurstingThroughTheWallAndTheStack) {
    const char* dir = std::getenv("HD_BREAK_SHOTS");
    if (!dir)
        GTEST_SKIP() << "HD_BREAK_SHOTS names no folder";
    std::string error;
    auto context = Engine::OffscreenContext::Create(576, 1248, error);
    // Where no context can be made, the reason in error becomes the skip message.
    if (!context)
        GTEST_SKIP() << error;
    Engine::SceneRenderer& renderer = scene.System<Engine::SceneRenderer>();
    renderer.SetContext(context.get());
    const std::string folder = dir;
    auto shot = [&](const std::string& name) {
        EXPECT_TRUE(context->SaveScreenshot(folder + "/" + name + ".png", error)) << error;
    };
    Play();
    for (const char* name : {"Wall", "Stack"}) {
        const std::vector<Engine::RigidBody*> pieces = Pieces(Child(name));
        // Comparing through std::string compares the letters; two bare char pointers would compare
        // addresses.
        const std::string prefix = name == std::string("Wall") ? "wall" : "stack";
        // Stops three units short, while the obstacle still stands. The 30 seconds count from the
        // start of the scene, so both rounds share them.
        while (Hero().Owner()->Position().z < Child(name).Position().z - 3 && scene.GetTime().Seconds() < 30)
            Frames(1);
        shot(prefix + "-0-before");
        while (Kinematic(pieces) > 0 && scene.GetTime().Seconds() < 30)
            Frames(1);
        // The waits add up: the pictures show the pieces 0.2, 0.6 and 1.4 seconds after the loop
        // has seen the last one freed.
        Frames(FramesIn(0.2));
        shot(prefix + "-1-burst");
        Frames(FramesIn(0.4));
        shot(prefix + "-2-flying");
        Frames(FramesIn(0.8));
        shot(prefix + "-3-after");
    }
    // The context is destroyed on return while the scene lives on in the fixture, so the renderer
    // has to let go of it first.
    renderer.SetContext(nullptr);
}

// The same for the RamboMode rifle's bullets knocking an obstacle out of the hero's way, on a clear lane.
TEST_F(BreakTest, PicturesOfTheRifleKnockingAnObstacleAway) {
    const char* dir = std::getenv("HD_BREAK_SHOTS");
    if (!dir)
        GTEST_SKIP() << "HD_BREAK_SHOTS names no folder";
    std::string error;
    auto context = Engine::OffscreenContext::Create(576, 1248, error);
    if (!context)
        GTEST_SKIP() << error;
    Engine::SceneRenderer& renderer = scene.System<Engine::SceneRenderer>();
    renderer.SetContext(context.get());
    const std::string folder = dir;
    auto shot = [&](const std::string& name) {
        EXPECT_TRUE(context->SaveScreenshot(folder + "/" + name + ".png", error)) << error;
    };
    // At x = 20 the lane is clear: Wall and Stack are at 0, Offside at 10.
    Hero().Owner()->SetPosition({20, 0, 0});
    SceneObject* crate = scene.CreateObject("Crate", &Course());
    crate->SetTag("Obstacle");
    // Half of the scaled height of 1.1 sets the crate's underside on the ground, 12 units ahead of
    // the hero.
    crate->SetPosition({20, 0.55f, 12});
    crate->SetLocalScale({1.1f, 1.1f, 1.1f});
    auto* mesh = crate->AddComponent<Engine::MeshRenderer>();
    mesh->materials = {resources.Load<Engine::Material>("Materials/Course/Crate")};
    crate->AddComponent<Engine::BoxCollider>();
    Frames(2);
    // The mode is set before the state changes to Playing, so it is on from the first frame of the
    // run.
    Hero().SetRamboMode();
    Play();
    // The first shot is on its way, a third of a second after the launch.
    Frames(FramesIn(0.55));
    shot("rifle-0-firing");
    // The crate is made without a body, so the appearance of one is the sign that a bullet has hit
    // it.
    while (!crate->GetComponent<Engine::RigidBody>() && scene.GetTime().Seconds() < 30)
        Frames(1);
    // Thrown at 60 units a second: it is out of the picture within a few frames.
    Frames(1);
    shot("rifle-1-hit");
    Frames(4);
    shot("rifle-2-thrown");
    renderer.SetContext(nullptr);
}

} // namespace
