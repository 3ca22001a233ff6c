#include "engine/render/TextLayout.h"

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/FontChain.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Engine::Font;
using Engine::FontChain;
using Engine::LaidGlyph;
using Engine::TextLayout;
using Engine::TextStyle;
using Engine::UiAlignment;
using Engine::Vec2;

const std::string FONT_FILE = std::string(HD_SOURCE_DIR) + "/content/Resources/Fonts/DejaVuSans.ttf";

class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        font = Font::Load(FONT_FILE, error);
        ASSERT_TRUE(font) << error;
        fonts = FontChain(font);
    }
    static void TearDownTestSuite() {
        fonts = FontChain();
        font.reset();
    }

    std::vector<LaidGlyph> Lay(const std::string& text, TextStyle style, Vec2 size = {400, 200}) {
        std::vector<LaidGlyph> out;
        TextLayout::Lay(fonts, text, style, {0, 0}, size, out);
        return out;
    }
    /// The distinct baselines, top first.
    static std::vector<float> Baselines(const std::vector<LaidGlyph>& glyphs) {
        std::set<float, std::greater<>> lines;
        for (const LaidGlyph& g : glyphs)
            lines.insert(g.pen.y);
        return {lines.begin(), lines.end()};
    }
    /// The right end of the line through `baseline`: the last pen plus its glyph's advance.
    static float LineRight(const std::vector<LaidGlyph>& glyphs, float baseline, float size) {
        float right = -1e9f;
        for (const LaidGlyph& g : glyphs)
            if (g.pen.y == baseline)
                right = std::max(right, g.pen.x + font->Advance(g.glyph) * size);
        return right;
    }

    static inline std::shared_ptr<Font> font;
    static inline FontChain fonts;
    Engine::LogCapture log;
};

TEST_F(TextLayoutTest, AlignmentPlacesTheLineInTheRectangle) {
    // "Ab" at size 40 in [0, 400] × [0, 200]: the line's left or right end, or its middle, on the rectangle's;
    // the block's top (the ascent) on the top, its bottom (the descent) on the bottom, or its middle on the middle.
    constexpr float SIZE = 40;
    const auto probe = Lay("Ab", {SIZE, UiAlignment::UpperLeft});
    const float width = LineRight(probe, probe[0].pen.y, SIZE);
    for (int a = 0; a < 9; ++a) {
        const auto alignment = static_cast<UiAlignment>(a);
        const auto glyphs = Lay("Ab", {SIZE, alignment});
        ASSERT_EQ(glyphs.size(), 2u);
        const float left = glyphs[0].pen.x, baseline = glyphs[0].pen.y;
        const float wantLeft = static_cast<float>(a % 3) * 0.5f * (400 - width);
        const float top = baseline + font->Ascent() * SIZE, bottom = baseline + font->Descent() * SIZE;
        const float wantTop = 200 - static_cast<float>(a / 3) * 0.5f * (200 - SIZE);
        EXPECT_NEAR(left, wantLeft, 1e-3f) << a;
        EXPECT_NEAR(top, wantTop, 1e-3f) << a;
        EXPECT_NEAR(top - bottom, SIZE, 1e-3f) << a;
    }
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndWrapAtTheWidth) {
    const TextStyle left{20, UiAlignment::UpperLeft, true, 1.5f};
    // Blank lines keep their room: baselines 1 and 2 line spacings apart.
    const auto breaks = Baselines(Lay("a\nb\n\nc", left));
    ASSERT_EQ(breaks.size(), 3u);
    EXPECT_NEAR(breaks[0] - breaks[1], 30, 1e-3f);
    EXPECT_NEAR(breaks[1] - breaks[2], 60, 1e-3f);

    // A rectangle as wide as "one two" keeps it on the first line and wraps "three", dropping the space.
    const auto measured = Lay("one two", {20, UiAlignment::UpperLeft, false});
    const float fits = LineRight(measured, measured[0].pen.y, 20);
    const auto wrapped = Lay("one two three", left, {fits, 200});
    const auto lines = Baselines(wrapped);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(wrapped.size(), 11u);
    EXPECT_EQ(wrapped[6].pen.x, 0.0f) << "'three' starts its line";
    for (const float line : lines)
        EXPECT_LE(LineRight(wrapped, line, 20), fits + 1e-3f);
    EXPECT_EQ(Baselines(Lay("one two three", {20, UiAlignment::UpperLeft, false}, {fits, 200})).size(), 1u)
        << "without wrapping the line overflows";

    // A word wider than the rectangle breaks inside itself; every line still fits.
    const auto word = Lay("abcdefghijkl", left, {50, 200});
    EXPECT_EQ(word.size(), 12u);
    EXPECT_GE(Baselines(word).size(), 3u);
    for (const float line : Baselines(word))
        EXPECT_LE(LineRight(word, line, 20), 50 + 1e-3f);
}

TEST_F(TextLayoutTest, LatinPensAreTheFontsAdvancesAndKerningLetterByLetter) {
    // Shaping must not change how the game's Latin, Greek and Cyrillic labels look: one glyph per letter (no "fi"
    // ligature), each pen where the font's advances and kerning put it.
    for (const std::string text : {"Hourglass Dash: AVATAR Wolf, Tyre. To Vä 1234", "office fluffy ffi flag",
                                   "Te Yo LT P. V. W.", "Γειά σου, Привет"}) {
        SCOPED_TRACE(text);
        constexpr float SIZE = 40;
        const auto glyphs = Lay(text, {SIZE, UiAlignment::UpperLeft, false}, {4000, 200});
        std::vector<uint32_t> codePoints;
        TextLayout::DecodeUtf8(text, codePoints);
        float pen = 0;
        size_t next = 0;
        for (size_t i = 0; i < codePoints.size(); ++i) {
            const int glyph = font->GlyphFor(codePoints[i]);
            if (codePoints[i] != ' ') {
                ASSERT_LT(next, glyphs.size());
                EXPECT_EQ(glyphs[next].glyph, glyph) << i;
                EXPECT_NEAR(glyphs[next].pen.x, pen, 1e-3f) << i;
                ++next;
            }
            pen += font->Advance(glyph) * SIZE;
            if (i + 1 < codePoints.size())
                pen += font->Kerning(glyph, font->GlyphFor(codePoints[i + 1])) * SIZE;
        }
        EXPECT_EQ(next, glyphs.size());
    }
}

TEST_F(TextLayoutTest, Utf8DecodesAndBadBytesBecomeReplacements) {
    const struct {
        std::string text;
        std::vector<uint32_t> codePoints;
    } cases[] = {{"Aé", {'A', 0xE9}},
                 {"Жλ€", {0x416, 0x3BB, 0x20AC}},
                 {"\xF0\x9F\x98\x80", {0x1F600}},
                 {"\xC0\xAF", {0xFFFD, 0xFFFD}},                         // an overlong form
                 {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},             // a surrogate
                 {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}}, // past U+10FFFF
                 {"a\xE2\x82", {'a', 0xFFFD}}};                          // cut short
    std::vector<uint32_t> out;
    for (const auto& c : cases) {
        TextLayout::DecodeUtf8(c.text, out);
        EXPECT_EQ(out, c.codePoints) << c.text;
    }
}

TEST_F(TextLayoutTest, LatinCyrillicAndGreekHaveGlyphsOthersAreLeftOutAndLoggedOnce) {
    const TextStyle style{20, UiAlignment::MiddleCenter, false};
    EXPECT_EQ(Lay("Çà ßø Привет Ёж Γειά σου", style).size(), 19u);
    EXPECT_EQ(log.Count("has no glyph"), 0);

    const auto glyphs = Lay("中a中", style);
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].glyph, font->GlyphFor('a'));
    Lay("中", style);
    EXPECT_EQ(log.Count("has no glyph for U+4E2D"), 1);
}

TEST_F(TextLayoutTest, AFileThatIsNoFontIsRefused) {
    const struct {
        std::string file;
        const char* error;
    } cases[] = {{FONT_FILE + ".missing", ".missing"},
                 {std::string(HD_SOURCE_DIR) + "/CMakeLists.txt", "not a TrueType"}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Font::Load(c.file, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(Font::FromBytes(std::string("\0\1\0\0", 4) + std::string(60, '\0'), "Fonts/Broken", error));
    EXPECT_NE(error.find("Fonts/Broken"), std::string::npos) << error;
}

} // namespace
