#pragma once

#include "engine/core/Math.h"
#include "engine/ui/UiLayout.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine {

class Font;

/// One glyph of a laid-out text.
struct LaidGlyph {
    int glyph = 0;
    /// The pen on the baseline, in the text's own space (canvas units, y up).
    Vec2 pen;
};

/// What a text asks of its layout (the fields of a UI Text and its rectangle).
struct TextStyle {
    float fontSize = 40; ///< canvas units from the font's descent to its ascent
    UiAlignment alignment = UiAlignment::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1; ///< baseline to baseline, as a multiple of the font size
    bool operator==(const TextStyle&) const = default;
};

/// Places the glyphs of UI texts in their rectangles.
class TextLayout {
public:
    /// Lays `text` (UTF-8) out in the rectangle [rectMin, rectMax] of canvas units: lines break at "\n" and, when
    /// `style.wrap` is set, between words so that no line is wider than the rectangle (inside a word that is wider
    /// on its own); the spaces at a wrap are dropped. Each line is aligned within the width and the block of lines
    /// within the height; a block taller or wider than the rectangle overflows it about the alignment point. Code
    /// points the font lacks take no room (the font logs them once). Spaces produce no glyph. Clears `out` first;
    /// a font size that is not positive lays out nothing.
    static void Lay(const Font& font, std::string_view text, const TextStyle& style, Vec2 rectMin, Vec2 rectMax,
                    std::vector<LaidGlyph>& out);

    /// The code points of UTF-8 `text`; a byte that does not start or continue a well-formed sequence (overlong
    /// forms, surrogates and values past U+10FFFF included) gives U+FFFD. Clears `out` first.
    static void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);
};

} // namespace Engine
