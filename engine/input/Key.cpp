/*
 * Converts keys to names and back through one table indexed by the value of the key.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>

namespace Engine {

namespace {

// The order must match Key: Digit0 has the value 27, so "0" stands at index 27. A key added
// without a name would leave a null pointer at the end, which KeyFromName would read.
constexpr std::array<const char*, static_cast<size_t>(Key::Count)> NAMES{
    "",  "A", "B", "C", "D", "E",     "F",      "G",      "H",         "I",   "J",    "K",     "L",  "M",   "N", "O",
    "P", "Q", "R", "S", "T", "U",     "V",      "W",      "X",         "Y",   "Z",    "0",     "1",  "2",   "3", "4",
    "5", "6", "7", "8", "9", "Space", "Escape", "Return", "Backspace", "Tab", "Left", "Right", "Up", "Down"};

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // The casts matter because std::tolower is undefined for negative char values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

const char* KeyName(Key key) {
    const auto i = static_cast<size_t>(key);
    return i < NAMES.size() ? NAMES[i] : "";
}

Key KeyFromName(std::string_view name) {
    if (name.empty())
        return Key::None;
    if (SameLetters(name, "Enter"))
        return Key::Return;
    // Starts at 1 to pass over the empty name of None.
    for (size_t i = 1; i < NAMES.size(); ++i)
        if (SameLetters(name, NAMES[i]))
            return static_cast<Key>(i);
    return Key::None;
}

} // namespace Engine
