/*
 * Checks the static entries on ZOBehaviour through which game code finds its main objects: how a
 * scan fills them, how they empty, and what quitting and time scale do to a behaviour. Tests first
 * build the scene and then add a Scanner, whose creation looks for entries still missing. The
 * entries are static, while the scene belongs to one test.
 */
#include "foundation/ZOBehaviour.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/ResourcesManager.h"
#include "game/hero/Cam.h"
#include "game/hero/Player.h"
#include "support/GameFixture.h"

using namespace Korvel;
using Engine::SceneObject;

namespace {

/// A plain game behaviour whose creation runs the registry scan.
class Scanner : public ZOBehaviour {
    ENGINE_COMPONENT(Scanner, ZOBehaviour)
public:
    // Static, so it can be read after the behaviour is destroyed; a test must set it to 0 before
    // counting.
    static inline int notQuitting = 0;

protected:
    void OnDestroyNotQuitting() override { ++notQuitting; }
};
ENGINE_REGISTER(Scanner) {}

class Registry : public TestSupport::GameFixture {
public:
    SceneObject* Holder(const char* name, SceneObject* parent = nullptr) { return scene.CreateObject(name, parent); }
    // Call it after the objects to be found exist, since the scan runs at creation.
    void AddScanner() { scene.CreateObject("scanner")->AddComponent<Scanner>(); }
};

TEST_F(Registry, FindsEntriesUnderInactiveObjectsAndTakesTheFirstInSceneOrder) {
    SceneObject* hidden = Holder("hidden");
    hidden->SetActive(false);
    // Its parent is inactive and was made before game2, so it comes first in scene order.
    Game* first = Holder("game", hidden)->AddComponent<Game>();
    Game* second = Holder("game2")->AddComponent<Game>();
    Holder("stores")->AddComponent<DataManager>();
    AddScanner();
    EXPECT_EQ(ZOBehaviour::GAME.Get(), first) << "inactive objects are searched; the first in scene order wins";
    EXPECT_NE(ZOBehaviour::GAME.Get(), second);
    EXPECT_TRUE(ZOBehaviour::DATAMANAGER);
    EXPECT_FALSE(ZOBehaviour::PLAYER);
}

TEST_F(Registry, ADestroyedHeroIsReplacedByTheNextScanOrByItsSuccessor) {
    Holder("g")->AddComponent<Game>();
    Holder("d")->AddComponent<DataManager>();
    Holder("r")->AddComponent<ResourcesManager>();
    Holder("c")->AddComponent<Cam>();
    SceneObject* course = Holder("course");
    // No scan has run yet: a hero on an object named "Player" enters itself.
    Player* hero = Holder("Player", course)->AddComponent<Player>();
    EXPECT_EQ(ZOBehaviour::PLAYER.Get(), hero);

    // The hero goes with its parent, and the entry must notice without being cleared by hand.
    scene.DestroyImmediate(course);
    EXPECT_FALSE(ZOBehaviour::PLAYER) << "a destroyed entry reads as missing";
    AddScanner();
    EXPECT_FALSE(ZOBehaviour::PLAYER) << "no hero left in the scene";

    SceneObject* next = Holder("next");
    Player* copyNamed = Holder("Player (Copy)", next)->AddComponent<Player>();
    EXPECT_FALSE(ZOBehaviour::PLAYER) << "a copy's name does not register itself";
    AddScanner();
    EXPECT_EQ(ZOBehaviour::PLAYER.Get(), copyNamed) << "but the scan finds any hero";
}

TEST_F(Registry, IsCompleteWithoutTheHubAndTheHubEntryStaysEmpty) {
    Holder("g")->AddComponent<Game>();
    Holder("d")->AddComponent<DataManager>();
    Holder("r")->AddComponent<ResourcesManager>();
    Holder("c")->AddComponent<Cam>();
    Holder("Player")->AddComponent<Player>();
    AddScanner();
    EXPECT_TRUE(ZOBehaviour::GAME && ZOBehaviour::PLAYER && ZOBehaviour::CAM);
    // No hub was made, and its absence does not keep the scan from filling the others.
    EXPECT_FALSE(ZOBehaviour::ZOMANAGER);
}

TEST_F(Registry, ShutdownNeverCallsTheNotQuittingHook) {
    Scanner::notQuitting = 0;
    // Destruction while the game runs calls the hook at once; no frame is needed before the count
    // is read.
    scene.DestroyImmediate(scene.CreateObject("during")->AddComponent<Scanner>()->Owner());
    EXPECT_EQ(Scanner::notQuitting, 1);
    scene.CreateObject("atQuit")->AddComponent<Scanner>();
    // The second Scanner is still alive here, so a hook called during shutdown would raise the
    // count to 2.
    scene.Quit();
    EXPECT_EQ(Scanner::notQuitting, 1) << "the quit hook runs first and marks the behaviour as quitting";
}

TEST_F(Registry, DelayedCallbacksFollowGameOrRealTime) {
    auto* s = scene.CreateObject("s")->AddComponent<Scanner>();
    int game = 0, real = 0;
    s->InvokeCallback(
        0.5f, [&] { ++game; }, false);
    s->InvokeCallback(
        0.5f, [&] { ++real; }, true);
    // Set after both calls were scheduled, so it holds back one that is already waiting. The run
    // is twice the delay, and the real-time call still fires once.
    scene.GetTime().SetTimeScale(0);
    RunFor(1.0);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
}

} // namespace
