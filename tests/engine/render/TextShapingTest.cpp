#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Font.h"
#include "engine/render/FontChain.h"
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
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

const std::string FONTS = std::string(HD_SOURCE_DIR) + "/content/Resources/Fonts/";

/// The game's font with the fallbacks its content lists, as the UI draws with them.
class TextShaping : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        font = Font::Load(FONTS + "DejaVuSans.ttf", error);
        ASSERT_TRUE(font) << error;
        std::string list;
        ASSERT_TRUE(Engine::ReadWholeFile(FONTS + "Fallbacks.json", list, error)) << error;
        std::vector<FontChain::Fallback> fallbacks;
        ASSERT_TRUE(FontChain::ParseFallbacks(list, "Fonts/Fallbacks", fallbacks, error)) << error;
        fonts = FontChain(font);
        fonts.AddFallbacks(fallbacks, "Fonts/Fallbacks");
        listed = fallbacks;
        ASSERT_EQ(fonts.Size(), 1 + fallbacks.size()) << "a fallback font is not installed (tools/bootstrap)";
    }
    static void TearDownTestSuite() {
        fonts = FontChain();
        font.reset();
    }

    static std::vector<LaidGlyph> Lay(const std::string& text, TextStyle style = {40, UiAlignment::UpperLeft, false},
                                      Vec2 size = {2000, 400}) {
        std::vector<LaidGlyph> out;
        TextLayout::Lay(fonts, text, style, {0, 0}, size, out);
        return out;
    }
    /// The index in the chain of the first font that has `codePoint`.
    static int FontOf(uint32_t codePoint) { return fonts.FontFor(&codePoint, &codePoint + 1); }
    /// The glyphs in their order on the line, left to right.
    static std::vector<LaidGlyph> LeftToRight(std::vector<LaidGlyph> glyphs) {
        std::stable_sort(glyphs.begin(), glyphs.end(),
                         [](const LaidGlyph& a, const LaidGlyph& b) { return a.pen.x < b.pen.x; });
        return glyphs;
    }
    static float PenOf(const std::vector<LaidGlyph>& glyphs, int font, uint32_t codePoint) {
        const int glyph = fonts.At(static_cast<size_t>(font)).GlyphFor(codePoint);
        for (const LaidGlyph& g : glyphs)
            if (g.font == font && g.glyph == glyph)
                return g.pen.x;
        ADD_FAILURE() << "no glyph for U+" << std::hex << codePoint;
        return 0;
    }

    static inline std::shared_ptr<Font> font;
    static inline FontChain fonts;
    static inline std::vector<FontChain::Fallback> listed;
    Engine::LogCapture log;
};

TEST_F(TextShaping, EveryScriptOfTheGameDrawsWithoutMissingGlyphs) {
    const int cjk = FontOf(0x4E2D), thai = FontOf(0x0E01);
    ASSERT_GT(cjk, 0);
    ASSERT_GT(thai, 0);
    const struct {
        const char* script;
        std::string text;
        int font; // that every glyph is drawn with
    } cases[] = {
        {"Vietnamese", "Chơi lại từ đầu, người chiến thắng", 0},
        {"Czech", "Hrát znovu: žluťoučký kůň úpěl ďábelské ódy", 0},
        {"Icelandic and Romanian", "Þú ert ævintýri · Știință și țară", 0},
        {"Greek", "Παίξτε ξανά", 0},
        {"Cyrillic", "Играть снова, Ёжик", 0},
        {"Arabic", "العب مرة أخرى", 0},
        {"Hebrew", "שחק שוב", 0},
        {"Japanese", "もう一度プレイする", cjk},
        {"Korean", "다시 플레이", cjk},
        {"Chinese, simplified", "再玩一次，开始游戏", cjk},
        {"Chinese, traditional", "重新開始遊戲", cjk},
        {"Thai", "เล่นอีกครั้ง", thai},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const auto glyphs = Lay(c.text);
        ASSERT_FALSE(glyphs.empty());
        for (const LaidGlyph& g : glyphs) {
            EXPECT_NE(g.glyph, 0);
            EXPECT_EQ(g.font, c.font);
        }
    }
    EXPECT_EQ(log.Count("no glyph"), 0);
}

TEST_F(TextShaping, ArabicIsJoinedAndRunsRightToLeft) {
    // beh, yeh, teh: an initial, a medial and a final form, read from the right.
    const auto glyphs = LeftToRight(Lay("بيت"));
    ASSERT_EQ(glyphs.size(), 3u);
    const Font& f = fonts.At(0);
    const int isolated[3] = {f.GlyphFor(0x062A), f.GlyphFor(0x064A), f.GlyphFor(0x0628)};
    const int joined[3] = {f.GlyphFor(0xFE96), f.GlyphFor(0xFEF4), f.GlyphFor(0xFE91)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(glyphs[i].glyph, isolated[i]) << i;
        EXPECT_EQ(glyphs[i].glyph, joined[i]) << i;
    }
    // Lam and alef join into one letter.
    EXPECT_EQ(Lay("لا").size(), 1u);
}

TEST_F(TextShaping, DigitsAndLatinWordsInsideArabicKeepTheirOrder) {
    // "level 12": the number stays 1 then 2, and sits on the left, at the end of the right-to-left line.
    const auto level = Lay("المستوى 12");
    const float one = PenOf(level, 0, '1'), two = PenOf(level, 0, '2');
    EXPECT_LT(one, two);
    for (const LaidGlyph& g : level)
        if (g.glyph != fonts.At(0).GlyphFor('1') && g.glyph != fonts.At(0).GlyphFor('2')) {
            EXPECT_GT(g.pen.x, two);
        }
    // "play Hourglass now": the Latin word reads left to right between the two Arabic words, which swap sides.
    const auto mixed = Lay("العب Dash الآن");
    const float d = PenOf(mixed, 0, 'D'), a = PenOf(mixed, 0, 'a'), s = PenOf(mixed, 0, 's'), h = PenOf(mixed, 0, 'h');
    EXPECT_LT(d, a);
    EXPECT_LT(a, s);
    EXPECT_LT(s, h);
    size_t leftOfD = 0, rightOfH = 0;
    for (const LaidGlyph& g : mixed) {
        leftOfD += g.pen.x < d;
        rightOfH += g.pen.x > h;
    }
    EXPECT_EQ(rightOfH, Lay("العب").size()) << "the first word read is on the right";
    EXPECT_EQ(leftOfD, Lay("الآن").size());
}

TEST_F(TextShaping, ARightToLeftParagraphStartsAtTheRightEdgeOfALeftAlignedText) {
    const auto glyphs = Lay("Play\nשחק", {40, UiAlignment::UpperLeft, false}, {400, 200});
    ASSERT_FALSE(glyphs.empty());
    const float top = glyphs[0].pen.y;
    float latinLeft = 1e9f, hebrewRight = -1e9f;
    for (const LaidGlyph& g : glyphs) {
        if (g.pen.y == top)
            latinLeft = std::min(latinLeft, g.pen.x);
        else
            hebrewRight = std::max(hebrewRight, g.pen.x + fonts.At(0).Advance(g.glyph) * 40);
    }
    EXPECT_NEAR(latinLeft, 0, 1e-3f);
    EXPECT_NEAR(hebrewRight, 400, 1e-2f);
    // Centred and right alignments are the same for both directions.
    for (const UiAlignment alignment : {UiAlignment::UpperCenter, UiAlignment::UpperRight}) {
        const auto hebrew = Lay("שחק", {40, alignment, false}, {400, 200});
        const auto latin = Lay("Play", {40, alignment, false}, {400, 200});
        float right = -1e9f, latinRight = -1e9f;
        for (const LaidGlyph& g : hebrew)
            right = std::max(right, g.pen.x + fonts.At(0).Advance(g.glyph) * 40);
        for (const LaidGlyph& g : latin)
            latinRight = std::max(latinRight, g.pen.x + fonts.At(0).Advance(g.glyph) * 40);
        EXPECT_EQ(right > 300, latinRight > 300) << static_cast<int>(alignment);
    }
}

TEST_F(TextShaping, EachRunTakesTheFirstFontThatHasAllOfItsCharacters) {
    const int cjk = FontOf(0x30B9);
    // "Stage 3" with the Latin in the game's font and the katakana in the CJK fallback, on one line at one size.
    const auto glyphs = Lay("Stage 3 ステージ");
    std::set<float> baselines;
    int latin = 0, japanese = 0;
    for (const LaidGlyph& g : glyphs) {
        latin += g.font == 0;
        japanese += g.font == cjk;
        baselines.insert(g.pen.y);
    }
    EXPECT_EQ(latin, 6);
    EXPECT_EQ(japanese, 4);
    EXPECT_EQ(baselines.size(), 1u);
    // Fallbacks are scaled to the game font's em: an ideograph is about one em wide.
    EXPECT_NEAR(fonts.At(static_cast<size_t>(cjk)).Advance(fonts.At(static_cast<size_t>(cjk)).GlyphFor(0x4E2D)) *
                    fonts.Scale(static_cast<size_t>(cjk)),
                fonts.At(0).EmSize(), 0.1f * fonts.At(0).EmSize());
    // A character no font has takes no room and is logged once.
    EXPECT_EQ(Lay("a\xF0\x9F\x9B\xB8"
                  "b")
                  .size(),
              2u);
    Lay("\xF0\x9F\x9B\xB8");
    EXPECT_EQ(log.Count("have no glyph for U+1F6F8"), 1);
}

TEST_F(TextShaping, IdeographsWrapBetweenAnyTwoButNotBeforeClosingPunctuation) {
    const std::string text = "再玩一次。再玩一次。再玩一次。";
    const TextStyle style{40, UiAlignment::UpperLeft, true};
    const float em = fonts.At(0).EmSize() * 40;
    // Room for four and a half ideographs: a line of four would leave "。" to start the next, so it takes three.
    const auto glyphs = Lay(text, style, {4.5f * em, 400});
    const int full = fonts.At(static_cast<size_t>(FontOf(0x3002))).GlyphFor(0x3002);
    std::map<float, std::vector<LaidGlyph>, std::greater<>> lines;
    for (const LaidGlyph& g : glyphs)
        lines[g.pen.y].push_back(g);
    ASSERT_GE(lines.size(), 4u);
    for (const auto& [baseline, line] : lines) {
        const auto ordered = LeftToRight(line);
        EXPECT_NE(ordered.front().glyph, full) << "a line starts with a full stop";
        EXPECT_LE(ordered.back().pen.x, 4.5f * em);
    }
}

TEST_F(TextShaping, WrappedLinesKeepTheirParagraphsOrderAndMarksStayOnTheirLetters) {
    // Three Arabic words, one per line: the first word read is on the top line, at the right edge.
    const std::string words[] = {"العب", "مرة", "أخرى"};
    const auto first = Lay(words[0]);
    float widest = 0;
    for (const std::string& word : words) {
        // Right to left, the word ends at the right edge of its rectangle.
        float left = 2000;
        for (const LaidGlyph& g : Lay(word))
            left = std::min(left, g.pen.x);
        widest = std::max(widest, 2000 - left);
    }
    const auto wrapped =
        Lay(words[0] + " " + words[1] + " " + words[2], {40, UiAlignment::UpperLeft, true}, {widest + 1, 400});
    std::map<float, std::vector<LaidGlyph>, std::greater<>> lines;
    for (const LaidGlyph& g : wrapped)
        lines[g.pen.y].push_back(g);
    ASSERT_EQ(lines.size(), 3u);
    const auto top = LeftToRight(lines.begin()->second);
    ASSERT_EQ(top.size(), first.size());
    for (size_t i = 0; i < top.size(); ++i)
        EXPECT_EQ(top[i].glyph, LeftToRight(first)[i].glyph);
    EXPECT_NEAR(top.back().pen.x + fonts.At(0).Advance(top.back().glyph) * 40, widest + 1, 0.01f);

    // A Thai word wider than its line breaks between letters, never inside one: sara am is drawn as a mark over
    // the letter before it and a sara aa after it, which must stay together.
    const int thai = FontOf(0x0E01);
    const Font& thaiFont = fonts.At(static_cast<size_t>(thai));
    const std::set<int> marks = {thaiFont.GlyphFor(0x0E48), thaiFont.GlyphFor(0x0E49), thaiFont.GlyphFor(0x0E32),
                                 thaiFont.GlyphFor(0x0E4D)};
    for (const float width : {40.0f, 50.0f, 60.0f, 70.0f}) {
        const auto thaiLines = Lay("ทำน้ำทำน้ำทำน้ำทำน้ำ", {40, UiAlignment::UpperLeft, true}, {width, 400});
        std::map<float, std::vector<LaidGlyph>, std::greater<>> byLine;
        for (const LaidGlyph& g : thaiLines)
            byLine[g.pen.y].push_back(g);
        EXPECT_GE(byLine.size(), 4u);
        for (const auto& [baseline, line] : byLine)
            EXPECT_FALSE(marks.count(LeftToRight(line).front().glyph)) << "a line starts with a mark, " << width;
    }
}

TEST_F(TextShaping, ALayoutIsKeptUntilItsTextStyleOrRectangleChanges) {
    Engine::TextLayoutCache cache;
    const TextStyle style{40, UiAlignment::MiddleCenter, true};
    const int label = 0, other = 0;
    for (int frame = 0; frame < 3; ++frame) {
        cache.Get(&label, fonts, "もう一度", style, {0, 0}, {300, 100});
        cache.Get(&other, fonts, "مرة أخرى", style, {0, 0}, {300, 100});
        cache.Sweep();
    }
    EXPECT_EQ(cache.Layouts(), 2u);
    const auto& changed = cache.Get(&label, fonts, "もう一度!", style, {0, 0}, {300, 100});
    EXPECT_EQ(changed.size(), 5u);
    cache.Get(&label, fonts, "もう一度!", style, {0, 0}, {300, 100});
    EXPECT_EQ(cache.Layouts(), 3u);
    cache.Get(&label, fonts, "もう一度!", style, {0, 0}, {200, 100});
    cache.Get(&label, fonts, "もう一度!", {30, UiAlignment::MiddleCenter, true}, {0, 0}, {200, 100});
    FontChain alone(font);
    cache.Get(&label, fonts, "もう一度!", {30, UiAlignment::MiddleCenter, true}, {0, 0}, {200, 100});
    cache.Get(&label, alone, "もう一度!", {30, UiAlignment::MiddleCenter, true}, {0, 0}, {200, 100});
    EXPECT_EQ(cache.Layouts(), 6u);
    // An owner not asked for in a frame is forgotten at its end.
    cache.Sweep();
    cache.Get(&label, alone, "もう一度!", {30, UiAlignment::MiddleCenter, true}, {0, 0}, {200, 100});
    cache.Sweep();
    EXPECT_EQ(cache.Size(), 1u);
}

TEST_F(TextShaping, AFallbackListIsReadAndAMissingFallbackIsLeftOut) {
    const struct {
        std::string json;
        const char* error; // nullptr: accepted
    } cases[] = {{R"({"fallbacks": []})", nullptr},
                 {"[", "not JSON"},
                 {R"({"fonts": []})", "/fallbacks must be a list"},
                 {R"({"fallbacks": [{"name": "CJK"}]})", "/fallbacks/0 must have"},
                 {R"({"fallbacks": [{"name": "CJK", "files": ["a.ttf", 3]}]})", "/fallbacks/0/files/1"}};
    for (const auto& c : cases) {
        std::vector<FontChain::Fallback> out;
        std::string error;
        EXPECT_EQ(FontChain::ParseFallbacks(c.json, "Fonts/Test", out, error), c.error == nullptr) << c.json;
        if (c.error) {
            EXPECT_NE(error.find(std::string("Fonts/Test: ") + c.error), std::string::npos) << error;
        }
    }

    // The first file that loads is taken; a fallback with none is logged and the rest of the chain goes on.
    const auto thai = std::find_if(listed.begin(), listed.end(),
                                   [](const auto& f) { return f.name.find("Thai") != std::string::npos; });
    ASSERT_NE(thai, listed.end());
    FontChain::Fallback tried{"Thai", {"/nonexistent/Thai.ttf", FONTS + "DejaVuSans-LICENSE.txt"}};
    tried.files.insert(tried.files.end(), thai->files.begin(), thai->files.end());
    FontChain chain(font);
    chain.AddFallbacks({{"Gone", {"/nonexistent/Gone.ttf"}}, tried}, "Fonts/Test");
    EXPECT_EQ(log.Count("'Gone' listed in 'Fonts/Test'"), 1);
    EXPECT_EQ(chain.Size(), 2u);
    std::vector<LaidGlyph> out;
    TextLayout::Lay(chain, "เล่น", {40}, {0, 0}, {400, 100}, out);
    EXPECT_EQ(out.size(), 4u);
    EXPECT_EQ(log.Count("no glyph"), 0);
}

} // namespace
