#pragma once

#include "engine/core/Math.h"
#include "engine/ui/UiLayout.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {

class FontChain;

/// One glyph of a laid-out text.
struct LaidGlyph {
    int glyph = 0;
    /// Where the glyph is drawn from: its pen on the baseline with the shaper's offset (marks above letters,
    /// for instance) applied, in the text's own space (canvas units, y up).
    Vec2 pen;
    int font = 0; ///< the index of the glyph's font in the chain the text was laid out with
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
    /// Lays `text` (UTF-8) out in the rectangle [rectMin, rectMax] of canvas units.
    ///
    /// Paragraphs end at "\n" ("\r\n", "\r"); each takes its direction from its first strong letter (Arabic or
    /// Hebrew: right to left) and mixed runs are reordered by the bidirectional algorithm, so digits and Latin words
    /// inside Arabic read left to right. Each run of one script, direction and font is shaped (joining forms,
    /// ligatures, marks, kerning) with the first font of `fonts` that has all of its characters.
    ///
    /// When `style.wrap` is set lines wrap so that none is wider than the rectangle: after spaces (dropped at the
    /// wrap), between any two ideographs, kana or Hangul syllables (not before closing punctuation nor after
    /// opening), and, for a word wider than the line on its own, between two of its characters. Thai, which has no
    /// spaces between words, wraps only at its spaces or inside a word.
    ///
    /// Each line is aligned within the width and the block of lines within the height; a block taller or wider
    /// than the rectangle overflows it about the alignment point. Left alignment means the paragraph's start edge:
    /// a right-to-left paragraph of a left-aligned text goes to the right edge; centred and right alignments hold
    /// for both directions. Characters no font has take no room (the chain logs them once). Spaces produce no
    /// glyph. Clears `out` first; an empty chain or a font size that is not positive lays out nothing.
    static void Lay(const FontChain& fonts, std::string_view text, const TextStyle& style, Vec2 rectMin, Vec2 rectMax,
                    std::vector<LaidGlyph>& out);

    /// The code points of UTF-8 `text`; a byte that does not start or continue a well-formed sequence (overlong
    /// forms, surrogates and values past U+10FFFF included) gives U+FFFD. Clears `out` first.
    static void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);
};

/// Layouts kept per owner (a label), so that a text that stays as it is is shaped once and not every frame, and a
/// changed one once after each change.
class TextLayoutCache {
public:
    /// The layout of `text` for `owner` (see TextLayout::Lay), made again only when the text, the style, the
    /// rectangle or the chain (its revision) differ from the owner's previous call. Valid until the owner's next
    /// call or Sweep.
    const std::vector<LaidGlyph>& Get(const void* owner, const FontChain& fonts, std::string_view text,
                                      const TextStyle& style, Vec2 rectMin, Vec2 rectMax);
    /// Forgets the owners not asked for since the previous Sweep (labels destroyed or hidden).
    void Sweep();
    /// The layouts made since construction.
    uint64_t Layouts() const { return _layouts; }
    size_t Size() const { return _entries.size(); }

private:
    struct Entry {
        std::string text;
        TextStyle style;
        Vec2 rectMin, rectMax;
        uint64_t fonts = 0; ///< the chain's revision
        std::vector<LaidGlyph> glyphs;
        bool used = false;
    };
    std::unordered_map<const void*, Entry> _entries;
    uint64_t _layouts = 0;
};

} // namespace Engine
