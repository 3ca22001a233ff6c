/*
 * Checks what the course's coins, key and bystanders do once the game has built them.
 * PickupContent copies the game's resources to a temporary folder and adds a course, which the
 * PickupCourse fixture loads through the game's own managers, so its tests start from a map that
 * Game has made. BystanderDraws skips the course and instantiates the bystander template directly,
 * because its statistics need hundreds of quick draws. Both fixtures move the scene only through
 * Frames, so a result can be read only after the frames that produce it.
 */
#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/platform/Random.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/SceneRenderer.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/hero/Player.h"
#include "game/world/Civil.h"
#include "game/world/Coins.h"
#include "game/world/Key.h"
#include "support/GameFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

using Engine::SceneObject;
using Korvel::Civil;

/// The game's content with a course whose lane carries coins and a key ahead of the hero, two bystanders beside it,
/// and a bystander whose controller is missing.
const std::string& PickupContent() {
    // Owned by a function-local static, so the destructor removes the copied folder when the
    // process exits, not after each test.
    struct Folder {
        std::string path;
        ~Folder() { std::filesystem::remove_all(path); }
    };
    // Initialised on the first call only: later tests in the same process reuse the folder and
    // must not alter its files.
    static const Folder root{[] {
        namespace fs = std::filesystem;
        // The process id keeps test programs running side by side out of each other's folder.
        const fs::path dir = fs::temp_directory_path() / ("hd-pickup-content-" + std::to_string(::getpid()));
        // An ended process may have had the same id and left its folder behind; without overwrite
        // options, fs::copy throws on files that already exist.
        fs::remove_all(dir);
        fs::copy(fs::path(HD_SOURCE_DIR) / "content/Resources", dir, fs::copy_options::recursive);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any fixture can load it.
        std::ofstream(dir / "Levels/PickupCourse.json") << R"({"object": {"name": "PickupCourse",
            "components": [{"type": "Map"}, {"type": "Environment", "fields": {"ambient": [0.5, 0.52, 0.56, 1]}}],
            "children": [
              {"name": "Ground", "position": [0, -0.5, 100], "scale": [20, 1, 400],
               "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "materials": ["Materials/Course/Track"]}},
                              {"type": "BoxCollider"}]},
              {"template": "Hero/Player", "name": "Player"},
              {"name": "Rig", "position": [0, 4, -6], "components": [{"type": "Cam", "fields": {"zoCamera": {"ref": "cam"}}}],
               "children": [{"name": "Camera", "rotation": [20, 0, 0],
                             "components": [{"type": "Camera", "id": "cam", "fields": {"fieldOfView": 60}},
                                            {"type": "CameraShake"}]}]},
              {"template": "World/Coin", "name": "Coin0", "position": [0, 0, 3]},
              {"template": "World/Coin", "name": "Coin1", "position": [0, 0, 4]},
              {"template": "World/Key", "name": "Key", "position": [0, 0, 6]},
              {"template": "World/Bystander", "name": "BystanderL", "position": [-3, 0, 6], "rotation": [0, 120, 0]},
              {"template": "World/Bystander", "name": "BystanderR", "position": [3, 0, 6], "rotation": [0, 240, 0]},
              {"name": "Still", "position": [6, 0, 6], "components": [{"type": "Civil"}]}
            ]}})";
        return dir.string();
    }()};
    return root.path;
}

class PickupCourse : public TestSupport::GameFixture {
public:
    PickupCourse() : GameFixture(PickupContent()) {
        const Engine::Json doc = Engine::Json::parse(R"({"objects": [
          {"name": "DataManager", "components": [{"type": "DataManager"}]},
          {"name": "ResourcesManager", "components": [{"type": "ResourcesManager",
                                                         "fields": {"maps3Upgrade": ["Levels/PickupCourse"]}}]},
          {"name": "Game", "components": [{"type": "Game"}]}
        ]})");
        std::string error;
        // EXPECT rather than ASSERT, since a fatal assertion returns from its function and cannot
        // be used in a constructor.
        EXPECT_TRUE(Engine::LoadSceneDocument(scene, doc, "pickups", &resources, false, error)) << error;
        // The map is read only after these frames; the loaded document holds just the managers,
        // not the course itself.
        Frames(2);
        EXPECT_TRUE(TheGame().map()) << "the course was not built";
    }

    Korvel::Game& TheGame() { return *Korvel::ZOBehaviour::GAME.Get(); }
    Korvel::Player& Hero() { return *Korvel::ZOBehaviour::PLAYER.Get(); }
    // Looks up a direct child of the built course by its path, so the map must exist before this
    // is called.
    SceneObject* Child(const std::string& name) {
        return scene.Find(Engine::PathOf(TheGame().map()->Owner()) + "/" + name);
    }
};

TEST_F(PickupCourse, CoinsAndKeysAreGoneOnceBuiltAndTheHerosPassageChangesNothing) {
    const char* pickups[] = {"Coin0", "Coin1", "Key"};
    for (const char* name : pickups) {
        SCOPED_TRACE(name);
        SceneObject* o = Child(name);
        ASSERT_TRUE(o);
        // The constructor's two frames are enough for this: the pickups are already inactive
        // before play starts.
        EXPECT_FALSE(o->ActiveSelf());
        EXPECT_TRUE(o->GetComponent<Korvel::Coins>() || o->GetComponent<Korvel::Key>());
    }
    Korvel::DataManager& data = *Korvel::ZOBehaviour::DATAMANAGER.Get();
    // Taken before play starts, so that the comparison after the run shows whether passing the
    // pickups paid anything.
    const int coins = data.GetCoins();

    TheGame().SetState(Korvel::Game::States::Playing);
    Frames(150);
    // The farthest pickup lies at z = 6, so a hero beyond 8 has passed 3, 4 and 6. Fatal, because
    // the checks below would prove nothing if the hero had stayed at the start.
    ASSERT_GT(Hero().Owner()->Position().z, 8.0f) << "the hero never ran over their places";
    EXPECT_EQ(TheGame().state(), Korvel::Game::States::Playing);
    EXPECT_FALSE(Hero().touchSomething);
    EXPECT_FALSE(Hero().win);
    EXPECT_FALSE(Hero().lose);
    EXPECT_EQ(data.GetCoins(), coins);
    for (const char* name : pickups)
        EXPECT_FALSE(Child(name)->ActiveSelf()) << name;
    // An exact count over the whole run, the two building frames and the 150 played: the bystander
    // must not repeat its error frame after frame.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, ""), 1) << "only the bystander without a controller";
}

TEST_F(PickupCourse, BystandersPickAVariantAndOneWithoutAControllerSaysSoAndStaysStill) {
    for (const char* name : {"BystanderL", "BystanderR"}) {
        Civil& civil = *Child(name)->GetComponent<Civil>();
        ASSERT_TRUE(civil.anim.Get()) << name;
        // The reference held by Civil must be the controller on its own object, not that of the
        // other bystander.
        EXPECT_EQ(civil.anim.Get(), Child(name)->GetComponent<Engine::AnimationController>());
        const int variant = civil.anim.Get()->GetInteger(Civil::RAND);
        EXPECT_TRUE(variant == 0 || variant == 1) << name << ": " << variant;
    }
    EXPECT_FALSE(Child("Still")->GetComponent<Civil>()->anim.Get());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Civil '" + Engine::PathOf(Child("Still")) + "'"), 1);
}

// Pictures of the course objects for a human eye, drawn offscreen into the folder named by HD_PICKUP_SHOTS; skipped
// without it or without offscreen drawing. The coin and key are copies whose behaviour is off, so that they stay.
TEST_F(PickupCourse, PicturesOfTheCoinTheKeyAndBothBystanderVariants) {
    const char* dir = std::getenv("HD_PICKUP_SHOTS");
    if (!dir)
        GTEST_SKIP() << "HD_PICKUP_SHOTS names no folder";
    std::string error;
    auto context = Engine::OffscreenContext::Create(576, 1248, error);
    if (!context)
        GTEST_SKIP() << error;
    SceneObject* course = TheGame().map()->Owner();
    const std::pair<const char*, Engine::Vec3> shown[] = {{"World/Coin", {-0.8f, 0, 2}}, {"World/Key", {0.8f, 0, 2}}};
    for (const auto& [resource, at] : shown) {
        auto tpl = resources.Load<Engine::TemplateAsset>(resource);
        ASSERT_TRUE(tpl && tpl->Root()) << resource;
        SceneObject* copy = scene.Instantiate(*tpl->Root(), course, at, Engine::Quat::Identity());
        // Switched off before the next Frames call, so that the pickups' own code gets no frame in
        // which to hide the copies.
        for (Engine::Behaviour* b : copy->GetComponents<Engine::Behaviour>())
            b->SetEnabled(false);
        copy->SetActive(true);
    }
    // Overrides the random picks, which could be equal, so that both variants appear in the
    // pictures.
    Child("BystanderL")->GetComponent<Engine::AnimationController>()->SetInteger(Civil::RAND, 0);
    Child("BystanderR")->GetComponent<Engine::AnimationController>()->SetInteger(Civil::RAND, 1);
    Engine::SceneRenderer& renderer = scene.System<Engine::SceneRenderer>();
    renderer.SetContext(context.get());
    const std::string folder = dir;
    // Twenty frames pass before each picture, so the three show the scene after 20, 40 and 60
    // frames.
    for (int shot = 0; shot < 3; ++shot) {
        Frames(20);
        EXPECT_TRUE(context->SaveScreenshot(folder + "/pickups-" + std::to_string(shot) + ".png", error)) << error;
    }
    // The context is a local that dies with this function, while the scene belongs to the fixture
    // and lives on; the renderer must let go of the pointer first.
    renderer.SetContext(nullptr);
}

/// Bystanders on their own, for many draws: only the controller and the pick matter here.
class BystanderDraws : public TestSupport::GameFixture {
public:
    BystanderDraws() : GameFixture(std::string(HD_SOURCE_DIR) + "/content/Resources") {}

    /// Places two bystanders, runs their first frame and reads the variant each one picked.
    std::pair<int, int> Pick() {
        auto tpl = resources.Load<Engine::TemplateAsset>("World/Bystander");
        EXPECT_TRUE(tpl && tpl->Root());
        SceneObject* a = scene.Instantiate(*tpl->Root());
        SceneObject* b = scene.Instantiate(*tpl->Root());
        // The variant is picked during this frame, so reading it straight after Instantiate would
        // be too early.
        Frames(1);
        const auto variant = [](SceneObject* o) { return o->GetComponent<Civil>()->anim.Get()->GetInteger("Rand"); };
        const std::pair<int, int> picks{variant(a), variant(b)};
        // Removed at once so that draws do not pile up: 400 of them would otherwise leave 800
        // bystanders in the scene.
        scene.DestroyImmediate(a);
        scene.DestroyImmediate(b);
        return picks;
    }
};

TEST_F(BystanderDraws, TwoBystandersPickIndependentlyWithEvenOddsFromTheSeededSource) {
    constexpr int DRAWS = 400;
    // Independent fair picks: each of the four pairs about a quarter of the draws, each variant about half.
    int pairs[2][2] = {};
    // A fixed seed makes the counts repeatable, so the tolerances below cannot fail by chance from
    // run to run. The fixture puts the global source back afterwards.
    Engine::Random::Global().Seed(2024);
    for (int i = 0; i < DRAWS; ++i) {
        const auto [a, b] = Pick();
        // Fatal because both values index the 2 × 2 table on the next line.
        ASSERT_TRUE((a == 0 || a == 1) && (b == 0 || b == 1)) << a << ", " << b;
        ++pairs[a][b];
    }
    // With 400 draws each pair must come up 75 to 125 times (100 ± 25). This is what catches
    // linked picks: if both bystanders always matched, each could still show an even split, but
    // pairs 01 and 10 would stay at 0.
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            EXPECT_NEAR(pairs[a][b], DRAWS / 4, DRAWS / 16) << "pair " << a << b;
    // Adding over the other bystander's pick gives one bystander's own count, which must be 160 to
    // 240 (200 ± 40).
    EXPECT_NEAR(pairs[1][0] + pairs[1][1], DRAWS / 2, DRAWS / 10) << "first bystander's variant 1";
    EXPECT_NEAR(pairs[0][1] + pairs[1][1], DRAWS / 2, DRAWS / 10) << "second bystander's variant 1";

    // The same seed gives the same picks.
    std::vector<std::pair<int, int>> first, again;
    // Seeding inside the loop restarts the sequence for both runs; seeded only once, the second
    // run would carry on where the first stopped.
    for (auto* run : {&first, &again}) {
        Engine::Random::Global().Seed(77);
        for (int i = 0; i < 8; ++i)
            run->push_back(Pick());
    }
    EXPECT_EQ(first, again);
}

} // namespace
