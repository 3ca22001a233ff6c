/*
 * Checks the screen shown during a run: the time gauge that pauses and rewinds, its arrow and
 * streaks, the skip and back buttons and the key slots. Most tests start a level with Play() and
 * press at points along the gauge; those that play several levels return to Home after each, so
 * that the next Play() starts a new one. DragCounter sits in the scene to tell a press taken by
 * the gauge from one that reaches the game.
 */
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "game/flow/Movable.h"
#include "game/menus/InGameSupport.h"

using namespace Korvel;

namespace {

/// Counts the screen drags that reach the game.
class DragCounter : public Movable {
    ENGINE_COMPONENT(DragCounter, Movable)
public:
    using Movable::GesturePanDown;
    // Only counts, without calling the base. The using declaration above keeps any other base
    // overloads of this name visible, which the override alone would hide.
    void GesturePanDown() override { ++downs; }
    int downs = 0;
};
ENGINE_REGISTER(DragCounter) {}

class MenuGameScreen : public InGame::InGameFixture {};

TEST_F(MenuGameScreen, EveryFieldIsWiredToTheScreensOwnObjects) {
    MenuGame* s = screen();
    ASSERT_TRUE(s->bBack && s->bSkip && s->state && s->GroupKey && s->sliderTime && s->Gauge);
    ASSERT_EQ(s->RewindDirection.size(), 2u);
    ASSERT_EQ(s->StateTimeline.size(), 2u);
    ASSERT_EQ(s->imgKey.size(), 2u);
    ASSERT_EQ(s->key.size(), 3u);
    for (const auto* sprites : {&s->RewindDirection, &s->StateTimeline, &s->imgKey})
        for (const auto& sprite : *sprites)
            EXPECT_TRUE(sprite && sprite->width > 0) << "a sprite that loads";
    EXPECT_EQ(s->Gauge->Owner(), s->sliderTime.Get()) << "the gauge's press is taken on the gauge's own object";
    EXPECT_TRUE(s->sliderTime->GetComponent<Engine::EventTrigger>());
    EXPECT_FALSE(s->sliderTime->ActiveSelf()) << "hidden until the launch";
    std::string error;
    const auto* arrow =
        scene.Find("Game/Canvas/MenuGame/RewindEffect/Arrow")->GetComponent<Engine::AnimationController>();
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(arrow->HasParameter("Rewind", Engine::ControllerGraph::ParameterKind::Bool));
    EXPECT_TRUE(arrow->CheckClipTargets(error)) << error;
}

TEST_F(MenuGameScreen, HoldingTheGaugeStillStopsTimeWithoutRewinding) {
    Play();
    Frames(30);
    ASSERT_TRUE(screen()->sliderTime->ActiveSelf()) << "shown at the launch";
    const float before = gauge()->Value();
    // Pressing exactly where the gauge stands makes it jump nowhere, so the pause is seen alone,
    // without any rewinding.
    Down(GaugeAt(before));
    EXPECT_TRUE(hero()->isPaused);
    EXPECT_EQ(StateIcon(), screen()->StateTimeline[1].get());
    Frames(20);
    EXPECT_NEAR(gauge()->Value(), before, 1e-4f) << "held, the gauge does not move on";
    EXPECT_FALSE(Rewinding());
    EXPECT_EQ(TraceAlpha(), 0.0f);
    Up(GaugeAt(before));
    EXPECT_FALSE(hero()->isPaused);
    EXPECT_EQ(StateIcon(), screen()->StateTimeline[0].get());
}

TEST_F(MenuGameScreen, DraggingShowsTheArrowOfItsDirectionAndTheStreaksFollow) {
    struct Case {
        const char* name;
        float from, to;
        size_t arrow;
    };
    for (const Case c : {Case{"backward", 0.6f, 0.2f, 1}, Case{"forward", 0.2f, 0.6f, 0}}) {
        SCOPED_TRACE(c.name);
        if (game()->state() != Game::States::Playing)
            Play();
        HoldTheHeroStill();
        Down(GaugeAt(c.from));
        // At 60 frames a second this is 1/4 s, longer than the 1/6 s in which the streaks fade.
        Frames(15); // still: the jump of the press has been posed and the streaks are gone again
        ASSERT_EQ(TraceAlpha(), 0.0f);
        // One step each frame, as a finger gives them: 20 frames are 1/3 s.
        for (int i = 1; i <= 20; ++i) {
            // Backward, the finger goes from 0.6 to 0.2 in steps of 0.02: 0.58 first, 0.4 at the
            // tenth, 0.2 at the last.
            Move(GaugeAt(c.from + (c.to - c.from) * static_cast<float>(i) / 20));
            // The streaks gain 0.3 over 20 frames, 0.015 a frame, so ten frames give 0.15. The
            // tolerance of 0.01 is less than one frame's gain and catches a slip of a single
            // frame.
            if (i == 10) {
                EXPECT_NEAR(TraceAlpha(), 0.15f, 0.01f) << "half way after 1/6 s";
            }
        }
        EXPECT_TRUE(Rewinding());
        EXPECT_EQ(Arrow(), screen()->RewindDirection[c.arrow].get());
        EXPECT_NEAR(TraceAlpha(), 0.3f, 1e-4f);
        // The arrow's rewinding ends before the streaks do: they need ten frames to fade, half the
        // time they took to appear.
        Frames(5);
        EXPECT_FALSE(Rewinding());
        EXPECT_GT(TraceAlpha(), 0.0f);
        Frames(5);
        EXPECT_EQ(TraceAlpha(), 0.0f) << "gone 1/6 s after the drag stopped";
        Up(GaugeAt(c.to));
        game()->SetState(Game::States::Home);
        Frames(1); // the new course's hero runs for the first time
    }
}

TEST_F(MenuGameScreen, LetGoAtHalfTheGaugeRunsOutSevenSecondsLaterUnlessTimeIsStopped) {
    for (const bool stopTime : {false, true}) {
        SCOPED_TRACE(stopTime ? "StopTime" : "time flows");
        Play();
        HoldTheHeroStill();
        if (stopTime)
            hero()->SetStopTime();
        Down(GaugeAt(0.5f));
        const float released = gauge()->Value();
        ASSERT_NEAR(released, 0.5f, 1e-4f);
        Up(GaugeAt(0.5f)); // the frame of the release already moves it on
        RunFor(6.9);
        // Half the gauge in seven seconds makes about 14 s for the whole. 6.9 s and one frame of
        // 1/60 s move it by 0.494, to 0.994; the 0.2 s after that take it past the end, where it
        // stays at exactly 1.
        const float moved = (6.9f + static_cast<float>(frameTime)) / MenuGame::GAUGE_SECONDS;
        EXPECT_NEAR(gauge()->Value(), stopTime ? released : released + moved, 1e-4f);
        RunFor(0.2);
        EXPECT_EQ(gauge()->Value(), stopTime ? released : 1.0f);
        EXPECT_EQ(game()->state(), Game::States::Playing);
        game()->SetState(Game::States::Home);
        Frames(1);
    }
}

TEST_F(MenuGameScreen, SkipIsRefusedWhileNoRewardedAdIsReady) {
    Play();
    Frames(1);
    EXPECT_FALSE(screen()->bSkip->interactable);
    Tap("Game/Canvas/MenuGame/bSkip");
    Frames(1);
    EXPECT_EQ(game()->state(), Game::States::Playing);
    EXPECT_EQ(ZOBehaviour::DATAMANAGER->GetLevel(), 1);
    Tap("Game/Canvas/MenuGame/bBack");
    EXPECT_EQ(game()->state(), Game::States::Home) << "back needs no ad";
}

TEST_F(MenuGameScreen, TenLevelsInARowGiveOnePressPerPressOfTheGauge) {
    auto* drags = scene.CreateObject("Drags", game()->Owner())->AddComponent<DragCounter>();
    auto* trigger = screen()->sliderTime->GetComponent<Engine::EventTrigger>();
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        Play();
        EXPECT_EQ(ZOBehaviour::DATAMANAGER->GetLevel(), level);
        // Listeners added at each launch without removing the old ones would pile up here, and one
        // press would then be handled several times.
        EXPECT_EQ(trigger->ListenerCount(Engine::UiEventKind::PointerDown), 1);
        EXPECT_EQ(trigger->ListenerCount(Engine::UiEventKind::PointerUp), 1);
        Down(GaugeAt(0.3f));
        EXPECT_TRUE(hero()->isPaused);
        Up(GaugeAt(0.3f));
        EXPECT_FALSE(hero()->isPaused);
        EXPECT_EQ(drags->downs, 0) << "the gauge took the press: the screen drag never began";
        // The win raises the saved level, which the next pass expects to find one higher.
        game()->SetState(Game::States::Win);
        game()->SetState(Game::States::Home);
        Frames(1);
    }
    Play();
    // Proves that the counter does hear drags, so the zeros in the loop mean something.
    Down(Centre("Game/Canvas/MenuGame") + Engine::Vec2{0, -300});
    EXPECT_EQ(drags->downs, 1) << "a touch outside the controls is a drag";
    EXPECT_TRUE(hero()->isPaused);
}

TEST_F(MenuGameScreen, KeyOperationsOutOfRangeChangeNothing) {
    MenuGame* s = screen();
    const auto slot = [&](int i) { return s->key[static_cast<size_t>(i)]->sprite.get(); };
    // The order is the reverse of the chest room's imgkeys: here 0 is the empty slot and 1 the
    // full one.
    const Engine::Sprite* empty = s->imgKey[0].get();
    const Engine::Sprite* full = s->imgKey[1].get();
    s->LoseKey();
    EXPECT_EQ(s->nbKey, 0) << "no key collected in this level";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(slot(i), empty);
    for (int i = 0; i < 4; ++i)
        s->PickupKey();
    EXPECT_EQ(s->nbKey, 3) << "a fourth key has no slot";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(slot(i), full);
    // Two losses in a row take back one key, 3 to 2, although several were picked up; the second
    // call finds nothing left to take.
    s->LoseKey();
    s->LoseKey();
    EXPECT_EQ(s->nbKey, 2) << "only the key of this level is taken back";
    EXPECT_EQ(slot(2), empty);
    EXPECT_EQ(slot(1), full);
}

} // namespace
