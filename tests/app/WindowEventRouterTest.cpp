/*
 * Sends made-up window events through the router and checks what comes out at its ends: the input
 * queue, the scene's pause calls, the audio device, the debug overlay, the fullscreen callback and
 * the quit flag. The fixture owns all of these and hands them to the router. Events build up state
 * in the router, such as the pointers that are down and whether it is paused, so their order
 * within a test matters.
 */
#include "app/WindowEventRouter.h"

#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Behaviour.h"
#include "engine/input/InputQueue.h"
#include "engine/render/DebugOverlay.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace RouterTest {

/// Counts the pauses and returns the scene tells it of.
class PauseCounter : public Engine::Behaviour {
    ENGINE_COMPONENT(PauseCounter, Engine::Behaviour)
public:
    // One entry per OnPause call, in order, so a doubled call shows up as an extra entry.
    std::vector<bool> calls;

protected:
    void OnPause(bool paused) override { calls.push_back(paused); }
};

ENGINE_REGISTER(PauseCounter) {
    (void)t;
}

} // namespace RouterTest

namespace {

using Type = Engine::WindowEvent::Type;
using Input = Engine::InputEvent::Type;

// A move also carries pressed = true, even when no press came before it. The hover case below
// therefore rests on the router remembering which pointers are down.
Engine::WindowEvent Pointer(Type type, int id, float x = 10, float y = 20) {
    Engine::WindowEvent e;
    e.type = type;
    e.pointerId = id;
    e.position = {x, y};
    e.pressed = type != Type::PointerUp;
    return e;
}

Engine::WindowEvent Key(Type type, const char* name, bool repeat = false) {
    Engine::WindowEvent e;
    e.type = type;
    e.key = name;
    e.repeat = repeat;
    return e;
}

Engine::WindowEvent Event(Type type) {
    Engine::WindowEvent e;
    e.type = type;
    return e;
}

class Router : public TestSupport::SceneFixture {
protected:
    // Empties the queue, so each call sees just the events since the last one. The second value is
    // the key for key events and the pointer's id for the others.
    std::vector<std::pair<Input, int>> Taken() {
        std::vector<std::pair<Input, int>> out;
        for (const Engine::InputEvent& e : input.Take())
            out.emplace_back(e.type, e.type == Input::KeyDown || e.type == Input::KeyUp ? static_cast<int>(e.key)
                                                                                        : e.pointerId);
        return out;
    }

    Engine::InputQueue input;
    Engine::SilentAudioDevice audio;
    Engine::DebugOverlay overlay;
    int fullscreenSwitches = 0;
    // Declared last: members are built in order and destroyed in reverse, so what the router is
    // given exists before it and outlives it.
    Korvel::WindowEventRouter router{{input, scene, &audio, &overlay, [this] { ++fullscreenSwitches; }}};
};

TEST_F(Router, PointersAndKeysReachTheGameWhileF1AndF11StayOut) {
    const Engine::WindowEvent events[] = {
        Pointer(Type::PointerMove, 0), // the mouse hovering: nothing for the game
        Pointer(Type::PointerDown, 0), Pointer(Type::PointerMove, 0, 30, 40),
        Pointer(Type::PointerUp, 0),   Pointer(Type::PointerUp, 3), // a release never pressed
        Key(Type::KeyDown, "F1"),      Key(Type::KeyUp, "F1"),
        Key(Type::KeyDown, "F11"),     Key(Type::KeyDown, "F11", true), // held: one switch
        Key(Type::KeyDown, "A"),       Key(Type::KeyDown, "A", true),
        Key(Type::KeyUp, "A"),         Key(Type::KeyDown, "F1"),
    };
    // Thirteen events go in and five come out: the hover, the stray release of pointer 3, the F1
    // and F11 keys and the repeat of A are held back.
    for (const Engine::WindowEvent& e : events)
        router.Route(e);
    const std::vector<std::pair<Input, int>> want = {{Input::PointerDown, 0},
                                                     {Input::PointerMove, 0},
                                                     {Input::PointerUp, 0},
                                                     {Input::KeyDown, static_cast<int>(Engine::Key::A)},
                                                     {Input::KeyUp, static_cast<int>(Engine::Key::A)}};
    EXPECT_EQ(Taken(), want);
    EXPECT_EQ(fullscreenSwitches, 1);
    EXPECT_FALSE(overlay.Visible()); // shown, then hidden
    // The third F1 press; the two in the list above showed the overlay and hid it again.
    router.Route(Key(Type::KeyDown, "F1"));
    EXPECT_TRUE(overlay.Visible());
    EXPECT_FALSE(router.QuitAsked());
    router.Route(Event(Type::Quit));
    EXPECT_TRUE(router.QuitAsked());
}

TEST_F(Router, TheBackgroundPausesTheSceneAndHoldsTheSoundUntilTheWindowIsBack) {
    auto* counter = scene.CreateObject("Counter")->AddComponent<RouterTest::PauseCounter>();
    auto clip = std::make_shared<Engine::AudioClip>();
    // Silence is enough, as the test looks at the playback position and not at the sound.
    clip->samples.assign(2 * 44100, 0);
    const Engine::AudioDevice::Voice voice = audio.CreateVoice();
    audio.Play(voice, clip, false);
    router.Route(Pointer(Type::PointerDown, 0));
    router.Route(Pointer(Type::PointerDown, 2));
    // Drops the two presses, so that the next Taken() holds nothing but the cancels.
    input.Take();

    router.Route(Event(Type::Pause));
    router.Route(Event(Type::Pause)); // minimised after losing the focus: still one pause
    EXPECT_TRUE(router.Paused());
    EXPECT_EQ(counter->calls, std::vector<bool>{true});
    // The presses under way end without a click, and their releases later are not the game's.
    const std::vector<std::pair<Input, int>> cancelled = {{Input::PointerCancel, 0}, {Input::PointerCancel, 2}};
    EXPECT_EQ(Taken(), cancelled);
    // Pointer 2 was cancelled by the pause, so its release now counts as one never pressed.
    router.Route(Pointer(Type::PointerUp, 2));
    EXPECT_TRUE(Taken().empty());
    audio.Update(0.5f);
    EXPECT_EQ(audio.PlaybackSeconds(voice), 0.0f);

    router.Route(Event(Type::Resume));
    router.Route(Event(Type::Resume));
    EXPECT_FALSE(router.Paused());
    EXPECT_EQ(counter->calls, (std::vector<bool>{true, false}));
    audio.Update(0.5f);
    // Had the half second during the pause counted, this would be 1.0.
    EXPECT_FLOAT_EQ(audio.PlaybackSeconds(voice), 0.5f);
}

} // namespace
