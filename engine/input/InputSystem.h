#pragma once

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/input/InputQueue.h"
#include "engine/input/Key.h"

#include <bitset>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class GestureService;
class UiEventSystem;

/// The scene's input: the queue that the window or a script fills, and what the frame's input was. In its input
/// phase (order −200, first of all systems) it takes every queued event in order: keys update the key states,
/// text is gathered, and each pointer event goes to the UI event system and then to the gestures, so that the
/// gestures know whether the UI took a press. Click and gesture handlers therefore run in the input phase, before
/// the per-frame hooks. Making it also makes the UI systems and the gesture service. Main thread only.
class InputSystem : public SceneSystem {
public:
    explicit InputSystem(Scene& scene);
    int SystemOrder() const override { return -200; }
    void ProcessInput() override;

    /// Where the window and scripts put input for the next frame.
    InputQueue& Queue() { return _queue; }

    /// The key went down in this frame's input (repeats of a held key do not count).
    bool KeyWentDown(Key key) const { return Test(_wentDown, key); }
    bool KeyWentUp(Key key) const { return Test(_wentUp, key); }
    /// The key is down after this frame's input; a key pressed and released within one frame went down but is
    /// not held.
    bool KeyHeld(Key key) const { return Test(_held, key); }
    /// The text typed in this frame's input, UTF-8.
    const std::string& TypedText() const { return _text; }

    bool PointerHeld(int pointerId) const;
    /// The pointer's last known place in screen pixels (origin top left), or nullopt when it is not down.
    std::optional<Vec2> PointerPosition(int pointerId) const;
    int HeldPointerCount() const { return static_cast<int>(_pointers.size()); }

private:
    using Keys = std::bitset<static_cast<size_t>(Key::Count)>;
    static bool Test(const Keys& keys, Key key) {
        const auto i = static_cast<size_t>(key);
        return i < keys.size() && keys.test(i);
    }
    void Pointer(const InputEvent& event);

    InputQueue _queue;
    UiEventSystem& _ui;
    GestureService& _gestures;
    Keys _held, _wentDown, _wentUp;
    std::string _text;
    struct Held {
        int pointerId;
        Vec2 position;
    };
    std::vector<Held> _pointers;
};

} // namespace Engine
