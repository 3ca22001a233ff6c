/*
 * Checks the path of input from the event queue to key state, typed text and the user interface.
 * Tests queue raw events and then run a frame, which is when the input system takes them in.
 * Went-down, went-up and typed text last for a single frame, while held lasts until the release.
 */
#include "engine/core/Behaviour.h"
#include "engine/input/Key.h"
#include "engine/ui/Button.h"
#include "support/InputFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Engine::Key;
using Engine::Vec2;

class InputSystemTest : public TestSupport::InputFixture {};

TEST_F(InputSystemTest, KeysWentDownInOneFrameAndStayHeldUntilUp) {
    queue.KeyDown(Key::E);
    Frames(1);
    EXPECT_TRUE(input.KeyWentDown(Key::E));
    EXPECT_TRUE(input.KeyHeld(Key::E));
    EXPECT_FALSE(input.KeyWentDown(Key::I));

    queue.KeyDown(Key::E); // the system's auto-repeat
    Frames(1);
    EXPECT_FALSE(input.KeyWentDown(Key::E));
    EXPECT_TRUE(input.KeyHeld(Key::E));

    queue.KeyUp(Key::E);
    Frames(1);
    EXPECT_TRUE(input.KeyWentUp(Key::E));
    EXPECT_FALSE(input.KeyHeld(Key::E));
    Frames(1);
    EXPECT_FALSE(input.KeyWentUp(Key::E));

    // Pressed and released between two frames: it went down, and is not held.
    queue.KeyDown(Key::Space);
    // Both events arrive in the same frame, so a system that compared only the state at the end of
    // each frame would miss the press.
    queue.KeyUp(Key::Space);
    queue.Text("é");
    queue.Text("t");
    Frames(1);
    EXPECT_TRUE(input.KeyWentDown(Key::Space));
    EXPECT_FALSE(input.KeyHeld(Key::Space));
    // Pieces of text are joined in the order they arrive, and the next frame begins with none.
    EXPECT_EQ(input.TypedText(), "ét");
    Frames(1);
    EXPECT_EQ(input.TypedText(), "");
}

TEST_F(InputSystemTest, KeyNamesReadAsTheWindowWritesThem) {
    // Letter case does not matter, Enter is a second name for Return, and an unknown, empty or too
    // long name gives None.
    const struct {
        const char* name;
        Key key;
    } cases[] = {{"A", Key::A},           {"i", Key::I},         {"0", Key::Digit0},      {"9", Key::Digit9},
                 {"Escape", Key::Escape}, {"space", Key::Space}, {"Return", Key::Return}, {"Enter", Key::Return},
                 {"Left", Key::Left},     {"F13", Key::None},    {"", Key::None},         {"AA", Key::None}};
    for (const auto& c : cases)
        EXPECT_EQ(Engine::KeyFromName(c.name), c.key) << c.name;
    // Each key below Count must have a name that leads back to that same key, so a key added
    // without one, or with a name already in use, fails here.
    for (int i = 1; i < static_cast<int>(Key::Count); ++i)
        EXPECT_EQ(Engine::KeyFromName(Engine::KeyName(static_cast<Key>(i))), static_cast<Key>(i)) << i;
}

TEST_F(InputSystemTest, QueueRefusesEventsThatCannotBeRight) {
    queue.PointerDown(1, {std::nanf(""), 10});
    queue.PointerMove(1, {10, INFINITY});
    queue.KeyDown(Key::None);
    queue.KeyUp(Key::Count);
    queue.Text("");
    EXPECT_TRUE(queue.Empty());
    // One error for each of the five calls: a coordinate that is not a number, an infinite one,
    // the two key values that stand for no key, and empty text. None of them enters the queue.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Input: "), 5);
}

/// Notes in its per-frame hook whether its button was clicked earlier in the same frame.
std::vector<std::string> seen;
// The flag is set by the click listener and read in the frame hook, so the recorded text tells
// which of the two came first.
class ClickWatcher : public Engine::Behaviour {
    ENGINE_COMPONENT(ClickWatcher, Engine::Behaviour)
public:
    bool wasClicked = false;

protected:
    void OnFrame() override { seen.push_back(wasClicked ? "clicked before the frame hooks" : "frame"); }
};
ENGINE_REGISTER(ClickWatcher) {}

TEST_F(InputSystemTest, PointerInputReachesTheUiInTheInputPhase) {
    seen.clear();
    Engine::SceneObject* canvas = MakeCanvas();
    auto* button = MakeImage(canvas, "Play", {0, 0}, {200, 100})->AddComponent<Engine::Button>();
    auto* watcher = canvas->AddComponent<ClickWatcher>();
    button->AddClickListener([watcher] { watcher->wasClicked = true; });
    Frames(1);

    // The middle of the canvas, where the button with offset (0,0) lies.
    const Vec2 centre = Pixel(624, 1344);
    queue.PointerDown(3, centre);
    // A shift of two pixels between press and release must still count as a click.
    queue.PointerMove(3, centre + Vec2{2, 0});
    Frames(1);
    EXPECT_TRUE(input.PointerHeld(3));
    EXPECT_EQ(input.PointerPosition(3), (centre + Vec2{2, 0}));
    EXPECT_FALSE(watcher->wasClicked);
    queue.PointerUp(3, centre);
    Frames(1);
    EXPECT_FALSE(input.PointerHeld(3));
    // A pointer that is up has no position at all, instead of keeping its last one.
    EXPECT_EQ(input.PointerPosition(3), std::nullopt);
    // One entry for each of the three frames: the idle one, the press and the release. In the last
    // the click was delivered before the frame hook ran, within the same frame.
    EXPECT_EQ(seen, (std::vector<std::string>{"frame", "frame", "clicked before the frame hooks"}));

    // A cancelled pointer releases its press without a click.
    watcher->wasClicked = false;
    queue.PointerDown(3, centre);
    queue.PointerCancel(3);
    queue.PointerUp(3, centre); // already gone: ignored
    Frames(1);
    EXPECT_FALSE(watcher->wasClicked);
    EXPECT_FALSE(events.IsPointerDown(3));
}

} // namespace
