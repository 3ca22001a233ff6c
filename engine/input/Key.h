#pragma once

#include <string_view>

namespace Engine {

/// Keyboard keys the game can ask about.
enum class Key {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Space,
    Escape,
    Return,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    Count
};

/// The key's name: "A".."Z", "0".."9", "Space", "Escape", "Return", "Backspace", "Tab", "Left", "Right", "Up",
/// "Down"; "" for None and Count.
const char* KeyName(Key key);
/// The key named `name` (as KeyName writes it, in any letter case; "Enter" also names Return), or Key::None.
Key KeyFromName(std::string_view name);

} // namespace Engine
