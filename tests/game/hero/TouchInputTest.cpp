/*
 * Checks how a finger on the screen becomes drag calls on the game's receivers, and how those
 * calls stop and restart time. One group of tests hands pointer events straight to the gesture
 * service and compares the exact order of the recorded calls; the other loads the real main scene
 * and feeds the input queue, one frame per event. The pan controller must be set up before any
 * drag is heard: the first group calls Reset() itself, while in the main scene the first Playing
 * does it. Receivers are gathered at that moment, so later ones are missed until the next set-up.
 */
#include "engine/core/SceneObject.h"
#include "engine/input/GestureService.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PanRecognizer.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Image.h"
#include "game/flow/Game.h"
#include "game/flow/Movable.h"
#include "game/hero/PanController.h"
#include "game/hero/Player.h"
#include "game/hero/SwipeController.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuHome.h"
#include "support/GameFixture.h"

#include <sstream>

using namespace Korvel;

namespace {

/// Writes down every hook it receives, with its values.
class RecordingReceiver : public Movable {
    ENGINE_COMPONENT(RecordingReceiver, Movable)
public:
    // Not owned. While it is null the receiver still takes its calls but records nothing.
    TestSupport::Recorder* out = nullptr;

    // Both forms of each hook are overridden and the one with the recogniser is marked "+pan", so
    // the log shows that each was called and in which order.
    void GesturePanDelta(float x, float y) override { Add("Delta", x, y); }
    void GesturePanDelta(float x, float y, Engine::PanRecognizer&) override { Add("Delta+pan", x, y); }
    void GesturePanDeltaX(float x) override { Add("DeltaX", x); }
    void GesturePanDeltaX(float x, Engine::PanRecognizer&) override { Add("DeltaX+pan", x); }
    void GesturePanDeltaY(float y) override { Add("DeltaY", y); }
    void GesturePanDeltaY(float y, Engine::PanRecognizer&) override { Add("DeltaY+pan", y); }
    void GesturePanDown() override { Add("Down"); }
    void GesturePanDown(Engine::PanRecognizer&) override { Add("Down+pan"); }
    void GesturePanUp() override { Add("Up"); }
    void GesturePanUp(Engine::PanRecognizer&) override { Add("Up+pan"); }
    void GesturePanDistance(float x, float y) override { Add("Distance", x, y); }

private:
    // Builds one line from the object's name, the hook and its values, such as "A:Delta 20 20". A
    // stream prints a whole float without decimals, which the expected strings rely on.
    template <class... V> void Add(const char* hook, V... values) {
        std::ostringstream s;
        s << Owner()->Name() << ":" << hook;
        ((s << " " << values), ...);
        if (out)
            out->Add(s.str());
    }
};
ENGINE_REGISTER(RecordingReceiver) {}

/// A game object that never runs (its object is inactive), with receivers below it, and a pan controller beside
/// it; pointer events go straight to the gestures, as the UI would hand them on.
class DragDispatch : public TestSupport::GameFixture {
public:
    void SetUp() override {
        gameObject = scene.CreateObject("Game");
        // Switched off before Game is added, so the component never sits on an active object
        // during the set-up.
        gameObject->SetActive(false);
        gameObject->AddComponent<Game>();
        controller = scene.CreateObject("Pan")->AddComponent<PanController>();
    }
    // A null parent puts the receiver at the top of the scene, outside the game.
    RecordingReceiver* Receiver(const std::string& name, Engine::SceneObject* parent) {
        auto* r = scene.CreateObject(name, parent)->AddComponent<RecordingReceiver>();
        r->out = &calls;
        return r;
    }
    // The same pointer id is used throughout, so successive calls belong to one finger.
    void Send(Engine::PointerEvent::Phase phase, Engine::Vec2 at) { gestures.HandlePointer({phase, 1, at}, {}); }

    Engine::GestureService& gestures = scene.System<Engine::GestureService>();
    Engine::FixedScreen screen{620, 1344};
    // Declared after the screen it points to, so it is destroyed first and the service never
    // refers to a dead screen.
    Engine::ScopedService<Engine::Screen> screenService{&screen};
    TestSupport::Recorder calls;
    Engine::SceneObject* gameObject = nullptr;
    PanController* controller = nullptr;
};

TEST_F(DragDispatch, EachReceiverGetsAllItsCallsOfOneUpdateInReferencePixelsBeforeTheNext) {
    Receiver("A", gameObject);
    Engine::SceneObject* group = scene.CreateObject("Group", gameObject);
    Receiver("B", group);
    Receiver("Elsewhere", nullptr);
    // Comes after the receivers are created, since it is this call that collects them from below
    // the game's object, at any depth: A directly and B inside its group.
    controller->Reset();
    ASSERT_EQ(controller->ReceiverCount(), 2u) << "only the game's, inactive ones included";

    Send(Engine::PointerEvent::Phase::Down, {300, 700});
    Send(Engine::PointerEvent::Phase::Move, {310, 690}); // 10 pixels right and 10 up on a 1344-pixel screen
    Send(Engine::PointerEvent::Phase::Up, {310, 690});
    // Ten pixels become 20 because positions are scaled by two on this screen, and moving from y =
    // 700 to 690 counts as positive, so up is plus. For one event, A gets its whole series before
    // B gets its first call, and each plain hook comes just before its "+pan" form.
    const std::vector<std::string> expected = {"A:Down",
                                               "A:Down+pan",
                                               "B:Down",
                                               "B:Down+pan",
                                               "A:Distance 20 20",
                                               "A:Delta 20 20",
                                               "A:Delta+pan 20 20",
                                               "A:DeltaX 20",
                                               "A:DeltaX+pan 20",
                                               "A:DeltaY 20",
                                               "A:DeltaY+pan 20",
                                               "B:Distance 20 20",
                                               "B:Delta 20 20",
                                               "B:Delta+pan 20 20",
                                               "B:DeltaX 20",
                                               "B:DeltaX+pan 20",
                                               "B:DeltaY 20",
                                               "B:DeltaY+pan 20",
                                               "A:Up",
                                               "A:Up+pan",
                                               "B:Up",
                                               "B:Up+pan"};
    EXPECT_EQ(calls.calls, expected);
}

TEST_F(DragDispatch, OneRecogniserWithoutMarkersThatTheControllerTakesAwayWithIt) {
    RecordingReceiver* a = Receiver("A", gameObject);
    EXPECT_EQ(gestures.RecognizerCount(), 0) << "nothing before the set-up";
    controller->Reset();
    // Kept to compare addresses later; after the second Reset() it must not be dereferenced,
    // because that recogniser has been replaced.
    const Engine::PanRecognizer* first = controller->Pan();
    ASSERT_TRUE(first);
    // With no threshold a drag begins at the touch itself, without waiting for movement.
    EXPECT_EQ(first->Threshold(), 0.0f);
    EXPECT_FALSE(gestures.ShowTouches());
    // Added after the first set-up, so only the second Reset() can bring the count to two.
    Receiver("Late", gameObject);
    controller->Reset();
    EXPECT_EQ(gestures.RecognizerCount(), 1) << "the set-up again replaces the recogniser";
    EXPECT_NE(controller->Pan(), first);
    EXPECT_EQ(controller->ReceiverCount(), 2u) << "and takes the receivers afresh";

    // A was collected by the last Reset() and is destroyed without another, so the dispatch has to
    // pass over its entry and still reach Late.
    scene.DestroyImmediate(a->Owner());
    Send(Engine::PointerEvent::Phase::Down, {300, 700});
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"Late:Down", "Late:Down+pan"})) << "a dead receiver is skipped";
    // Destroying the controller must also remove its recogniser from the service, which would
    // otherwise keep one with no owner.
    scene.DestroyImmediate(controller->Owner());
    EXPECT_EQ(gestures.RecognizerCount(), 0);
}

/// The game's own main scene, with a finger on the screen through the input queue.
class ScreenDrag : public TestSupport::GameFixture {
public:
    ScreenDrag() : GameFixture(std::string(HD_SOURCE_DIR) + "/content/Resources") {}
    void SetUp() override {
        LoadScene("Scenes/Main.json");
        Frames(2); // Home, then the first course's hero dresses in its skin
    }
    // Looked up on each call, because returning Home builds a new course with a new hero.
    Game* game() { return ZOBehaviour::GAME.Get(); }
    Player* hero() { return ZOBehaviour::PLAYER.Get(); }
    // The sprite is compared by address only, to tell which icon is up.
    const Engine::Sprite* StateIcon() { return game()->menuGame->state->sprite.get(); }
    void Finger(Engine::PointerEvent::Phase phase, Engine::Vec2 at = {624, 1300}) {
        Engine::InputQueue& queue = scene.System<Engine::InputSystem>().Queue();
        if (phase == Engine::PointerEvent::Phase::Down)
            queue.PointerDown(1, at);
        else if (phase == Engine::PointerEvent::Phase::Move)
            queue.PointerMove(1, at);
        else
            queue.PointerUp(1, at);
        // The queue is read when a frame runs, so each event gets a frame of its own and its
        // effect can be checked right after the call.
        Frames(1);
    }
    TestSupport::Recorder calls;
};

TEST_F(ScreenDrag, IsSetUpOnTheFirstPlayingWithTheSwipeControlAmongItsReceivers) {
    auto* controller = scene.Find("Game/PanController")->GetComponent<PanController>();
    ASSERT_TRUE(controller && scene.Find("Game/SwipeController")->GetComponent<SwipeController>());
    EXPECT_FALSE(controller->Pan()) << "no drag at Home before the first run";
    EXPECT_FALSE(scene.System<Engine::GestureService>().ShowTouches()) << "nor touch markers";
    game()->SetState(Game::States::Playing);
    ASSERT_TRUE(controller->Pan());
    // The swipe control, the hero and its skin.
    EXPECT_EQ(controller->ReceiverCount(), 3u);
    // A second run must find the same recogniser: setting up again on each Playing would replace
    // it and change the address.
    game()->SetState(Game::States::Home);
    Frames(1);
    const Engine::PanRecognizer* pan = controller->Pan();
    game()->SetState(Game::States::Playing);
    EXPECT_EQ(controller->Pan(), pan) << "set up once";
}

TEST_F(ScreenDrag, ATouchDuringPlayingStopsTimeAtOnceAndLiftingLetsItFlow) {
    game()->menuHome->Play();
    Frames(1);
    // Taken before the touch, so the last check can show that lifting the finger restores the very
    // same icon.
    const Engine::Sprite* flowing = StateIcon();
    Finger(Engine::PointerEvent::Phase::Down);
    EXPECT_TRUE(hero()->isPaused) << "no movement needed";
    EXPECT_EQ(StateIcon(), game()->menuGame->StateTimeline[1].get());
    // Dragging 100 pixels must not let time flow again; only lifting the finger does.
    Finger(Engine::PointerEvent::Phase::Move, {624, 1200});
    EXPECT_TRUE(hero()->isPaused);
    Finger(Engine::PointerEvent::Phase::Up, {624, 1200});
    EXPECT_FALSE(hero()->isPaused);
    EXPECT_EQ(StateIcon(), flowing);
}

TEST_F(ScreenDrag, ATouchAtHomeReachesTheReceiversAndChangesNothing) {
    // The witness has to be under the game before the first Playing, the one moment at which
    // receivers are collected in this scene.
    auto* witness = scene.CreateObject("Witness", game()->Owner())->AddComponent<RecordingReceiver>();
    witness->out = &calls;
    // The short run sets the controller up, and its recogniser then stays active at Home, which is
    // why the touch below is heard at all.
    game()->SetState(Game::States::Playing);
    game()->SetState(Game::States::Home);
    Frames(1);
    const Engine::Sprite* icon = StateIcon();
    Finger(Engine::PointerEvent::Phase::Down, {624, 1400});
    Finger(Engine::PointerEvent::Phase::Up, {624, 1400});
    // The finger does not move, so there are no distance or delta lines between the down and the
    // up.
    EXPECT_EQ(calls.calls,
              (std::vector<std::string>{"Witness:Down", "Witness:Down+pan", "Witness:Up", "Witness:Up+pan"}));
    EXPECT_EQ(game()->state(), Game::States::Home);
    // The hero is a receiver too, yet outside Playing the touch must not pause it.
    EXPECT_FALSE(hero()->isPaused);
    EXPECT_EQ(StateIcon(), icon);
}

} // namespace
