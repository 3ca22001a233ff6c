/*
 * Checks a pan gesture from queued pointer events to the calls of its state handler. The fixture
 * registers one recogniser with threshold 0 and writes each call down as state, delta and
 * distance, so a test compares whole sequences of text. A pan begins once the pointer is far
 * enough from its touch, then executes with each move and finally ends or is cancelled; one that
 * never begins fails. Presses on interactable elements are kept from it.
 */
#include "engine/input/PanRecognizer.h"

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "support/InputFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Engine::PanRecognizer;
using Engine::Vec2;
using State = Engine::GestureRecognizer::State;

const char* Name(State s) {
    switch (s) {
    case State::Possible:
        return "possible";
    case State::Began:
        return "began";
    case State::Executing:
        return "executing";
    case State::Ended:
        return "ended";
    case State::Cancelled:
        return "cancelled";
    case State::Failed:
        return "failed";
    }
    return "?";
}

class PanTest : public TestSupport::InputFixture {
protected:
    void SetUp() override {
        pan = std::make_shared<PanRecognizer>(0);
        // The line is written during the call because the recogniser's values change with the next
        // event; reading them after the frame would show only the last state.
        pan->SetStateHandler([this](PanRecognizer& p) {
            std::ostringstream line;
            line << Name(p.GetState()) << " d(" << p.DeltaX() << "," << p.DeltaY() << ") D(" << p.DistanceX() << ","
                 << p.DistanceY() << ")";
            calls.push_back(line.str());
            EXPECT_EQ(&p, pan.get());
        });
        gestures.AddRecognizer(pan);
    }
    /// One frame after queueing the pointer's steps.
    void Drag(std::initializer_list<Vec2> moves, bool lift = true) {
        // The list must hold at least one point. The first is the press, the rest are moves, and
        // the lift repeats the last point so that it adds no movement of its own.
        auto it = moves.begin();
        queue.PointerDown(1, *it);
        for (++it; it != moves.end(); ++it)
            queue.PointerMove(1, *it);
        if (lift)
            queue.PointerUp(1, *(moves.end() - 1));
        Frames(1);
    }

    std::shared_ptr<PanRecognizer> pan;
    std::vector<std::string> calls;
};

TEST_F(PanTest, ThresholdZeroBeginsAtTheTouch) {
    queue.PointerDown(1, {500, 500});
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"began d(0,0) D(0,0)"}));
    EXPECT_EQ(pan->GetState(), State::Began);
    queue.PointerUp(1, {500, 500});
    Frames(1);
    EXPECT_EQ(calls.back(), "ended d(0,0) D(0,0)");
}

// Screen pixels with y up: a drag towards the top of the screen is positive. Deltas run from the previous update,
// distances from where the pan began.
TEST_F(PanTest, DeltasAndDistancesFollowThePointer) {
    pan->SetThreshold(10);
    // With threshold 10 the first two moves are 6 pixels from the touch. (508,494) is 8 across and
    // 6 up, exactly 10, so the pan begins there and measures from that point, not from the touch.
    // (518,484) then gives (10,10), and (518,464) a delta of (0,20) and a distance of (10,30).
    Drag({{500, 500}, {506, 500}, {500, 494}, {508, 494}, {518, 484}, {518, 464}});
    EXPECT_EQ(calls, (std::vector<std::string>{"began d(0,0) D(0,0)", "executing d(10,10) D(10,10)",
                                               "executing d(0,20) D(10,30)", "ended d(0,0) D(10,30)"}));

    calls.clear();
    // The failure is reported at the lift, since until then the pointer could still have moved far
    // enough.
    Drag({{500, 500}, {509, 500}}); // never 10 pixels away
    EXPECT_EQ(calls, (std::vector<std::string>{"failed d(0,0) D(0,0)"}));

    // A move to where the pointer already is changes nothing; lifted somewhere new, the last step is part of the
    // end.
    calls.clear();
    pan->SetThreshold(0);
    Drag({{100, 100}, {100, 100}, {110, 100}}, false);
    // The lift is 10 right and 10 up from the last move at (110,100), so the end itself carries
    // that delta and brings the distance to (20,10).
    queue.PointerUp(1, {120, 90});
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"began d(0,0) D(0,0)", "executing d(10,0) D(10,0)",
                                               "ended d(10,10) D(20,10)"}));
    EXPECT_EQ(pan->GetState(), State::Ended);
}

TEST_F(PanTest, APanDoesNotStartOnAnInteractableElement) {
    Engine::SceneObject* canvas = MakeCanvas();
    auto* button = MakeImage(canvas, "Play", {0, 0}, {200, 100})->AddComponent<Engine::Button>();
    int clicks = 0;
    button->AddClickListener([&] { ++clicks; });
    MakeImage(canvas, "Gauge", {0, 400}, {600, 100})->AddComponent<Engine::Slider>();
    MakeImage(canvas, "Picture", {0, -400}, {600, 100});

    const Vec2 onButton = Pixel(624, 1344), onGauge = Pixel(624, 1744), onPicture = Pixel(624, 944);
    // The pointer travels 300 pixels away and back before lifting on the button. That is still a
    // click, and the pan hears nothing even while the pointer is outside.
    Drag({onButton, onButton + Vec2{0, -300}, onButton});
    Drag({onGauge, onGauge + Vec2{100, 0}});
    EXPECT_TRUE(calls.empty()) << "the press belongs to the button or the slider alone";
    EXPECT_EQ(clicks, 1);

    // The picture is drawn on the canvas but takes no interaction, so it does not hold back the
    // pan. Five pixels less in screen y is a positive delta of 5.
    Drag({onPicture, onPicture + Vec2{0, -5}});
    EXPECT_EQ(calls,
              (std::vector<std::string>{"began d(0,0) D(0,0)", "executing d(0,5) D(0,5)", "ended d(0,0) D(0,5)"}));

    // A greyed button refuses the tap, so a pan may start there.
    calls.clear();
    button->interactable = false;
    Drag({onButton});
    // A press and lift without movement gives two calls, began and ended, as the threshold is 0.
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PanTest, CancelledAndExtraPointers) {
    queue.PointerDown(1, {100, 100});
    queue.PointerDown(2, {300, 300}); // a second finger is not followed
    queue.PointerMove(2, {350, 300});
    queue.PointerMove(1, {100, 90});
    queue.PointerCancel(1);
    Frames(1);
    // The second pointer's move of 50 pixels leaves no trace in the values: only pointer 1 counts,
    // which went from y 100 to 90. The cancel reports the distance reached so far.
    EXPECT_EQ(calls, (std::vector<std::string>{"began d(0,0) D(0,0)", "executing d(0,10) D(0,10)",
                                               "cancelled d(0,0) D(0,10)"}));
    // The gesture service lists touches separately from what the recogniser follows, so the
    // ignored second finger is still there after the first is cancelled.
    EXPECT_EQ(gestures.Touches().size(), 1u);
    EXPECT_EQ(gestures.Touches()[0].pointerId, 2);

    calls.clear();
    pan->SetThreshold(50);
    // Lifting the remaining finger first leaves pointer 1 as the only touch, so the recogniser can
    // follow it anew.
    queue.PointerUp(2, {350, 300});
    queue.PointerDown(1, {100, 100});
    queue.PointerCancel(1);
    Frames(1);
    // A cancel before the threshold is reached reports failed, because the pan never began;
    // cancelled is kept for one that did.
    EXPECT_EQ(calls, (std::vector<std::string>{"failed d(0,0) D(0,0)"}));
    EXPECT_TRUE(gestures.Touches().empty());
}

// The game's pan controller replaces its recogniser from inside a handler; the old one hears nothing more.
TEST_F(PanTest, HandlersMayReplaceTheRecogniser) {
    auto next = std::make_shared<PanRecognizer>(0);
    int nextCalls = 0;
    next->SetStateHandler([&](PanRecognizer&) { ++nextCalls; });
    // This takes the place of the handler from the fixture, which compares its argument with the
    // test's pointer and would no longer match once that is reset.
    pan->SetStateHandler([&](PanRecognizer& p) {
        calls.push_back(Name(p.GetState()));
        EXPECT_TRUE(gestures.RemoveRecognizer(pan.get()));
        gestures.AddRecognizer(next);
        pan.reset(); // the service's copy keeps it alive until the event is done
    });
    queue.PointerDown(1, {100, 100});
    // These two events belong to the touch that had already begun, so neither recogniser reports
    // them: the old one is removed and the new one waits for a fresh press.
    queue.PointerMove(1, {100, 80});
    queue.PointerUp(1, {100, 80});
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"began"}));
    EXPECT_EQ(nextCalls, 0) << "it came in after the touch began";
    EXPECT_EQ(gestures.RecognizerCount(), 1);
    queue.PointerDown(1, {100, 100});
    Frames(1);
    // The new recogniser has threshold 0, so this press alone makes it begin and call its handler
    // once.
    EXPECT_EQ(nextCalls, 1);
    EXPECT_FALSE(gestures.RemoveRecognizer(nullptr));
}

TEST_F(PanTest, TouchMarkersAreOnUntilSwitchedOff) {
    EXPECT_TRUE(gestures.ShowTouches());
    gestures.SetShowTouches(false);
    EXPECT_FALSE(gestures.ShowTouches());
    queue.PointerDown(4, {10, 20});
    queue.PointerMove(4, {15, 20});
    Frames(1);
    // Switching the markers off does not stop the service from following touches: the list still
    // holds the pointer at its latest position.
    ASSERT_EQ(gestures.Touches().size(), 1u);
    EXPECT_EQ(gestures.Touches()[0].position, (Vec2{15, 20}));
}

} // namespace
