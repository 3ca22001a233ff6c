#pragma once

#include "engine/core/Math.h"
#include "engine/input/Key.h"

#include <string>
#include <vector>

namespace Engine {

/// One event of the player's input as a window or a script gives it.
struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, PointerCancel, KeyDown, KeyUp, Text };
    Type type = Type::PointerDown;
    /// The feeder's number for the pointer (the window gives the mouse 0 and fingers 1 and up), kept from its down
    /// to its up; pointers held at the same time have different numbers.
    int pointerId = 0;
    /// Screen pixels, origin at the top left, y down (positions off the screen are kept: a drag may leave it).
    Vec2 position;
    Key key = Key::None;
    /// UTF-8 text typed (Text).
    std::string text;
};

/// Input waiting for the next frame. The window (or a headless script) adds events between frames in the order
/// they happened; the input system takes them all at the start of its input phase. Main thread only. Events that
/// cannot be right (a position that is not a number, Key::None, empty text) are refused with an error.
class InputQueue {
public:
    void PointerDown(int pointerId, Vec2 position);
    /// A move of a pointer that is down; moves of a pointer that is not down (a hovering mouse) are harmless.
    void PointerMove(int pointerId, Vec2 position);
    void PointerUp(int pointerId, Vec2 position);
    /// The system took the pointer away (focus lost): presses end without a click, a pan is cancelled.
    void PointerCancel(int pointerId);
    /// Repeats of a key that is held (the system's auto-repeat) may be passed; they do not count as presses.
    void KeyDown(Key key);
    void KeyUp(Key key);
    void Text(std::string utf8);
    /// Adds an event as it is; false (and an error logged) when it is refused.
    bool Push(InputEvent event);

    /// The waiting events, oldest first; the queue is empty afterwards.
    std::vector<InputEvent> Take();
    bool Empty() const { return _events.empty(); }
    size_t Size() const { return _events.size(); }

private:
    std::vector<InputEvent> _events;
};

} // namespace Engine
