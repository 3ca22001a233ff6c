#include "engine/render/TextLayout.h"

#include "engine/render/Font.h"
#include "engine/render/FontChain.h"

#include <algorithm>
#include <cmath>
#include <fribidi.h>
#include <hb.h>
#include <iterator>
#include <string>

namespace Engine {
namespace {

constexpr uint32_t REPLACEMENT = 0xFFFD;

/// One shaped glyph of a paragraph, in logical order, in units of font size.
struct Item {
    int glyph = 0;
    int font = 0;
    float advance = 0;
    Vec2 offset;
    uint8_t level = 0;         ///< bidirectional embedding level: odd is right to left
    bool space = false;        ///< a space a line may wrap at (and drops there)
    bool clusterStart = false; ///< the first glyph of its characters: a word too long for a line may break here
    bool breakBefore = false;  ///< a line may wrap here without a space (between ideographs)
};

struct Line {
    size_t begin = 0, end = 0; ///< items, trailing spaces excluded
    float width = 0;
    bool rightToLeft = false; ///< the direction of the line's paragraph
};

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

bool IsSpace(uint32_t cp) {
    return cp == ' ' || cp == 0x3000;
}

/// Scripts whose lines may break between any two characters.
bool IsCjk(uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0x2FFF) || (cp >= 0x3000 && cp <= 0x33FF) ||
           (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA960 && cp <= 0xA97F) ||
           (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

/// Closing punctuation, small kana and the prolonged sound mark, which never start a line.
bool NoBreakBefore(uint32_t cp) {
    static constexpr char32_t LIST[] =
        U"、。，．・：；？！ー）」』】〕〉》〙〗〟ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ々〻"
        U"゠〜）］｝，．：；！？｡｣､･ｰ)]},.:;!?%";
    return std::char_traits<char32_t>::find(LIST, std::size(LIST) - 1, static_cast<char32_t>(cp)) != nullptr;
}

/// Opening brackets, which never end a line.
bool NoBreakAfter(uint32_t cp) {
    static constexpr char32_t LIST[] = U"（「『【〔〈《〘〖〝［｛｢([{";
    return std::char_traits<char32_t>::find(LIST, std::size(LIST) - 1, static_cast<char32_t>(cp)) != nullptr;
}

/// Whether the paragraph may hold right-to-left text at all; most texts do not and skip the bidirectional pass.
bool MayHoldRightToLeft(const std::vector<uint32_t>& cps) {
    return std::any_of(cps.begin(), cps.end(), [](uint32_t cp) {
        return (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF) ||
               (cp >= 0x10800 && cp <= 0x10FFF) || (cp >= 0x1E800 && cp <= 0x1EFFF) || cp == 0x200F || cp == 0x202B ||
               cp == 0x202E || cp == 0x2067;
    });
}

/// Embedding levels of a paragraph's code points; returns whether the paragraph runs right to left.
bool ResolveLevels(const std::vector<uint32_t>& cps, std::vector<uint8_t>& levels) {
    levels.assign(cps.size(), 0);
    if (cps.empty() || !MayHoldRightToLeft(cps))
        return false;
    thread_local std::vector<FriBidiCharType> types;
    thread_local std::vector<FriBidiBracketType> brackets;
    thread_local std::vector<FriBidiLevel> resolved;
    const auto n = static_cast<FriBidiStrIndex>(cps.size());
    types.resize(cps.size());
    brackets.resize(cps.size());
    resolved.resize(cps.size());
    fribidi_get_bidi_types(cps.data(), n, types.data());
    fribidi_get_bracket_types(cps.data(), n, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, resolved.data()))
        return false;
    for (size_t i = 0; i < cps.size(); ++i)
        levels[i] = static_cast<uint8_t>(resolved[i]);
    return FRIBIDI_IS_RTL(direction);
}

/// The script of each code point, with common characters (spaces, digits, punctuation) and marks taking the
/// script of the text around them, so that they shape with their neighbours.
void ResolveScripts(const std::vector<uint32_t>& cps, std::vector<uint32_t>& scripts) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    scripts.resize(cps.size());
    uint32_t current = HB_SCRIPT_COMMON;
    size_t firstReal = cps.size();
    for (size_t i = 0; i < cps.size(); ++i) {
        const hb_script_t script = hb_unicode_script(unicode, cps[i]);
        if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN) {
            current = script;
            firstReal = std::min(firstReal, i);
        }
        scripts[i] = current;
    }
    for (size_t i = 0; i < firstReal && i < cps.size(); ++i)
        scripts[i] = firstReal < cps.size() ? scripts[firstReal] : static_cast<uint32_t>(HB_SCRIPT_COMMON);
}

/// Shapes one run of code points [begin, end) of one direction and script with the first font of the chain that
/// has all of them, or, when none has, character by character with the first font that has each (keeping the
/// font before while it has the next one); appends the glyphs in logical order.
void ShapeRun(const FontChain& fonts, const std::vector<uint32_t>& cps, size_t begin, size_t end, uint8_t level,
              uint32_t script, std::vector<Item>& items) {
    thread_local std::vector<Font::ShapedGlyph> shaped;
    const bool rightToLeft = (level & 1) != 0;
    size_t start = begin;
    while (start < end) {
        int font = fonts.FontFor(cps.data() + start, cps.data() + end);
        size_t stop = end;
        if (font < 0) {
            font = fonts.FontFor(cps.data() + start, cps.data() + start + 1);
            stop = start + 1;
            while (stop < end) {
                const bool sameFont = font >= 0 ? fonts.At(static_cast<size_t>(font)).HasGlyph(cps[stop])
                                                : fonts.FontFor(cps.data() + stop, cps.data() + stop + 1) < 0;
                if (!sameFont)
                    break;
                ++stop;
            }
        }
        const size_t index = font >= 0 ? static_cast<size_t>(font) : 0;
        shaped.clear();
        // The game's texts in Latin, Greek and Cyrillic were designed without optional ligatures ("fi" stays
        // two letters); other scripts take their fonts' defaults.
        const bool ligatures = script != HB_SCRIPT_LATIN && script != HB_SCRIPT_GREEK && script != HB_SCRIPT_CYRILLIC;
        fonts.At(index).Shape(cps, start, stop - start, rightToLeft, script, ligatures, shaped);
        if (rightToLeft)
            std::reverse(shaped.begin(), shaped.end());
        const float scale = fonts.Scale(index);
        uint32_t previousCluster = UINT32_MAX;
        for (const Font::ShapedGlyph& g : shaped) {
            const uint32_t cp = cps[g.cluster];
            const bool clusterStart = g.cluster != previousCluster;
            previousCluster = g.cluster;
            if (g.glyph == 0) {
                fonts.ReportMissing(cp);
                continue;
            }
            items.push_back({g.glyph, static_cast<int>(index), g.advance * scale, g.offset * scale, level, IsSpace(cp),
                             clusterStart, false});
            Item& item = items.back();
            if (clusterStart && g.cluster > 0 && !item.space) {
                const uint32_t before = cps[g.cluster - 1];
                item.breakBefore =
                    (IsCjk(cp) || IsCjk(before)) && !IsSpace(before) && !NoBreakBefore(cp) && !NoBreakAfter(before);
            }
        }
        start = stop;
    }
}

/// Shapes one paragraph into items in logical order; returns whether it runs right to left.
bool ShapeParagraph(const FontChain& fonts, const std::vector<uint32_t>& cps, std::vector<Item>& items) {
    thread_local std::vector<uint8_t> levels;
    thread_local std::vector<uint32_t> scripts;
    const bool rightToLeft = ResolveLevels(cps, levels);
    ResolveScripts(cps, scripts);
    size_t begin = 0;
    for (size_t i = 1; i <= cps.size(); ++i)
        if (i == cps.size() || levels[i] != levels[begin] || scripts[i] != scripts[begin]) {
            ShapeRun(fonts, cps, begin, i, levels[begin], scripts[begin], items);
            begin = i;
        }
    return rightToLeft;
}

float WidthOf(const std::vector<Item>& items, size_t begin, size_t end) {
    float width = 0;
    for (size_t i = begin; i < end; ++i)
        width += items[i].advance;
    return width;
}

/// Breaks the items of one paragraph [begin, end) into lines no wider than `maxWidth` (in units of font size;
/// not positive: no limit).
void BreakParagraph(const std::vector<Item>& items, size_t begin, size_t end, float maxWidth, bool rightToLeft,
                    std::vector<Line>& lines) {
    // Room for rounding, so that a text measured to fit its rectangle exactly stays on one line.
    const float limit = maxWidth > 0 ? maxWidth * (1 + 1e-5f) + 1e-5f : 0;
    size_t start = begin;
    while (true) {
        Line line{start, start, 0, rightToLeft};
        float pen = 0;
        size_t breakAt = end;  // where the line may end: after the last word that fitted
        size_t resumeAt = end; // where the next line then starts
        float breakWidth = 0;
        size_t i = start;
        for (; i < end; ++i) {
            const Item& item = items[i];
            if (item.space) {
                if (i > start && !items[i - 1].space) {
                    breakAt = i;
                    breakWidth = line.width;
                    resumeAt = i;
                    while (resumeAt < end && items[resumeAt].space)
                        ++resumeAt;
                }
                pen += item.advance;
                continue;
            }
            if (item.breakBefore && i > start) {
                breakAt = resumeAt = i;
                breakWidth = line.width;
            }
            const float right = pen + item.advance;
            if (limit > 0 && right > limit && line.end > line.begin) {
                if (breakAt != end) {
                    line.end = breakAt;
                    line.width = breakWidth;
                    i = resumeAt;
                } else {
                    // One word fills the line: it breaks before this character, never between a letter and its
                    // marks.
                    size_t cut = i;
                    while (cut > line.begin + 1 && !items[cut].clusterStart)
                        --cut;
                    if (cut < i) {
                        line.end = cut;
                        line.width = WidthOf(items, line.begin, cut);
                        i = cut;
                    }
                }
                break;
            }
            pen += item.advance;
            line.end = i + 1;
            line.width = right;
        }
        lines.push_back(line);
        if (i >= end)
            return;
        start = i;
    }
}

/// The items of a line in visual order, left to right: runs at each level from the highest to the lowest odd one
/// are reversed in turn.
void VisualOrder(const std::vector<Item>& items, const Line& line, std::vector<size_t>& order) {
    order.clear();
    uint8_t highest = 0, lowestOdd = UINT8_MAX;
    for (size_t i = line.begin; i < line.end; ++i) {
        order.push_back(i);
        highest = std::max(highest, items[i].level);
        if (items[i].level & 1)
            lowestOdd = std::min(lowestOdd, items[i].level);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level)
        for (size_t i = 0; i < order.size();) {
            if (items[order[i]].level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < order.size() && items[order[j]].level >= level)
                ++j;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                         order.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
}

/// The horizontal alignment factor of a line: left means the paragraph's start edge.
float HorizontalFactor(float factor, bool rightToLeft) {
    return rightToLeft && factor == 0 ? 1.0f : factor;
}

} // namespace

void TextLayout::DecodeUtf8(std::string_view text, std::vector<uint32_t>& out) {
    out.clear();
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int length = 0;
        uint32_t cp = 0;
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            cp = b & 0x1Fu;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            cp = b & 0x0Fu;
            if (b == 0xE0)
                low = 0xA0; // overlong below
            else if (b == 0xED)
                high = 0x9F; // surrogates above
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            cp = b & 0x07u;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F; // past U+10FFFF above
        } else {
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        size_t k = 1;
        for (; k < static_cast<size_t>(length); ++k) {
            if (i + k >= n)
                break;
            const unsigned char c = s[i + k];
            if (k == 1 ? (c < low || c > high) : !IsContinuation(c))
                break;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        if (k < static_cast<size_t>(length)) {
            // The well-formed start of a sequence cut short counts as one replacement.
            out.push_back(REPLACEMENT);
            i += k;
            continue;
        }
        out.push_back(cp);
        i += k;
    }
}

void TextLayout::Lay(const FontChain& fonts, std::string_view text, const TextStyle& style, Vec2 rectMin, Vec2 rectMax,
                     std::vector<LaidGlyph>& out) {
    out.clear();
    const float size = style.fontSize;
    if (!(size > 0) || !std::isfinite(size) || text.empty() || fonts.Empty())
        return;
    thread_local std::vector<uint32_t> codePoints;
    thread_local std::vector<uint32_t> paragraph;
    thread_local std::vector<Item> items;
    thread_local std::vector<Line> lines;
    thread_local std::vector<size_t> order;
    DecodeUtf8(text, codePoints);
    items.clear();
    lines.clear();

    const Vec2 box = rectMax - rectMin;
    const float maxWidth = style.wrap ? box.x / size : 0;
    paragraph.clear();
    for (size_t i = 0; i <= codePoints.size(); ++i) {
        const uint32_t cp = i < codePoints.size() ? codePoints[i] : '\n';
        // "\r\n" is one break; a lone "\r" breaks too.
        const bool lineBreak = cp == '\n' || (cp == '\r' && (i + 1 >= codePoints.size() || codePoints[i + 1] != '\n'));
        if (!lineBreak) {
            if (cp == '\t')
                paragraph.push_back(' ');
            else if (cp >= 0x20 && cp != 0x7F)
                paragraph.push_back(cp);
            continue;
        }
        const size_t begin = items.size();
        const bool rightToLeft = ShapeParagraph(fonts, paragraph, items);
        BreakParagraph(items, begin, items.size(), maxWidth, rightToLeft, lines);
        paragraph.clear();
    }

    const Vec2 align = AlignmentFactors(style.alignment);
    const float spacing = style.lineSpacing * size;
    const float blockHeight = size + static_cast<float>(lines.size() - 1) * spacing;
    const float top = rectMin.y + align.y * (box.y - blockHeight) + blockHeight;
    float baseline = top - fonts.At(0).Ascent() * size;
    for (const Line& line : lines) {
        float pen = rectMin.x + HorizontalFactor(align.x, line.rightToLeft) * (box.x - line.width * size);
        VisualOrder(items, line, order);
        for (const size_t i : order) {
            const Item& item = items[i];
            if (!item.space)
                out.push_back({item.glyph, Vec2{pen, baseline} + item.offset * size, item.font});
            pen += item.advance * size;
        }
        baseline -= spacing;
    }
}

const std::vector<LaidGlyph>& TextLayoutCache::Get(const void* owner, const FontChain& fonts, std::string_view text,
                                                   const TextStyle& style, Vec2 rectMin, Vec2 rectMax) {
    Entry& e = _entries[owner];
    e.used = true;
    if (e.fonts != fonts.Revision() || e.text != text || !(e.style == style) || e.rectMin != rectMin ||
        e.rectMax != rectMax) {
        e.fonts = fonts.Revision();
        e.text = text;
        e.style = style;
        e.rectMin = rectMin;
        e.rectMax = rectMax;
        TextLayout::Lay(fonts, e.text, style, rectMin, rectMax, e.glyphs);
        ++_layouts;
    }
    return e.glyphs;
}

void TextLayoutCache::Sweep() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (!it->second.used) {
            it = _entries.erase(it);
            continue;
        }
        it->second.used = false;
        ++it;
    }
}

} // namespace Engine
