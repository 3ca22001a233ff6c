#include "engine/render/TextLayout.h"

#include "engine/render/Font.h"

#include <cmath>

namespace Engine {
namespace {

constexpr uint32_t REPLACEMENT = 0xFFFD;

struct Item {
    int glyph = 0; ///< 0 for a line break
    float advance = 0;
    bool space = false;
    bool lineBreak = false;
};

struct Line {
    size_t begin = 0, end = 0; ///< items, trailing spaces excluded
    float width = 0;
};

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

/// The pen advance from item `i` to item `i + 1` of a line, with kerning between two glyphs.
float Step(const Font& font, const std::vector<Item>& items, size_t i, size_t end) {
    float step = items[i].advance;
    if (i + 1 < end && items[i].glyph && items[i + 1].glyph)
        step += font.Kerning(items[i].glyph, items[i + 1].glyph);
    return step;
}

/// Breaks the items of one paragraph [begin, end) into lines no wider than `maxWidth` (in units of font size;
/// not positive: no limit).
void BreakParagraph(const Font& font, const std::vector<Item>& items, size_t begin, size_t end, float maxWidth,
                    std::vector<Line>& lines) {
    // Room for rounding, so that a text measured to fit its rectangle exactly stays on one line.
    const float limit = maxWidth > 0 ? maxWidth * (1 + 1e-5f) + 1e-5f : 0;
    size_t start = begin;
    while (true) {
        Line line{start, start, 0};
        float pen = 0;
        size_t breakAt = end; // after the last word that fitted: the first space following it
        float breakWidth = 0;
        size_t i = start;
        for (; i < end; ++i) {
            const Item& item = items[i];
            if (item.space) {
                if (i > start && !items[i - 1].space) {
                    breakAt = i;
                    breakWidth = line.width;
                }
                pen += Step(font, items, i, end);
                continue;
            }
            const float right = pen + item.advance;
            if (limit > 0 && right > limit && line.end > line.begin) {
                if (breakAt != end) {
                    line.end = breakAt;
                    line.width = breakWidth;
                    // The next line starts at the first word after the spaces of the break.
                    i = breakAt;
                    while (i < end && items[i].space)
                        ++i;
                }
                // Otherwise one word fills the line: it breaks before this glyph.
                break;
            }
            pen += Step(font, items, i, end);
            line.end = i + 1;
            line.width = right;
        }
        lines.push_back(line);
        if (i >= end)
            return;
        start = i;
    }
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

void TextLayout::Lay(const Font& font, std::string_view text, const TextStyle& style, Vec2 rectMin, Vec2 rectMax,
                     std::vector<LaidGlyph>& out) {
    out.clear();
    const float size = style.fontSize;
    if (!(size > 0) || !std::isfinite(size) || text.empty())
        return;
    thread_local std::vector<uint32_t> codePoints;
    thread_local std::vector<Item> items;
    thread_local std::vector<Line> lines;
    DecodeUtf8(text, codePoints);
    items.clear();
    lines.clear();
    for (size_t i = 0; i < codePoints.size(); ++i) {
        const uint32_t cp = codePoints[i];
        if (cp == '\n') {
            items.push_back({0, 0, false, true});
            continue;
        }
        if (cp == '\r') {
            // "\r\n" is one break; a lone "\r" breaks too.
            if (i + 1 >= codePoints.size() || codePoints[i + 1] != '\n')
                items.push_back({0, 0, false, true});
            continue;
        }
        if (cp < 0x20 && cp != '\t')
            continue;
        const bool space = cp == ' ' || cp == '\t';
        const int glyph = font.GlyphFor(space ? ' ' : cp);
        if (!glyph)
            continue;
        items.push_back({glyph, font.Advance(glyph), space, false});
    }

    const Vec2 box = rectMax - rectMin;
    const float maxWidth = style.wrap ? box.x / size : 0;
    size_t begin = 0;
    for (size_t i = 0; i <= items.size(); ++i)
        if (i == items.size() || items[i].lineBreak) {
            BreakParagraph(font, items, begin, i, maxWidth, lines);
            begin = i + 1;
        }

    const Vec2 align = AlignmentFactors(style.alignment);
    const float spacing = style.lineSpacing * size;
    const float blockHeight = size + static_cast<float>(lines.size() - 1) * spacing;
    const float top = rectMin.y + align.y * (box.y - blockHeight) + blockHeight;
    float baseline = top - font.Ascent() * size;
    for (const Line& line : lines) {
        float pen = rectMin.x + align.x * (box.x - line.width * size);
        for (size_t i = line.begin; i < line.end; ++i) {
            if (!items[i].space)
                out.push_back({items[i].glyph, {pen, baseline}});
            pen += Step(font, items, i, line.end) * size;
        }
        baseline -= spacing;
    }
}

} // namespace Engine
