/*
 * Runs colour, alpha and fill tweens on one image and one text and reads the values part way, at
 * the end and after the graphics are gone. SetUp makes both graphics anew, each test starts its
 * tweens, and RunFor then advances the scene. The tests with callbacks share the counter done.
 */
#include "engine/ui/UiTweens.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

namespace {

using Engine::Color;
using Engine::Easing;
using Engine::Image;
using Engine::Text;
using Engine::TweenSystem;
using Engine::UiTweens;

class UiTweensTest : public TestSupport::SceneFixture {
protected:
    Image* image = nullptr;
    Text* label = nullptr;
    int done = 0;

    void SetUp() override {
        image = scene.CreateObject("Gauge")->AddComponent<Image>();
        label = scene.CreateObject("Label")->AddComponent<Text>();
    }
    // Linear and in game time; the callback holds `this`, so it may not run after the fixture is
    // gone.
    Engine::TweenOptions CountDone() {
        return {Easing::Linear, false, [this] { ++done; }};
    }
};

TEST_F(UiTweensTest, ColourAlphaAndFillReachTheirEndsAndCallBack) {
    image->color = {1, 1, 1, 1};
    label->color = {0, 0, 0, 1};
    image->kind = Image::Kind::Filled;
    image->SetFillAmount(0.2f);
    UiTweens::Color(*image, {0, 1, 0, 0.5f}, 1, CountDone());
    UiTweens::Alpha(*label, 0, 1, CountDone());
    // The target lies beyond full: half way the fill is 0.2 + 1.4 * 0.5 = 0.9, and the end is held
    // at 1.
    const auto fill = UiTweens::FillAmount(*image, 1.6f, 1, CountDone());
    RunFor(0.5);
    EXPECT_NEAR(image->color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(image->color.a, 0.75f, 1e-4f);
    EXPECT_NEAR(label->color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(image->FillAmount(), 0.9f, 1e-4f);
    // An alpha fade leaves the colour itself to other code.
    label->color.r = 1;
    RunFor(0.5);
    Frames(1);
    EXPECT_EQ(image->color, (Color{0, 1, 0, 0.5f}));
    EXPECT_EQ(label->color, (Color{1, 0, 0, 0}));
    EXPECT_EQ(image->FillAmount(), 1.0f) << "the image keeps its fill within 0..1";
    EXPECT_FALSE(TweenSystem::Of(*image).IsRunning(fill));
    EXPECT_EQ(done, 3);
}

TEST_F(UiTweensTest, RealTimeFadesRunWhileGameTimeStands) {
    UiTweens::Alpha(*image, 0, 0.5f, {Easing::Linear, true, {}});
    // Without options the tween follows game time, so it stays at its start although twice its
    // length is run below.
    UiTweens::Alpha(*label, 0, 0.5f);
    scene.GetTime().SetTimeScale(0);
    RunFor(1);
    EXPECT_EQ(image->color.a, 0.0f);
    EXPECT_EQ(label->color.a, 1.0f);
}

TEST_F(UiTweensTest, ATweenDiesWithItsGraphic) {
    // The image's object destroyed at the end of the frame; the text removed on its own, at once.
    UiTweens::FillAmount(*image, 0, 1, CountDone());
    const auto fade = UiTweens::Color(*label, {1, 0, 0, 1}, 1, CountDone());
    RunFor(0.5);
    scene.Destroy(image->Owner());
    scene.DestroyImmediate(static_cast<Engine::Component*>(label));
    RunFor(1);
    // Half the length was left when the graphics went, so the second run would have finished both
    // tweens: their callbacks are dropped.
    EXPECT_EQ(done, 0);
    // Asked through the scene, as label no longer points at a live component that could be handed
    // to Of.
    EXPECT_FALSE(scene.System<TweenSystem>().IsRunning(fade));
}

} // namespace
