/*
 * Draws a debug overlay over a green UI and checks its window rectangles, its pixels and which
 * events it claims. The fixture attaches the overlay to the renderer of the shared offscreen
 * context, and a test sets the source's line count, shows or hides the overlay, draws, then reads
 * the window rectangles and the pixels. The rectangles change with a drawn frame, so a test draws
 * after a change before it reads them. Without an offscreen context the tests are skipped.
 */
#include "engine/render/DebugOverlay.h"

#include "RenderFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>
#include <string>

using namespace Engine;
using RenderTest::Near;
using Type = WindowEvent::Type;

namespace {

/// A source of `lines` plain lines, a bar and a graph in one section.
class LinesSource final : public OverlaySource {
public:
    // The loop in Describe reads this on every call, so a test can change it between frames and
    // the next drawn frame shows the new count.
    int lines = 2;
    void Describe(OverlayWriter& out) override {
        out.Section("Test");
        for (int i = 0; i < lines; ++i)
            out.Value("line", std::to_string(i));
        out.Bar("bar", 0.5f, "half");
        const float values[] = {1, 3, 2};
        out.Plot("graph", values, 4, "graph");
    }
};

/// The overlay over a screen that a UI image paints green from edge to edge.
class OverlayDrawing : public RenderTest::RenderFixture {
protected:
    // Larger than the fixture's own surface of 72 x 156, so pixels here are read with At, whose
    // row length is W. The inherited Pixel would use the wrong row length.
    static constexpr int W = 360, H = 640;

    void SetUp() override {
        RenderFixture::SetUp();
        // A skip in the base SetUp returns from that function alone. Without this check the code
        // below would use a null context and a null renderer.
        if (IsSkipped())
            return;
        // The base SetUp has just given the surface its small default size, so this has to come
        // after it. The UI gets the same size below, which lets the green image reach every edge.
        context->Resize(W, H);
        UiSystem& ui = scene.System<UiSystem>();
        ui.SetScreenSize({W, H});
        SceneObject* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>()->referenceResolution = {W, H};
        canvas->AddComponent<UiRect>();
        SceneObject* fill = scene.CreateObject("Fill", canvas);
        fill->AddComponent<UiRect>()->SetSizeToAnchors({W, H});
        fill->AddComponent<Image>()->color = GREEN;
        overlay.SetSource(&source);
        overlay.Attach(*renderer);
    }
    // The overlay is a member and would outlive the base TearDown, so the context is detached here
    // first. After a skipped SetUp the renderer is null and there is nothing to detach.
    void TearDown() override {
        // The overlay frees its GL names while the shared context is still the renderer's.
        if (renderer)
            renderer->SetContext(nullptr);
        RenderFixture::TearDown();
    }
    using Rgba = RenderTest::Rgba;
    // Four bytes per pixel, rows from the top: At(1, 2) starts at byte (2 * 360 + 1) * 4 = 2884.
    // The point must lie on the surface, and the frame must have been drawn at W x H.
    Rgba At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    static constexpr Color GREEN{0.1f, 0.9f, 0.2f, 1};
    LinesSource source;
    DebugOverlay overlay;
};

TEST_F(OverlayDrawing, DrawsItsWindowOverTheUiOnlyWhileShown) {
    Draw();
    EXPECT_TRUE(overlay.WindowRects().empty());
    EXPECT_TRUE(Near(At(W / 4, H / 4), GREEN));
    const int hiddenCalls = renderer->Stats().drawCalls;

    overlay.SetVisible(true);
    Draw();
    ASSERT_EQ(overlay.WindowRects().size(), 1u);
    // A copy, because later frames replace the list. The first rectangle is needed again below,
    // for the growth check and for the place the window has left.
    const DebugOverlay::WindowRect r = overlay.WindowRects()[0];
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.width, W);
    EXPECT_LE(r.y + r.height, H);
    EXPECT_GT(renderer->Stats().drawCalls, hiddenCalls);
    // Inside the window the UI shows only faintly through its background; beyond it the UI is untouched.
    const Rgba inside = At(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height - 4));
    // The UI's green of 0.9 reads back as about 230, so a value below 128 shows that the window's
    // background covers it.
    EXPECT_LT(inside.g, 128) << inside.r << ", " << inside.g << ", " << inside.b;
    EXPECT_TRUE(Near(At(W - 2, H - 2), GREEN));

    // Each line the source writes makes the window taller.
    source.lines = 12;
    Draw();
    Draw(); // the window fits its new content on the frame after it grew
    ASSERT_EQ(overlay.WindowRects().size(), 1u);
    // The source went from 2 lines to 12. Ten more lines must add over 50 pixels, which leaves
    // room for any font with lines taller than 5 pixels.
    EXPECT_GT(overlay.WindowRects()[0].height, r.height + 5 * 10);

    overlay.SetVisible(false);
    Draw();
    EXPECT_TRUE(overlay.WindowRects().empty());
    EXPECT_TRUE(Near(At(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height - 4)), GREEN));
}

// A source with more lines than the screen holds, on the screen and after the window was made smaller and larger:
// the window stays inside the surface (its content scrolls), back at its place after each change of size.
TEST_F(OverlayDrawing, StaysOnTheSurfaceThroughItsChangesOfSize) {
    // Far more than fits in 640 pixels, so the height of the window is set by the surface and not
    // by its content.
    source.lines = 80;
    overlay.SetVisible(true);
    // The third size repeats the first, to show that a window squeezed into 180 x 320 regains its
    // old place and height.
    const struct { int width, height; } sizes[] = {{W, H}, {W / 2, H / 2}, {W, H}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        context->Resize(size.width, size.height);
        Draw();
        Draw();
        ASSERT_EQ(overlay.WindowRects().size(), 1u);
        const DebugOverlay::WindowRect r = overlay.WindowRects()[0];
        // The place is a share of the surface: 2% of the width and 9% of the height, so about
        // (7.2, 57.6) at 360 x 640 and (3.6, 28.8) at half that size.
        EXPECT_NEAR(r.x, size.width * 0.02f, 1);
        EXPECT_NEAR(r.y, size.height * 0.09f, 1);
        EXPECT_LE(r.x + r.width, size.width);
        EXPECT_LE(r.y + r.height, size.height);
        // With so many lines the window must also use the room it has: its bottom edge lies below
        // 608 on a surface 640 high.
        EXPECT_GT(r.y + r.height, size.height * 0.95f);
    }
    context->Resize(W, H);
}

// Two frames are drawn, so a load tried again on each frame would log a second warning and fail
// the count. The window must still appear, with the font that is built in.
TEST_F(OverlayDrawing, AFontThatDoesNotLoadLeavesTheBuiltInOneWithOneWarning) {
    overlay.SetFontFile(std::string(HD_SOURCE_DIR) + "/no/such/font.ttf");
    overlay.SetVisible(true);
    Draw();
    Draw();
    EXPECT_EQ(overlay.WindowRects().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "debug overlay"), 1);
}

TEST_F(OverlayDrawing, TakesOnlyThePressesThatStartOverItsWindow) {
    overlay.SetVisible(true);
    Draw();
    ASSERT_EQ(overlay.WindowRects().size(), 1u);
    const DebugOverlay::WindowRect r = overlay.WindowRects()[0];
    // One point at the window's centre and one 10 pixels past its lower right corner, so neither
    // depends on the exact size of the window.
    const Vec2 in{r.x + r.width / 2, r.y + r.height / 2};
    const Vec2 out{r.x + r.width + 10, r.y + r.height + 10};
    const auto event = [](Type type, int pointer, Vec2 at) {
        WindowEvent e;
        e.type = type;
        e.pointerId = pointer;
        e.position = at;
        // True for moves as well, even for the hovering mouse in the first step. That step must
        // still not be taken, so a pressed flag over the window is not enough without a press that
        // began there.
        e.pressed = type != Type::PointerUp;
        return e;
    };
    // The overlay is put into the state `visible` before the event is sent, and `taken` is the
    // answer expected from TakeEvent.
    struct Step {
        const char* what;
        WindowEvent event;
        bool visible;
        bool taken;
    };
    WindowEvent key;
    key.type = Type::KeyDown;
    key.key = "A";
    // One continuous sequence: what a step leaves behind matters to the next. Pointer 0 is held
    // from its press over the window to its release, even outside it and while hidden, and pointer
    // 1, pressed beside the window, stays free throughout. Reordering the steps changes the
    // expected answers.
    const Step steps[] = {
        {"the mouse hovering the window", event(Type::PointerMove, 0, in), true, false},
        {"a press over the window", event(Type::PointerDown, 0, in), true, true},
        {"its drag out of the window", event(Type::PointerMove, 0, out), true, true},
        {"a finger beside the window", event(Type::PointerDown, 1, out), true, false},
        {"the finger moving over it", event(Type::PointerMove, 1, in), true, false},
        {"the finger lifted over it", event(Type::PointerUp, 1, in), true, false},
        {"a key", key, true, false},
        {"the press released, the overlay hidden meanwhile", event(Type::PointerUp, 0, out), false, true},
        {"a press where the window was, hidden", event(Type::PointerDown, 0, in), false, false},
        {"its release", event(Type::PointerUp, 0, in), false, false},
        {"a press beside the window", event(Type::PointerDown, 0, out), true, false},
        {"dragged over it", event(Type::PointerMove, 0, in), true, false},
        {"released over it", event(Type::PointerUp, 0, in), true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // After showing, a frame is drawn so that the window has a rectangle to hit again. After
        // hiding none is drawn, so the release that follows must be taken on the strength of the
        // earlier press alone.
        if (step.visible != overlay.Visible()) {
            overlay.SetVisible(step.visible);
            if (step.visible)
                Draw();
        }
        EXPECT_EQ(overlay.TakeEvent(step.event), step.taken);
    }
}

} // namespace
