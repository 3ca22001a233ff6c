#pragma once

#include "engine/core/Math.h"

#include <string>

namespace Korvel {

/// Text helpers shared by the screens.
class ZoStringExtensions {
public:
    /// The colour of an HTML-style text: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "white",
    /// "grey"...). Anything else gives opaque white.
    static Engine::Color ToColor(const std::string& that);
    /// Empty for empty input; otherwise the first character in upper case and the rest unchanged.
    static std::string ToCapitalize(const std::string& that);
    /// A space between each lower-case ASCII letter and a following upper-case one: "RamboMode" → "Rambo Mode".
    static std::string AddSpacesToSentence(const std::string& that);
    /// "hello world" and "HelloWorld" → "helloWorld".
    static std::string ToCamelCase(const std::string& that);
    /// An enumeration name as a sentence: "StopTime" → "Stop time".
    static std::string EnumToString(const std::string& that);
};

} // namespace Korvel
