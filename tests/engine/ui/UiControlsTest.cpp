/*
 * Drives buttons, sliders, toggles and event triggers through simulated pointer input and compares
 * what their listeners did with an expected list of calls. The listeners and the test behaviour's
 * methods append strings to one shared recorder, so a comparison checks order as well as presence.
 * Each test starts with an empty recorder, and a test with several stages clears it between them.
 * Calls reach the recorder either from lambdas added in code or from bindings that name a
 * registered method, as scene files do. Failures inside listeners are looked for in the fixture's
 * log.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "support/UiFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Engine::Button;
using Engine::SceneObject;
using Engine::UiEventKind;
using Engine::UiRect;
using Engine::Vec2;

// Kept at namespace scope so that lambdas without captures and the behaviour's methods can reach
// it. It outlives the single test, which is why SetUp clears it.
TestSupport::Recorder rec;

/// Methods that scene files bind to.
class UiTestReceiver : public Engine::Behaviour {
    ENGINE_COMPONENT(UiTestReceiver, Engine::Behaviour)
public:
    // One method without a parameter and one with an int let the tests bind calls with and without
    // an argument, and with an argument of the wrong type.
    void Ping() { rec.Add("ping"); }
    void Take(int n) { rec.Add("take " + std::to_string(n)); }
};
// The strings given here are the names that bindings look up. A method left out could not be
// bound, however public it is in C++.
ENGINE_REGISTER(UiTestReceiver) {
    t.Method("Ping", &UiTestReceiver::Ping).Method("Take", &UiTestReceiver::Take);
}

class UiControlsTest : public TestSupport::UiFixture {
    // The initializer runs while the fixture is being constructed, so the type is registered
    // before any test body loads a document that names it. The comma expression exists to give the
    // bool a value after the call.
    bool testTypesRegistered = (Engine::RegisterTypes<UiTestReceiver>(), true);

protected:
    void SetUp() override { rec.Clear(); }

    // The base fixture is constructed before this member, so its scene can already be used here.
    // Images made under this canvas are drawn in the order the test creates them.
    SceneObject* canvas = MakeCanvas();
    // The middle of the 1248 × 2688 screen, and so the place of an image whose position is {0, 0}.
    const Vec2 centre = Pixel(624, 1344);

    // Each button comes with one listener that records its name. That listener counts in
    // ClickListenerCount and runs before those a test adds later.
    Button* MakeButton(SceneObject* parent, const std::string& name, Vec2 at, Vec2 size) {
        auto* b = MakeImage(parent, name, at, size)->AddComponent<Button>();
        b->AddClickListener([this, name] { rec.Add(name + " clicked"); });
        return b;
    }
};

TEST_F(UiControlsTest, TapClicksTheButtonUnderThePointer) {
    Button* play = MakeButton(canvas, "Play", {0, 0}, {200, 100});
    Tap(centre);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"Play clicked"}));

    // Released elsewhere: no click; back over the button before release: a click.
    rec.Clear();
    Down(centre);
    // The button is 200 wide, so it ends 100 from the centre: 300 is outside it and 10 is inside.
    Move(centre + Vec2{300, 0});
    Up(centre + Vec2{300, 0});
    Down(centre);
    Move(centre + Vec2{300, 0});
    Move(centre + Vec2{10, 0});
    Up(centre + Vec2{10, 0});
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"Play clicked"}));

    // A press that began elsewhere does not click the button it ends on.
    rec.Clear();
    Down(centre + Vec2{300, 0});
    // The pointer arrives over the button already pressed. A click needs both press and release on
    // the button, and here the press was elsewhere.
    Move(centre);
    Up(centre);
    EXPECT_TRUE(rec.calls.empty());
    (void)play;
}

TEST_F(UiControlsTest, NonInteractableButtonIsGreyedAndRefusesTaps) {
    MakeButton(canvas, "Back", {0, 0}, {600, 600});
    // Skip is created after Back and so lies on top of it. Back is larger and would take the tap
    // if the greyed button let it through.
    Button* skip = MakeButton(canvas, "Skip", {0, 0}, {200, 100});
    skip->interactable = false;

    const Engine::PointerOutcome outcome = Down(centre);
    Up(centre);
    EXPECT_TRUE(rec.calls.empty()) << "the greyed button takes the tap and does nothing, nor does the one behind";
    EXPECT_EQ(outcome.hit, skip->Owner());
    EXPECT_FALSE(outcome.onInteractable);
    // Calling Click from code is refused in the same way as a tap, and its result says so.
    EXPECT_FALSE(skip->Click());

    std::vector<Engine::UiDrawItem> items;
    ui.CollectDrawList(items);
    // Items come in drawing order, so index 0 is Back and index 1 is Skip. The later checks rely
    // on these positions.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].graphic, skip->TargetGraphic());
    EXPECT_EQ(items[1].color, skip->disabledColor);
    EXPECT_EQ(items[0].color, Engine::Color::White());

    skip->interactable = true;
    // The draw list is collected between press and release, since the pressed colour lasts no
    // longer than the press.
    EXPECT_TRUE(Down(centre).onInteractable);
    ui.CollectDrawList(items);
    EXPECT_EQ(items[1].color, skip->pressedColor);
    Up(centre);
    ui.CollectDrawList(items);
    EXPECT_EQ(items[1].color, Engine::Color::White());
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"Skip clicked"}));
}

TEST_F(UiControlsTest, ClickListenersAreAddedRemovedAndClearedAtRunTime) {
    Button* b = MakeButton(canvas, "B", {0, 0}, {200, 100});
    const auto second = b->AddClickListener([] { rec.Add("second"); });
    // This listener removes itself and the rest while it is running, then adds a new one. The
    // click in progress must neither run the removed fourth nor the newcomer, which waits for the
    // second tap.
    b->AddClickListener([&] {
        rec.Add("third, removes the fourth");
        b->ClearClickListeners();
        b->AddClickListener([] { rec.Add("added during the click"); });
    });
    b->AddClickListener([] { rec.Add("fourth"); });
    EXPECT_TRUE(b->RemoveClickListener(second));
    // The handle was used up by the first removal, so a second one finds nothing and returns
    // false.
    EXPECT_FALSE(b->RemoveClickListener(second));

    Tap(centre);
    Tap(centre);
    EXPECT_EQ(rec.calls,
              (std::vector<std::string>{"B clicked", "third, removes the fourth", "added during the click"}));
    // The clearing also took the fixture's own listener, so the one added during the click is all
    // that remains.
    EXPECT_EQ(b->ClickListenerCount(), 1);

    // A listener that destroys its button ends the click there.
    b->AddClickListener([&] { scene.DestroyImmediate(b->Owner()); });
    // Runs after the destroying listener in order, so its text would show up if the click went on
    // over the dead button. The pointer b is not to be used after the tap.
    b->AddClickListener([] { rec.Add("after the destruction"); });
    rec.Clear();
    Tap(centre);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"added during the click"}));
}

// A listener added for a subscriber dies with it; one that throws is reported and the next still runs.
TEST_F(UiControlsTest, ListenersOfADestroyedSubscriberAreDroppedAndThrowingOnesReported) {
    Button* b = MakeButton(canvas, "B", {0, 0}, {200, 100});
    SceneObject* menu = scene.CreateObject("Menu");
    SceneObject* panel = scene.CreateObject("Panel");
    // The second argument is the subscriber whose lifetime bounds the listener. The text "menu" is
    // therefore expected from the first tap and not from the second.
    b->AddClickListener([] { rec.Add("menu"); }, menu);
    b->AddClickListener([] { throw std::runtime_error("no ad"); }, panel);
    b->AddClickListener([&] { scene.DestroyImmediate(menu); }, panel);
    Tap(centre);
    Tap(centre);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"B clicked", "menu", "B clicked"}));
    EXPECT_EQ(b->ClickListenerCount(), 3) << "the plain listener of the fixture and the panel's two";
    // The report names the subscriber, Panel, and carries the exception's text. Both taps go
    // through the button, yet one matching entry is expected.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "UI listener of 'Panel' failed: no ad"), 1);
}

// Calls bound in a scene file reach a behaviour's registered methods by name, with their argument.
TEST_F(UiControlsTest, SceneFilesBindListenersByMethodName) {
    // The bindings refer to id 9, which is declared further down in the document. Loading
    // therefore has to resolve references after it has seen all the objects, not while reading the
    // button.
    const Engine::Json doc = Engine::Json::parse(R"({"objects": [
        {"name": "Menu", "components": [{"type": "Canvas"}], "children": [
            {"name": "Play", "components": [
                {"type": "UiRect", "fields": {"sizeToAnchors": [200, 100]}},
                {"type": "Image"},
                {"type": "Button", "fields": {"onClick": [
                    {"target": {"ref": 9}, "method": "Ping"},
                    {"target": {"ref": 9}, "method": "Take", "argument": 7}]}},
                {"type": "EventTrigger", "fields": {"entries": [
                    {"kind": "PointerDown", "calls": [{"target": {"ref": 9}, "method": "Take", "argument": 1}]}]}}]}]},
        {"name": "Logic", "components": [{"type": "UiTestReceiver", "id": 9}]}]})");
    std::string error;
    ASSERT_TRUE(Engine::LoadSceneDocument(scene, doc, "menu.json", nullptr, false, error)) << error;
    // The document brings its own canvas, so the fixture's is switched off and the tap goes to the
    // loaded Menu.
    canvas->SetActive(false);

    Tap(centre);
    // The trigger's call comes with the press and the button's two calls with the release, in the
    // order they are listed.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"take 1", "ping", "take 7"}));

    // A copy keeps its bound calls, still aimed at the target outside the copied tree.
    SceneObject* play = scene.Find("Menu/Play");
    SceneObject* copy = scene.Instantiate(*play, play->Parent());
    // The copy lies exactly over the original. Switching the original off makes sure that the
    // recorded calls come from the copy.
    play->SetActive(false);
    rec.Clear();
    Tap(centre);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"take 1", "ping", "take 7"}));
    EXPECT_EQ(copy->GetComponent<Button>()->onClick[0].target.Get(),
              scene.Find("Logic")->GetComponent<UiTestReceiver>());
    EXPECT_EQ(copy->GetComponent<Engine::EventTrigger>()->ListenerCount(UiEventKind::PointerDown), 1);
}

TEST_F(UiControlsTest, BadBindingsAreRefusedAtLoadOrLoggedAtCall) {
    // Each binding is put into the same small document, and its text must appear somewhere in the
    // error. The first case spells out the path: components/1 is the button, and [0] is the first
    // call in its list.
    const struct {
        const char* call;
        const char* error;
    } refused[] = {
        {R"({"target": {"ref": 9}, "method": "Pong"})", "menu.json: /objects/0/components/1/fields/onClick: [0]: "
                                                        "UiTestReceiver has no method 'Pong'"},
        {R"({"method": "Ping"})", "a bound call needs a target"},
        {R"({"target": {"ref": 9}})", "needs a method name"},
        {R"({"target": {"ref": 9}, "method": "Ping", "delay": 2})", "unknown key 'delay'"},
        {R"({"target": {"ref": 8}, "method": "Ping"})", "target: the reference does not name"},
    };
    for (const auto& c : refused) {
        // The call is spliced into the onClick array. Id 8 exists and belongs to the UiRect, so
        // the last case tests a reference to the wrong sort of component and not to a missing id.
        const Engine::Json doc = Engine::Json::parse(std::string(R"({"objects": [{"name": "B", "components": [
            {"type": "UiTestReceiver", "id": 9}, {"type": "Button", "fields": {"onClick": [)") +
                                                     c.call + R"(]}}, {"type": "UiRect", "id": 8}]}]})");
        std::string error;
        EXPECT_FALSE(Engine::LoadSceneDocument(scene, doc, "menu.json", nullptr, false, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // All the documents above create an object named B, so finding one here would mean that a
    // refused load left its objects in the scene.
    EXPECT_EQ(scene.Find("B"), nullptr) << "nothing is left half-built";

    // An argument that does not fit the method is found at the call: logged, and the next call still runs.
    SceneObject* o = MakeImage(canvas, "Odd", {0, 0}, {200, 100});
    auto* target = o->AddComponent<UiTestReceiver>();
    auto* b = o->AddComponent<Button>();
    // Assigning the list directly skips the checks made at load. That is how a string can get as
    // far as a method that takes an int.
    b->onClick = {{target, "Take", "seven"}, {target, "Ping", nullptr}};
    Tap(centre);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"ping"}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "UiTestReceiver.Take: the argument \"seven\" does not fit"), 1);
    // Both bindings stay in the list without a target. The next tap logs each of them, which gives
    // the count of 2.
    scene.DestroyImmediate(target);
    Tap(centre);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "its target is gone"), 2);
}

// The time gauge: a slider with an event trigger on the same object for its press and release.
class GaugeTest : public UiControlsTest {
protected:
    void SetUp() override {
        // The base version empties the recorder and has to be called explicitly, because this
        // override replaces it.
        UiControlsTest::SetUp();
        gauge = MakeImage(canvas, "Gauge", {0, 0}, {1000, 100});
        slider = gauge->AddComponent<Engine::Slider>();
        SceneObject* fillArea = MakeRect(gauge, "Fill Area", {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // MakeRect gives both anchors the same point. Moving the upper one to {1, 1} while the
        // size relative to the anchors is zero stretches the rectangle over its parent.
        fillArea->GetComponent<UiRect>()->SetAnchorMax({1, 1});
        SceneObject* fill = MakeRect(fillArea, "Fill", {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        fill->GetComponent<UiRect>()->SetAnchorMax({1, 1});
        fill->AddComponent<Engine::Image>();
        // The handle travels 50 units in from each end.
        SceneObject* area = MakeRect(gauge, "Handle Area", {0, 0}, {0.5f, 0.5f}, {0, 0}, {-100, 0});
        // Stretched like the fill area but with a width of -100, so it measures 1000 - 100 = 900
        // units. The handle's centre can travel over that width, and At uses the same number.
        area->GetComponent<UiRect>()->SetAnchorMax({1, 1});
        SceneObject* handle = MakeRect(area, "Handle", {0, 0}, {0.5f, 0.5f}, {0, 0}, {100, 100});
        handle->AddComponent<Engine::Image>();
        slider->fillRect = fill->GetComponent<UiRect>();
        slider->handleRect = handle->GetComponent<UiRect>();
        // Values are recorded as rounded percentages, so 0.2 becomes "value 20" and float noise
        // does not upset the comparison.
        slider->AddValueListener([](float v) { rec.Add("value " + std::to_string(std::lround(v * 100))); });
        trigger = gauge->AddComponent<Engine::EventTrigger>();
        trigger->AddListener(UiEventKind::PointerDown, [](const auto&) { rec.Add("press"); });
        trigger->AddListener(UiEventKind::PointerUp, [](const auto&) { rec.Add("release"); });
    }
    /// The pointer over the gauge at a fraction of the handle's travel (−450 .. 450 units about the centre).
    Vec2 At(float fraction) const { return Pixel(624 - 450 + 900 * fraction, 1344); }

    // Raw pointers into the scene, filled by SetUp before each test body runs.
    SceneObject* gauge = nullptr;
    Engine::Slider* slider = nullptr;
    Engine::EventTrigger* trigger = nullptr;
};

TEST_F(GaugeTest, PressAndDragMoveTheValueWithThePointer) {
    EXPECT_TRUE(Down(At(0.5f)).onInteractable);
    EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
    // One screen pixel is one canvas unit at this screen size, so it moves the value by 1/900 of
    // the handle's travel.
    Move(At(0.5f) + Vec2{1, 0});
    EXPECT_NEAR(slider->Value(), 0.5f + 1 / 900.0f, 1e-5f) << "a slider drags at once, below the drag threshold";
    Move(At(0.75f));
    EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
    // The fill grows by its upper anchor, while the handle moves by having both anchors at the
    // value. Their x is thus the value itself.
    EXPECT_FLOAT_EQ(slider->fillRect->AnchorMax().x, 0.75f);
    EXPECT_FLOAT_EQ(slider->handleRect->AnchorMin().x, 0.75f);
    EXPECT_FLOAT_EQ(slider->handleRect->AnchorMax().x, 0.75f);
    Move(At(0.75f) + Vec2{0, 600}); // off the gauge: the drag stays with it
    EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
    // Fractions 2 and -1 lie far beyond the handle's travel, so the value has to stop at 1 and 0.
    Move(At(2));
    EXPECT_FLOAT_EQ(slider->Value(), 1);
    Move(At(-1));
    EXPECT_FLOAT_EQ(slider->Value(), 0);
    Up(At(-1));
    Move(At(0.5f));
    EXPECT_FLOAT_EQ(slider->Value(), 0) << "no drag after the release";
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "press"), 1);
    EXPECT_EQ(rec.calls.back(), "release");

    slider->interactable = false;
    // The tap at 0.3 would set 0.3 on an active slider; the value of 0 from the drag must survive
    // it.
    Tap(At(0.3f));
    EXPECT_FLOAT_EQ(slider->Value(), 0);
}

TEST_F(UiControlsTest, SliderValueIsReadAlongItsDirection) {
    // A square slider without fill or handle reads along its own rectangle (400 units).
    auto* square = MakeImage(canvas, "Square", {0, 0}, {400, 400})->AddComponent<Engine::Slider>();
    using D = Engine::Slider::Direction;
    const struct {
        D direction;
        float value;
    } cases[] = {{D::LeftToRight, 0.75f}, {D::RightToLeft, 0.25f}, {D::BottomToTop, 0.625f}, {D::TopToBottom, 0.375f}};
    // The point is 100 right of and 50 above the centre. Along x that is (200 + 100) / 400 = 0.75
    // and along y (200 + 50) / 400 = 0.625; the opposite directions give one minus these.
    for (const auto& c : cases) {
        square->direction = c.direction;
        EXPECT_FLOAT_EQ(square->ValueAt(Pixel(624 + 100, 1344 + 50)), c.value) << static_cast<int>(c.direction);
    }
    square->SetValue(2);
    EXPECT_EQ(square->Value(), 1);
    // NaN ends at 0, as with an image's fill amount, so no later anchor is computed from it.
    square->SetValue(std::nanf(""));
    EXPECT_EQ(square->Value(), 0);
}

TEST_F(GaugeTest, TriggerGetsDownAndUpWhereverThePointerIsLifted) {
    Down(At(0.2f));
    // The move is purely vertical, so the slider's value stays and no second "value 20" is
    // recorded.
    Move(At(0.2f) + Vec2{0, 800});
    Up(At(0.2f) + Vec2{0, 800});
    Down(At(0.4f));
    // A cancelled press must still deliver PointerUp; otherwise a listener that started something
    // on the press would never stop it.
    events.HandlePointer({Engine::PointerEvent::Phase::Cancel, 1, {}});
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"value 20", "press", "release", "value 40", "press", "release"}));

    // Kinds without entries go on up: a badge that reacts to presses sits on a card that clicks.
    rec.Clear();
    // The card spans y 544 to 944 and the gauge lies around 1344, so the two do not overlap. Its
    // centre is at 1344 - 600 = 744, the point used below.
    Button* card = MakeButton(canvas, "Card", {0, -600}, {400, 400});
    SceneObject* badge = MakeImage(card->Owner(), "Badge", {0, 0}, {100, 100});
    auto* badgeTrigger = badge->AddComponent<Engine::EventTrigger>();
    // The trigger has no entry for clicks, so the click passes up to the card while the badge
    // keeps the press and the drag.
    badgeTrigger->AddListener(UiEventKind::PointerDown, [](const auto&) { rec.Add("badge down"); });
    badgeTrigger->AddListener(UiEventKind::BeginDrag, [](const auto&) { rec.Add("badge begin drag"); });
    badgeTrigger->AddListener(
        UiEventKind::Drag, [](const auto& d) { rec.Add("badge drag " + std::to_string(static_cast<int>(d.delta.x))); });
    badgeTrigger->AddListener(UiEventKind::EndDrag, [](const auto&) { rec.Add("badge end drag"); });
    const Vec2 at = Pixel(624, 744);
    Tap(at);
    Down(at);
    Move(at + Vec2{3, 0}); // within the drag threshold
    // The step from 3 to 6 pixels crosses the threshold. The first drag event carries the 3 pixels
    // since the last move and not the whole 6.
    Move(at + Vec2{6, 0});
    Up(at + Vec2{6, 0});
    // Dragging does not cancel the card's click, because the pointer is still over it at release.
    // The click is expected before the end of the drag.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"badge down", "Card clicked", "badge down", "badge begin drag",
                                                   "badge drag 3", "Card clicked", "badge end drag"}));
    EXPECT_EQ(events.PressedObject(1), nullptr);
}

TEST_F(UiControlsTest, ToggleFlipsOnTapAndShowsItsCheckmark) {
    SceneObject* box = MakeImage(canvas, "Box", {0, 0}, {100, 100});
    auto* toggle = box->AddComponent<Engine::Toggle>();
    auto* mark = MakeImage(box, "Mark", {0, 0}, {80, 80})->GetComponent<Engine::Image>();
    // The mark lies over the middle of the box and would otherwise be the object the pointer hits.
    mark->raycastTarget = false;
    toggle->checkmark = mark;
    toggle->AddValueListener([](bool on) { rec.Add(on ? "on" : "off"); });
    EXPECT_TRUE(toggle->IsOn());

    Tap(centre);
    EXPECT_FALSE(toggle->IsOn());
    // The checkmark is shown and hidden by enabling its image, so its object stays active.
    EXPECT_FALSE(mark->Enabled());
    Tap(centre);
    // The second tap left the toggle on. This turns it off silently, and the refused third tap
    // adds nothing, so the record ends with "on" although the toggle is off.
    toggle->SetIsOnWithoutNotify(false);
    toggle->interactable = false;
    Tap(centre);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"off", "on"}));
}

} // namespace
