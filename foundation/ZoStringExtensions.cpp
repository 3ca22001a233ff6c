/*
 * Parses colours from text and rewrites identifiers as words. ToColor has two routes: text
 * starting with '#' is read as hex digits, other text is looked up in a table of names, and both
 * fall back to white instead of reporting an error. The naming helpers build on each other:
 * AddSpacesToSentence finds the word borders, and ToCamelCase and EnumToString then change the
 * case of its result. Apart from the constant name table there is no shared state, and text is
 * handled byte by byte.
 */
#include "foundation/ZoStringExtensions.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

namespace Korvel {
namespace {

// The cast to unsigned char is required: toupper and tolower have undefined behaviour for negative
// values, which a plain char holding a non-ASCII byte may have.
char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// True for an empty string too, so a lone "#" passes here and is turned away by the length check
// in ToColor.
bool HexDigits(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

Engine::Color ZoStringExtensions::ToColor(const std::string& that) {
    if (!that.empty() && that[0] == '#') {
        std::string hex = that.substr(1);
        if (!HexDigits(hex))
            return Engine::Color::White();
        // The short forms double each digit: "#f80" becomes "ff8800", and "#f808" becomes
        // "ff880088" with its alpha.
        if (hex.size() == 3 || hex.size() == 4) {
            std::string wide;
            for (char c : hex)
                wide += std::string(2, c);
            hex = wide;
        }
        // Checked after the widening, so lengths such as 1, 2, 5 or 7 end here as white.
        if (hex.size() != 6 && hex.size() != 8)
            return Engine::Color::White();
        // Reads the two digits at i as 0 to 255 and scales them to 0 to 1: "80" is 128, giving
        // about 0.502. The digits were checked above, so strtol needs no error handling.
        auto channel = [&](size_t i) {
            return static_cast<float>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)) / 255.0f;
        };
        return {channel(0), channel(2), channel(4), hex.size() == 8 ? channel(6) : 1.0f};
    }
    // Built once, on the first lookup. Keys must be in lower case because the text is lowered
    // before the search; a name with surrounding spaces is not found.
    static const std::map<std::string, Engine::Color> NAMES{{"red", {1, 0, 0}},
                                                            {"cyan", {0, 1, 1}},
                                                            {"blue", {0, 0, 1}},
                                                            {"darkblue", {0, 0, 0.627f}},
                                                            {"lightblue", {0.678f, 0.847f, 0.902f}},
                                                            {"purple", {0.502f, 0, 0.502f}},
                                                            {"yellow", {1, 1, 0}},
                                                            {"lime", {0, 1, 0}},
                                                            {"fuchsia", {1, 0, 1}},
                                                            {"magenta", {1, 0, 1}},
                                                            {"white", {1, 1, 1}},
                                                            {"silver", {0.753f, 0.753f, 0.753f}},
                                                            {"grey", {0.502f, 0.502f, 0.502f}},
                                                            {"gray", {0.502f, 0.502f, 0.502f}},
                                                            {"black", {0, 0, 0}},
                                                            {"orange", {1, 0.647f, 0}},
                                                            {"brown", {0.647f, 0.165f, 0.165f}},
                                                            {"maroon", {0.502f, 0, 0}},
                                                            {"green", {0, 0.502f, 0}},
                                                            {"olive", {0.502f, 0.502f, 0}},
                                                            {"navy", {0, 0, 0.502f}},
                                                            {"teal", {0, 0.502f, 0.502f}},
                                                            {"aqua", {0, 1, 1}}};
    std::string lower = that;
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    const auto it = NAMES.find(lower);
    return it == NAMES.end() ? Engine::Color::White() : it->second;
}

std::string ZoStringExtensions::ToCapitalize(const std::string& that) {
    // ToCamelCase relies on this guard: two spaces in a row give it an empty word.
    if (that.empty())
        return {};
    return Upper(that[0]) + that.substr(1);
}

std::string ZoStringExtensions::AddSpacesToSentence(const std::string& that) {
    std::string out;
    out.reserve(that.size() + 4);
    for (size_t i = 0; i < that.size(); ++i) {
        out += that[i];
        // Only a lower-to-upper step counts as a border, so "HTTPServer" and "Level2Boss" come
        // back unchanged.
        if (i + 1 < that.size() && that[i] >= 'a' && that[i] <= 'z' && that[i + 1] >= 'A' && that[i + 1] <= 'Z')
            out += ' ';
    }
    return out;
}

std::string ZoStringExtensions::ToCamelCase(const std::string& that) {
    if (that.empty())
        return {};
    const std::string spaced = AddSpacesToSentence(that);
    std::string out;
    size_t start = 0;
    // The bound includes size() so that text ending in a space yields one last empty word; substr
    // accepts that position. After the last word start is size() + 1, which ends the loop.
    while (start <= spaced.size()) {
        size_t end = spaced.find(' ', start);
        if (end == std::string::npos)
            end = spaced.size();
        const std::string word = spaced.substr(start, end - start);
        out += ToCapitalize(word);
        start = end + 1;
    }
    // Text made only of spaces leaves nothing to lower.
    if (!out.empty())
        out[0] = Lower(out[0]);
    return out;
}

std::string ZoStringExtensions::EnumToString(const std::string& that) {
    if (that.empty())
        return {};
    std::string s = AddSpacesToSentence(that);
    std::transform(s.begin(), s.end(), s.begin(), Lower);
    // Must follow the lowering of the whole text, which would otherwise undo this capital.
    s[0] = Upper(s[0]);
    return s;
}

} // namespace Korvel
