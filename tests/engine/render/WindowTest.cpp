/*
 * Feeds hand-made SDL events through SdlEventTranslator and checks the WindowEvents that come out,
 * then opens contexts and windows under SDL's offscreen driver to check size, drawing, full screen
 * and the way from a lost focus to a pause. The small builders make zeroed SDL events with just
 * the fields a test needs, and Collected keeps what a handler receives in order of arrival. A test
 * that opens a context sets SDL_VIDEODRIVER first, because SDL reads it when its video part
 * starts. Where the driver cannot open, the test is skipped with the reason instead of failing.
 */
#include "engine/render/Window.h"

#include "engine/render/Camera.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SdlEventTranslator.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;
using Type = WindowEvent::Type;

namespace {

// The handler captures this object's address, so a Collected has to stay alive and in place for as
// long as its handler may be called.
struct Collected {
    std::vector<WindowEvent> events;
    WindowEventHandler Handler() {
        return [this](const WindowEvent& e) { events.push_back(e); };
    }
};

// SDL_Event is a union, so only the member that belongs to the type may be filled. Every type
// other than motion is written as a left button event, in window points and not pixels.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
    }
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not in points: x = 0.5 on a
// drawable 576 pixels wide is pixel 288.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event WindowChange(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

TEST(SdlEventTranslator, PointersArriveInDrawablePixelsWithStableIds) {
    SdlEventTranslator t(true);
    t.SetSizes(288, 624, 576, 1248); // a high-DPI screen: two pixels per point
    Collected got;
    // Mouse positions come in points and are scaled by drawable over window size, 576 / 288 = 2,
    // so (10, 20) arrives as (20, 40).
    t.Translate(Mouse(SDL_MOUSEMOTION, 10, 20), got.Handler());
    t.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200), got.Handler());
    // SDL can send a mouse event for a touch as well, marked with SDL_TOUCH_MOUSEID. The finger
    // event already reports that touch, so passing this one on would press twice.
    t.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID), got.Handler()); // a touch's echo
    // The mouse owns pointer 0, so the first finger gets 1 and the second 2, whatever ids SDL gave
    // them. The height scales by the drawable too: 0.25 * 1248 = 312.
    t.Translate(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), got.Handler());
    t.Translate(Finger(SDL_FINGERDOWN, 91, 0.1f, 0.1f), got.Handler());
    // The up event still carries number 1; the number is free only after it.
    t.Translate(Finger(SDL_FINGERUP, 77, 0.5f, 0.5f), got.Handler());
    t.Translate(Finger(SDL_FINGERDOWN, 12, 0.9f, 0.9f), got.Handler()); // takes the freed number
    // Finger 91 keeps number 2 although finger 77 has lifted since, so a drag never changes its
    // pointer half way.
    t.Translate(Finger(SDL_FINGERMOTION, 91, 0.2f, 0.1f), got.Handler());
    t.Translate(Finger(SDL_FINGERMOTION, 55, 0.2f, 0.1f), got.Handler()); // never went down
    t.Translate(Mouse(SDL_MOUSEBUTTONUP, 101, 201), got.Handler());

    struct Want {
        Type type;
        int id;
        float x, y;
        bool pressed;
    };
    // Ten events go in and eight come out: the touch's echo and the unknown finger 55 have no row
    // here. A move counts as pressed while its finger is down, and the mouse's first move, before
    // its button went down, does not.
    const Want want[] = {{Type::PointerMove, 0, 20, 40, false},        {Type::PointerDown, 0, 200, 400, true},
                         {Type::PointerDown, 1, 288, 312, true},       {Type::PointerDown, 2, 57.6f, 124.8f, true},
                         {Type::PointerUp, 1, 288, 624, false},        {Type::PointerDown, 1, 518.4f, 1123.2f, true},
                         {Type::PointerMove, 2, 115.2f, 124.8f, true}, {Type::PointerUp, 0, 202, 402, false}};
    // Fatal on purpose: the loop below indexes both lists by the same number.
    ASSERT_EQ(got.events.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got.events[i].type, want[i].type);
        EXPECT_EQ(got.events[i].pointerId, want[i].id);
        // Products such as 0.1f * 1248 are not exact in float, so positions are compared with a
        // tolerance.
        EXPECT_NEAR(got.events[i].position.x, want[i].x, 1e-3f);
        EXPECT_NEAR(got.events[i].position.y, want[i].y, 1e-3f);
        EXPECT_EQ(got.events[i].pressed, want[i].pressed);
    }
}

TEST(SdlEventTranslator, KeysQuitAndOnePauseUntilTheWindowIsBack) {
    SdlEventTranslator t(true);
    Collected got;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_i;
    // SDL sets repeat on the key-downs it sends while a key is held; the flag has to reach the
    // game so that it can tell them from a first press.
    key.key.repeat = 1;
    t.Translate(key, got.Handler());
    key.type = SDL_KEYUP;
    key.key.keysym.sym = SDLK_ESCAPE;
    // The same event is used again, so the repeat flag of the key-down must be cleared.
    key.key.repeat = 0;
    t.Translate(key, got.Handler());
    // Four window changes give one Pause and one Resume. Losing the focus pauses, the minimising
    // that follows adds nothing, and being restored is not enough while the focus is still away;
    // only its return resumes.
    t.Translate(WindowChange(SDL_WINDOWEVENT_FOCUS_LOST), got.Handler());
    t.Translate(WindowChange(SDL_WINDOWEVENT_MINIMIZED), got.Handler());
    t.Translate(WindowChange(SDL_WINDOWEVENT_RESTORED), got.Handler()); // still without focus
    t.Translate(WindowChange(SDL_WINDOWEVENT_FOCUS_GAINED), got.Handler());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    t.Translate(quit, got.Handler());

    ASSERT_EQ(got.events.size(), 5u);
    EXPECT_EQ(got.events[0].type, Type::KeyDown);
    EXPECT_EQ(got.events[0].key, "I");
    EXPECT_TRUE(got.events[0].repeat);
    EXPECT_EQ(got.events[1].type, Type::KeyUp);
    EXPECT_EQ(got.events[1].key, "Escape");
    EXPECT_EQ(got.events[2].type, Type::Pause);
    EXPECT_EQ(got.events[3].type, Type::Resume);
    EXPECT_EQ(got.events[4].type, Type::Quit);

    // A desktop build keeps running without focus and pauses only when minimised.
    SdlEventTranslator desktop(false);
    Collected d;
    desktop.Translate(WindowChange(SDL_WINDOWEVENT_FOCUS_LOST), d.Handler());
    EXPECT_TRUE(d.events.empty());
    desktop.Translate(WindowChange(SDL_WINDOWEVENT_MINIMIZED), d.Handler());
    ASSERT_EQ(d.events.size(), 1u);
    EXPECT_EQ(d.events[0].type, Type::Pause);
}

TEST(RenderContext, WithoutADisplayOrWhenHeadlessItDrawsOffscreen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The offscreen driver counts as no display, which makes Open choose the offscreen context
    // rather than a window.
    EXPECT_FALSE(RenderContext::HasDisplay());
    RenderContextOptions options;
    options.width = 40;
    options.height = 80;
    std::string error;
    auto context = RenderContext::Open(options, error);
    if (!context)
        GTEST_SKIP() << "offscreen drawing is not available here: " << error;
    EXPECT_FALSE(context->IsWindow());
    EXPECT_EQ(context->Width(), 40);
    EXPECT_EQ(context->Height(), 80);
    // One bad side is enough for a refusal: the height of 10 is fine, the width of 0 is not. The
    // caller gets a null context and the reason in the error string.
    EXPECT_FALSE(OffscreenContext::Create(0, 10, error));
    EXPECT_NE(error.find("not positive"), std::string::npos);
}

// The windowing library's own offscreen driver stands in for a display, so that the real window code runs here.
TEST(Window, OpensWithAnOpenGlContextOfTheAskedSize) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    RenderContextOptions options;
    options.width = 48;
    options.height = 104;
    std::string error;
    auto window = Window::Create(options, error);
    if (!window)
        GTEST_SKIP() << "the offscreen window driver does not open here: " << error;
    EXPECT_TRUE(window->IsWindow());
    EXPECT_EQ(window->Width(), 48);
    EXPECT_EQ(window->Height(), 104);
    int polled = 0;
    // How many events wait after opening is up to the driver, so no number is demanded.
    window->PollEvents([&](const WindowEvent&) { ++polled; });
    EXPECT_GE(polled, 0);

    // The scene renderer draws into the window's own framebuffer.
    Scene scene;
    auto* camera = scene.CreateObject("Camera")->AddComponent<Camera>();
    camera->clear = Camera::Clear::Color;
    camera->background = Color(0, 1, 0, 1);
    SceneRenderer& renderer = scene.System<SceneRenderer>();
    // The renderer needs its target before the frame is run, since the frame is what draws into
    // it.
    renderer.SetContext(window.get());
    scene.Frame(1.0 / 60);
    const std::vector<uint8_t> pixels = window->ReadPixels();
    ASSERT_EQ(pixels.size(), 48u * 104u * 4u);
    // Four bytes a pixel, row by row: row 52, column 24 gives (52 * 48 + 24) * 4 = 10080. The
    // clear colour fills the whole image, so it does not matter whether rows run from the top or
    // the bottom.
    const size_t centre = (52u * 48u + 24u) * 4u;
    EXPECT_EQ(pixels[centre], 0);
    EXPECT_EQ(pixels[centre + 1], 255);
    window->Present();
    // The renderer was given a plain pointer to the window, so it is detached while the window
    // still exists.
    renderer.SetContext(nullptr);
}

TEST(Window, OpensSmallerWhereTheDisplayCannotHoldItKeepingItsShape) {
    struct Case {
        int width, height, usableWidth, usableHeight, wantWidth, wantHeight;
    };
    // The tighter side sets the scale and the other side is rounded down: 576 * 1026 / 1248 =
    // 473.5 gives 473, and 1248 * 300 / 576 = 650. In the last row the width would round down to
    // 0, so a side is never less than 1. A usable size of 0 means unknown and leaves the asked
    // size alone.
    const Case cases[] = {
        {576, 1248, 1920, 1400, 576, 1248}, // fits
        {576, 1248, 1920, 1026, 473, 1026}, // a 1080p desktop less its panel
        {576, 1248, 300, 2000, 300, 650},   // too narrow
        {576, 1248, 0, 0, 576, 1248},       // the system does not say
        {576, 1248, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.usableWidth) + " x " + std::to_string(c.usableHeight));
        const auto [w, h] = Window::FitToDisplay(c.width, c.height, c.usableWidth, c.usableHeight);
        EXPECT_EQ(w, c.wantWidth);
        EXPECT_EQ(h, c.wantHeight);
    }
}

TEST(Window, GoesToTheWholeScreenAndBack) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    RenderContextOptions options;
    options.width = 48;
    options.height = 104;
    std::string error;
    auto window = Window::Create(options, error);
    if (!window)
        GTEST_SKIP() << "the offscreen window driver does not open here: " << error;
    EXPECT_FALSE(window->IsFullscreen());
    // Zero is accepted, for a driver that does not know its rate.
    EXPECT_GE(window->RefreshRate(), 0);
    if (!window->SetFullscreen(true))
        GTEST_SKIP() << "the offscreen window driver has no full screen";
    EXPECT_TRUE(window->IsFullscreen());
    EXPECT_TRUE(window->SetFullscreen(false));
    EXPECT_FALSE(window->IsFullscreen());
}

// From the system's event queue to the run's pause: the path a real focus loss takes.
TEST(Window, LosingTheFocusPausesTheRunUntilItComesBack) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    RenderContextOptions options;
    options.width = 48;
    options.height = 104;
    std::string error;
    auto window = Window::Create(options, error);
    if (!window)
        GTEST_SKIP() << "the offscreen window driver does not open here: " << error;
    // Opening the window may queue events of its own; they are drained here so that only the two
    // pushed below are counted.
    window->PollEvents([](const WindowEvent&) {});
    Collected got;
    for (const Uint8 what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        SDL_Event e = WindowChange(what);
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on an error, so only 1 will do.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        window->PollEvents(got.Handler());
    }
    ASSERT_EQ(got.events.size(), 2u);
    EXPECT_EQ(got.events[0].type, Type::Pause);
    EXPECT_EQ(got.events[1].type, Type::Resume);
}

} // namespace
