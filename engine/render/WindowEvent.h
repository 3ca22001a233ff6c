#pragma once

#include "engine/core/Math.h"

#include <functional>
#include <string>

namespace Engine {

/// One event of the window or of the operating system, free of any windowing library's types.
struct WindowEvent {
    enum class Type {
        PointerDown, ///< a finger touched, or the left mouse button went down
        PointerMove, ///< a pointer that is down moved (the mouse also moves while no button is down)
        PointerUp,   ///< the finger or the button was released
        KeyDown,
        KeyUp,
        Quit,   ///< the player closed the window or the system asked the application to end
        Pause,  ///< the application went to the background (minimised or, where asked, lost focus)
        Resume, ///< the application came back
        Resize, ///< the drawable size changed; `width` and `height` hold the new size
    };
    Type type = Type::Quit;
    /// The pointer: 0 for the mouse, 1 and up for fingers (the lowest free number when the finger touches,
    /// kept until it lifts).
    int pointerId = 0;
    /// Pointer position in drawable pixels, origin at the top left, y downwards.
    Vec2 position;
    /// Whether the mouse's left button (or the finger) is down during a PointerMove.
    bool pressed = false;
    /// The key's name for KeyDown and KeyUp ("A", "I", "Escape", "Space", "Left", "Return").
    std::string key;
    /// KeyDown repeated by the system while the key is held.
    bool repeat = false;
    /// New drawable size in pixels for Resize.
    int width = 0, height = 0;
};

/// Receives window events in the order they happened.
using WindowEventHandler = std::function<void(const WindowEvent&)>;

} // namespace Engine
