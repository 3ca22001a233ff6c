/*
 * Draws small UI trees through the renderer and checks the pixels, hit tests, log lines and draw
 * counters that result. The fixture sets up a screen canvas with one unit per pixel; its helpers
 * add rectangles and images to it, a test changes components and calls Draw, and the pixels are
 * then read back through At and CountNear. Those readers see the last frame drawn, so a Draw must
 * come between a change and its check. Canvas offsets count y upwards from the parent's centre,
 * while pixel rows count downwards from the top. Resizing must go through Resize, which keeps the
 * surface and the UI's screen at one size.
 */
#include "RenderFixture.h"
#include "engine/core/Services.h"
#include "engine/input/GestureService.h"
#include "engine/platform/Resources.h"
#include "engine/platform/Sprite.h"
#include "engine/render/Font.h"
#include "engine/render/ImageWriter.h"
#include "engine/render/UiAtlas.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace Engine;
using RenderTest::Near;
using RenderTest::Rgba;

namespace {

// Built from the source directory, so the tests find the font whatever folder they are run from.
const std::string FONT_FILE = std::string(HD_SOURCE_DIR) + "/content/Resources/Fonts/DejaVuSans.ttf";

/// A screen canvas whose canvas units are the pixels of the test surface, over a black screen with no camera.
class UiRendering : public RenderTest::RenderFixture {
protected:
    static void SetUpTestSuite() {
        // This static method hides the fixture's own of the same name, so that one runs only
        // because it is called here.
        RenderFixture::SetUpTestSuite();
        std::string error;
        font = Font::Load(FONT_FILE, error);
        ASSERT_TRUE(font) << error;
    }
    static void TearDownTestSuite() {
        // Released before the base class tears down, the reverse of the order of SetUpTestSuite.
        font.reset();
        RenderFixture::TearDownTestSuite();
    }

    void SetUp() override {
        RenderFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so this one must stop too
        // before it uses the scene and the renderer.
        if (IsSkipped())
            return;
        ui = &scene.System<UiSystem>();
        // The screen size equals the canvas's reference resolution, which makes one canvas unit
        // one pixel. The expected coordinates in the tests rest on this.
        ui->SetScreenSize({WIDTH, HEIGHT});
        SceneObject* c = scene.CreateObject("Canvas");
        c->AddComponent<Canvas>()->referenceResolution = {WIDTH, HEIGHT};
        canvas = c;
        // The tests start with this one font. Those that want the font and its fallbacks from the
        // resource folders set it to null first.
        renderer->Ui().SetFont(font);
    }

    /// A rectangle of `size` canvas units with its centre `offset` from its parent's centre (y up).
    SceneObject* Rect(SceneObject* parent, Vec2 size, Vec2 offset = {}) {
        SceneObject* o = scene.CreateObject("Rect", parent);
        auto* r = o->AddComponent<UiRect>();
        r->SetSizeToAnchors(size);
        r->SetAnchoredPosition(offset);
        return o;
    }
    Image& AddImage(SceneObject* parent, Vec2 size, Color color, Vec2 offset = {}) {
        auto* image = Rect(parent, size, offset)->AddComponent<Image>();
        image->color = color;
        return *image;
    }

    /// Resizes the surface and the UI's screen together, as the application does.
    void Resize(int width, int height) {
        // The canvas keeps its reference resolution, so a larger screen enlarges what is on it. A
        // test that wants units to stay pixels must change the reference resolution as well.
        context->Resize(width, height);
        ui->SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
    }
    Rgba At(int x, int y) const {
        // Four bytes a pixel, row after row from the top. On a surface 72 wide, pixel (36, 78)
        // starts at (78 × 72 + 36) × 4 = 22608. The width is the current surface's, so this holds
        // after Resize; the coordinates are not checked, and the caller must keep them inside the
        // surface.
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(context->Width()) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    /// Pixels of the rectangle [x0, x1) × [y0, y1) within 3 of `color` in each channel (as Near, without its
    /// messages).
    int CountNear(int x0, int y0, int x1, int y1, Color color) const {
        // Adding a half rounds to the nearest step: 0.45 × 255 = 114.75 becomes 115, where a plain
        // cast would give 114.
        const int want[3] = {static_cast<int>(color.r * 255 + 0.5f), static_cast<int>(color.g * 255 + 0.5f),
                             static_cast<int>(color.b * 255 + 0.5f)};
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgba p = At(x, y);
                // The comparison counts as 0 or 1. Alpha is left out, so only the visible colour
                // decides.
                n += std::abs(p.r - want[0]) <= 3 && std::abs(p.g - want[1]) <= 3 && std::abs(p.b - want[2]) <= 3;
            }
        return n;
    }

    // `rgba` must hold width × height × 4 bytes, top row first; the size is not checked here. The
    // vector is taken by value and moved in, so a caller can give its buffer up without a copy.
    static std::shared_ptr<Texture> MakeTexture(int width, int height, std::vector<uint8_t> rgba) {
        auto t = std::make_shared<Texture>();
        t->width = width;
        t->height = height;
        t->pixels = std::move(rgba);
        return t;
    }

    static inline std::shared_ptr<Font> font;
    UiSystem* ui = nullptr;
    SceneObject* canvas = nullptr;
};

TEST_F(UiRendering, AnImageCoversExactlyItsRectangleAtTwoScreenSizes) {
    const Color green{0.2f, 0.8f, 0.4f, 1};
    AddImage(canvas, {30, 40}, green);
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        // At scale 2 the image must cover [42, 102) × [116, 196), twice its [21, 51) × [58, 98) at
        // scale 1.
        Resize(WIDTH * scale, HEIGHT * scale);
        Draw();
        // 30 × 40 canvas units about the centre (36, 78) of the reference screen, scaled with the screen.
        const int x0 = 21 * scale, x1 = 51 * scale, y0 = 58 * scale, y1 = 98 * scale;
        // The right and bottom edges are exclusive, so the last covered pixel is x1 - 1, y1 - 1:
        // (50, 97) at scale 1.
        for (const auto& [x, y] :
             {std::pair{x0, y0}, {x1 - 1, y0}, {x0, y1 - 1}, {x1 - 1, y1 - 1}, {36 * scale, 78 * scale}})
            EXPECT_TRUE(Near(At(x, y), green)) << x << ", " << y;
        // The nearest pixels outside each edge. One that is not black means the image is drawn a
        // pixel too wide, too high or out of place.
        for (const auto& [x, y] : {std::pair{x0 - 1, y0}, {x1, y0}, {x0, y0 - 1}, {x0, y1}, {x1, y1}})
            EXPECT_TRUE(Near(At(x, y), Color::Black())) << x << ", " << y;
    }
}

TEST_F(UiRendering, AHalfFilledImageDrawsOnlyItsFilledHalf) {
    const struct {
        Image::FillMethod method;
        // Half of 30 across is 15 columns, so 21 to 35 are filled and 36 is the first empty one.
        // Half of 40 up is 20 rows from the bottom, so 97 to 78 are filled and 77 is the first
        // empty one.
        Vec2 filled, empty; // pixels inside the filled and the empty half of the rectangle [21, 51) × [58, 98)
    } cases[] = {{Image::FillMethod::Horizontal, {35, 60}, {36, 60}},
                 {Image::FillMethod::Vertical, {22, 78}, {22, 77}}};
    Image& image = AddImage(canvas, {30, 40}, Color::White());
    image.kind = Image::Kind::Filled;
    image.SetFillAmount(0.5f);
    for (const auto& c : cases) {
        image.fillMethod = c.method;
        Draw();
        const int fx = static_cast<int>(c.filled.x), fy = static_cast<int>(c.filled.y);
        EXPECT_TRUE(Near(At(fx, fy), Color::White())) << static_cast<int>(c.method);
        EXPECT_TRUE(Near(At(static_cast<int>(c.empty.x), static_cast<int>(c.empty.y)), Color::Black()))
            << static_cast<int>(c.method);
        // This corner lies in the filled half for both methods, so one check shows where either
        // fill begins.
        EXPECT_TRUE(Near(At(21, 97), Color::White())) << "the fill starts at the lower left";
    }
}

TEST_F(UiRendering, ANonInteractableButtonIsDrawnGreyed) {
    Image& image = AddImage(canvas, {30, 40}, Color::White());
    auto* button = image.Owner()->AddComponent<Button>();
    const struct {
        bool interactable;
        // The greyed value is 0.6 × 0.75 = 0.45, about 115 of 255 in each channel. Black behind it
        // adds nothing to the sum.
        Color seen; // over black
    } cases[] = {{true, Color::White()}, {false, Color(0.6f * 0.75f, 0.6f * 0.75f, 0.6f * 0.75f)}};
    for (const auto& c : cases) {
        button->interactable = c.interactable;
        Draw();
        EXPECT_TRUE(Near(At(36, 78), c.seen)) << "interactable " << c.interactable;
    }
}

TEST_F(UiRendering, ATextDrawsInItsColourInsideItsRectangleOnly) {
    const Color gold{1, 0.8f, 0, 1};
    auto* text = Rect(canvas, {60, 40})->AddComponent<Text>();
    text->color = gold;
    text->fontSize = 30;
    // The second label is Cyrillic and Greek, so the font has to supply more than Latin letters;
    // the log check at the end catches a missing glyph.
    for (const char* label : {"HE", "ЖΩ"}) {
        SCOPED_TRACE(label);
        text->text = label;
        Draw();
        // The rectangle is [6, 66) × [58, 98).
        EXPECT_GT(CountNear(6, 58, 66, 98, gold), 20);
        // The four bands around the rectangle must be black in every pixel: 72 × 58 above, as many
        // below, and 6 columns by 40 rows on either side.
        EXPECT_EQ(CountNear(0, 0, WIDTH, 58, Color::Black()), WIDTH * 58);
        EXPECT_EQ(CountNear(0, 98, WIDTH, HEIGHT, Color::Black()), WIDTH * (HEIGHT - 98));
        EXPECT_EQ(CountNear(0, 58, 6, 98, Color::Black()) + CountNear(66, 58, WIDTH, 98, Color::Black()),
                  (WIDTH - 60) * 40);
    }
    EXPECT_EQ(log.Count("has no glyph"), 0);
}

TEST_F(UiRendering, TextAlignmentMovesTheInkWithinTheRectangle) {
    auto* text = Rect(canvas, {60, 100})->AddComponent<Text>();
    text->text = "I";
    text->fontSize = 40;
    text->color = Color::White();
    // The rectangle is [6, 66) × [28, 128); the letter's stem is about 3 pixels wide and 25 high.
    const struct {
        UiAlignment alignment;
        // Each box is wider and higher than the letter, to leave room for its side bearings and
        // the line's ascent and descent, yet the three boxes do not overlap, so ink in the wrong
        // place cannot pass.
        int x0, y0, x1, y1; // where the ink must be
    } cases[] = {{UiAlignment::UpperLeft, 6, 28, 20, 64},
                 {UiAlignment::MiddleCenter, 28, 60, 44, 94},
                 {UiAlignment::LowerRight, 52, 90, 66, 128}};
    for (const auto& c : cases) {
        text->alignment = c.alignment;
        Draw();
        const int inside = CountNear(c.x0, c.y0, c.x1, c.y1, Color::White());
        EXPECT_GT(inside, 25) << static_cast<int>(c.alignment);
        // The count over the whole screen equals the count in the box only when no white pixel
        // lies outside it.
        EXPECT_EQ(CountNear(0, 0, WIDTH, HEIGHT, Color::White()), inside) << static_cast<int>(c.alignment);
    }
}

TEST_F(UiRendering, SpritesAndRawImagesMapTheirTexelsOntoTheRectangle) {
    // Red, green / blue, white quadrants, drawn over the 40 × 40 rectangle [16, 56) × [58, 98). The pixels looked
    // at lie 5 pixels inside its corners, where filtering cannot mix two quadrants.
    const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    auto quadrants = [&](int size, int left) { // a size × size pattern on the right of `left` black columns
        std::vector<uint8_t> rgba(static_cast<size_t>((left + size) * size * 4), 0);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < left + size; ++x) {
                uint8_t* p = &rgba[static_cast<size_t>((y * (left + size) + x) * 4)];
                // The columns left of the pattern stay opaque black. A sprite or raw image that
                // reads the wrong part of the sheet therefore shows black instead of letting the
                // background through.
                p[3] = 255;
                if (x >= left)
                    std::copy_n(colours[(y >= size / 2) * 2 + (x - left >= size / 2)], 4, p);
            }
        return MakeTexture(left + size, size, rgba);
    };
    auto small = quadrants(2, 0);
    auto sheet = quadrants(4, 4);   // the pattern as the right half of a sheet
    auto large = quadrants(600, 0); // too large for the atlas: drawn from a texture of its own

    SceneObject* rect = Rect(canvas, {40, 40});
    auto* image = rect->AddComponent<Image>();
    auto sprite = std::make_shared<Sprite>();
    image->sprite = sprite;
    const struct {
        const char* name;
        std::shared_ptr<Texture> texture;
        int x, width; // the sprite's rectangle across; 0 wide: the whole texture
        bool raw;
    } cases[] = {{"sprite", small, 0, 0, false},
                 {"sprite of a sheet", sheet, 4, 4, false},
                 {"large sprite", large, 0, 0, false},
                 {"raw image", sheet, 0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->texture = c.texture;
        sprite->x = c.x;
        sprite->y = 0;
        // Zero width goes with zero height and selects the whole texture. For the sheet, x 4 and a
        // side of 4 pick the right half of its 8 × 4 texels.
        sprite->width = c.width;
        sprite->height = c.width;
        // Both components sit on the same object, so the image is switched off for the raw case.
        // The raw image is never switched off again, which is why its case stands last in the
        // table.
        image->SetEnabled(!c.raw);
        if (c.raw) {
            auto* raw =
                rect->GetComponent<RawImage>() ? rect->GetComponent<RawImage>() : rect->AddComponent<RawImage>();
            raw->texture = c.texture;
            // Position and size as fractions of the texture: from 0.5 across, 0.5 wide, which is
            // texels 4 to 7 of the 8.
            raw->uvRect = {0.5f, 0, 0.5f, 1};
        }
        Draw();
        EXPECT_TRUE(Near(At(21, 63), Color(1, 0, 0)));
        EXPECT_TRUE(Near(At(50, 63), Color(0, 1, 0)));
        EXPECT_TRUE(Near(At(21, 92), Color(0, 0, 1)));
        EXPECT_TRUE(Near(At(50, 92), Color::White()));
        // The rectangle starts at column 16, so this pixel is the first one to its left.
        EXPECT_TRUE(Near(At(15, 63), Color::Black()));
    }
}

TEST_F(UiRendering, AScreenOfSpritesAndLabelsTakesOneDrawCall) {
    auto a = std::make_shared<Sprite>(), b = std::make_shared<Sprite>();
    a->texture = MakeTexture(2, 2, std::vector<uint8_t>(16, 200));
    b->texture = MakeTexture(4, 4, std::vector<uint8_t>(64, 100));
    for (int i = 0; i < 12; ++i) {
        // Two columns at -17 and 17 and six rows from -50 to 50. For i = 3 the offset is (17,
        // -30).
        Image& button = AddImage(canvas, {30, 10}, Color::White(),
                                 {static_cast<float>(i % 2 * 34 - 17), static_cast<float>(i / 2 * 20 - 50)});
        // Buttons 0, 3, 6 and 9 take `b`, the others `a`, so neighbours in the drawing order
        // change texture and one call is possible only if the sprites share one.
        button.sprite = i % 3 ? a : b;
        auto* label = Rect(button.Owner(), {30, 10})->AddComponent<Text>();
        label->text = "Play " + std::to_string(i);
        label->fontSize = 8;
        AddImage(button.Owner(), {4, 4}, Color(1, 0, 0, 1)); // a plain badge
    }
    Draw();
    // Twelve buttons with a sprite, a label and a badge each make 36 items. Checking them first
    // shows that the single draw call is not the result of items left out.
    EXPECT_EQ(renderer->Ui().LastStats().items, 36);
    EXPECT_EQ(renderer->Stats().drawCalls, 1);

    // A texture of its own in the middle of the screen splits the run in three.
    auto* raw = Rect(canvas->Children()[5], {4, 4})->AddComponent<RawImage>();
    // The three calls are the items before the raw image, the raw image itself and the items after
    // it. Items may not be moved across it to merge the two runs, as that would change what covers
    // what.
    raw->texture = MakeTexture(1, 1, {0, 0, 255, 255});
    Draw();
    EXPECT_EQ(renderer->Stats().drawCalls, 3);
}

TEST_F(UiRendering, SpritesBeyondTheAtlasStillDrawFromTheirOwnTextures) {
    // Ten sprites of the largest size the atlas keeps: it grows once, then the rest draw on their own, frame after
    // frame, each in its own colour.
    constexpr int SIDE = UiAtlas::MAX_SPRITE;
    std::vector<Color> colours;
    for (int i = 0; i < 10; ++i) {
        // Red rises and green falls with i, from (0, 1, 0.6) to (1, 0, 0.6), so a sprite drawn
        // from another's texture shows the wrong colour.
        const Color c{static_cast<float>(i) / 9, 1 - static_cast<float>(i) / 9, 0.6f, 1};
        std::vector<uint8_t> rgba(static_cast<size_t>(SIDE * SIDE) * 4);
        for (size_t p = 0; p < rgba.size(); p += 4) {
            rgba[p] = static_cast<uint8_t>(c.r * 255 + 0.5f);
            rgba[p + 1] = static_cast<uint8_t>(c.g * 255 + 0.5f);
            rgba[p + 2] = static_cast<uint8_t>(c.b * 255 + 0.5f);
            rgba[p + 3] = 255;
        }
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = MakeTexture(SIDE, SIDE, std::move(rgba));
        AddImage(canvas, {12, 12}, Color::White(),
                 {static_cast<float>(i % 2 * 30 - 15), static_cast<float>(i / 2 * 28 - 56)})
            .sprite = sprite;
        colours.push_back(c);
    }
    // The second frame shows that sprites left out of the atlas go on drawing after the frame that
    // first met them.
    for (int frame = 0; frame < 2; ++frame) {
        Draw();
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(Near(At(36 + i % 2 * 30 - 15, 78 - (i / 2 * 28 - 56)), colours[static_cast<size_t>(i)]))
                << "image " << i << ", frame " << frame;
    }
    // One line for both frames, however many sprites did not fit.
    EXPECT_EQ(log.Count("UI atlas"), 1);
}

TEST_F(UiRendering, AWorldCanvasIsHiddenByWhatStandsInFrontOfIt) {
    // The camera looks along +z from z = -5. The board at z = -1 is therefore nearer than the
    // cube's centre, and at z = 1 it is behind it.
    AddCamera({0, 0, -5}, {0, 0, 0});
    AddShape(MeshShape::Box, {0, 0, 0}, {1, 1, 1}, MakeMaterial(Color(1, 0, 0, 1)));
    SceneObject* board = scene.CreateObject("Board");
    board->AddComponent<Canvas>()->space = Canvas::Space::World;
    // On a world canvas this size is in world units, unlike the pixel sizes of the screen canvas.
    board->AddComponent<UiRect>()->SetSizeToAnchors({3, 3});
    auto* fill = scene.CreateObject("Fill", board)->AddComponent<UiRect>();
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({1, 1});
    // With the anchors on opposite corners of the parent, a size of zero relative to them makes
    // the fill cover the whole board.
    fill->SetSizeToAnchors({0, 0});
    fill->Owner()->AddComponent<Image>()->color = Color(0, 0, 1, 1);

    const Color blue{0, 0, 1};
    const struct {
        float z;
        Color centre;
    } cases[] = {{-1, blue}, {1, Color(1, 0, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        board->SetPosition({0, 0, c.z});
        Draw();
        EXPECT_TRUE(Near(At(WIDTH / 2, HEIGHT / 2), c.centre));
        // Beside the cube the board shows either way.
        EXPECT_TRUE(Near(At(WIDTH / 2 + 22, HEIGHT / 2), blue));
        EXPECT_TRUE(Near(At(WIDTH / 2, 5), Color::Black()));
        // The renderer's camera projects the board for pointer events.
        const auto hit = ui->Raycast({WIDTH / 2.0f + 22, HEIGHT / 2.0f});
        ASSERT_TRUE(hit);
        // The board itself has no image, so the object hit is the fill that covers it.
        EXPECT_EQ(hit->object, fill->Owner());
    }
    // The same point near the top was black in the picture, so drawing and hit testing agree on
    // where the board ends.
    EXPECT_FALSE(ui->Raycast({WIDTH / 2.0f, 5}));
}

TEST_F(UiRendering, TouchMarkersShowWherePointersAreDownWhileSwitchedOn) {
    auto& gestures = scene.System<GestureService>();
    // No release follows, so the pointer is still down for the second Draw and the marker can
    // vanish only because of the switch.
    gestures.HandlePointer({PointerEvent::Phase::Down, 1, {20, 30}}, {});
    Draw();
    EXPECT_GT(At(20, 30).r, 100);
    // Twenty pixels below the touch must stay black, which limits the marker's size.
    EXPECT_TRUE(Near(At(20, 50), Color::Black()));
    gestures.SetShowTouches(false);
    Draw();
    EXPECT_TRUE(Near(At(20, 30), Color::Black()));
}

TEST_F(UiRendering, TheFontComesFromTheResourceFolders) {
    auto* text = Rect(canvas, {60, 40})->AddComponent<Text>();
    text->text = "HE";
    text->color = Color::White();
    text->fontSize = 30;
    // Without a font of its own the renderer loads one through the AssetSource service at the next
    // Draw.
    renderer->Ui().SetFont(nullptr);
    {
        // Declared before the service that points to it, so it is destroyed after the service has
        // let go of it.
        Resources resources(std::string(HD_SOURCE_DIR) + "/content/Resources");
        ScopedService<AssetSource> source(&resources);
        Draw();
        ASSERT_TRUE(renderer->Ui().CurrentFont());
        EXPECT_EQ(renderer->Ui().CurrentFont()->Path(), UiRenderer::FONT_PATH);
        // The same rectangle and threshold as the text drawn with the fixture's font.
        EXPECT_GT(CountNear(6, 58, 66, 98, Color::White()), 20);
        // The fallbacks listed beside it, every one installed.
        EXPECT_EQ(renderer->Ui().Fonts().Size(), 6u);
        EXPECT_EQ(log.Count("fallback"), 0);
    }
    // Dropped once more, since the font just loaded would otherwise still draw the label and the
    // case without a source would not be reached.
    renderer->Ui().SetFont(nullptr);
    ScopedService<AssetSource> none(nullptr);
    Draw();
    Draw();
    EXPECT_EQ(CountNear(0, 0, WIDTH, HEIGHT, Color::Black()), WIDTH * HEIGHT);
    // Two frames were drawn without a font, so a count of one shows the message is not repeated
    // each frame.
    EXPECT_EQ(log.Count("there is no font"), 1);
}

TEST_F(UiRendering, AStaticLabelIsLaidOutOnceAndAgainOnceAfterEachChange) {
    auto* text = Rect(canvas, {60, 40})->AddComponent<Text>();
    text->text = "Play";
    const struct {
        const char* text; // nullptr: unchanged
        // Layouts made in that frame alone, not a running total: 1 on the first frame and on each
        // frame whose text changed, 0 on the rest.
        int layouts;
    } frames[] = {{nullptr, 1}, {nullptr, 0}, {nullptr, 0}, {"العب", 1}, {nullptr, 0}, {"プレイ", 1}, {nullptr, 0}};
    for (const auto& f : frames) {
        if (f.text)
            text->text = f.text;
        Draw();
        EXPECT_EQ(renderer->Ui().LastStats().textLayouts, f.layouts) << (f.text ? f.text : "unchanged");
    }
}

/// One label per script the game ships, drawn with the game's font and fallbacks into a picture to look at.
TEST_F(UiRendering, EveryScriptDrawsIntoAPicture) {
    // Thirteen rows of 72 below a margin of 10 end at 946, inside the height of 960. A fifteenth
    // of a row is all that is left over, so another label needs a larger H.
    constexpr int W = 640, H = 960, ROW = 72;
    Resize(W, H);
    // Changed along with the surface to keep one canvas unit to a pixel; otherwise the labels
    // would be scaled up from the small reference screen.
    canvas->GetComponent<Canvas>()->referenceResolution = {W, H};
    // The fixture's font comes without fallbacks, and the Japanese, Korean, Chinese and Thai
    // labels need them.
    renderer->Ui().SetFont(nullptr);
    Resources resources(std::string(HD_SOURCE_DIR) + "/content/Resources");
    ScopedService<AssetSource> source(&resources);
    const char* labels[] = {"Play again!",           "Vietnamese: Chơi lại từ đầu", "Czech: Hrát znovu, kůň úpěl",
                            "Greek: Παίξτε ξανά",    "Russian: Играть снова",       "العب مرة أخرى (المستوى 12)",
                            "שחק שוב, שלב 3",        "日本語: もう一度プレイ",      "한국어: 다시 플레이",
                            "简体中文: 再玩一次",    "繁體中文: 重新開始遊戲",      "ภาษาไทย: เล่นอีกครั้ง",
                            "Level 3 ステージ, سلام"};
    constexpr int COUNT = static_cast<int>(std::size(labels));
    for (int i = 0; i < COUNT; ++i) {
        // Offsets run from the canvas centre with y up. For i = 0 it is 480 - 36 - 10 = 434, which
        // puts the centre on pixel row 46 and the label on [10, 82). Label i covers the rows from
        // 10 + 72i, the same bands that are counted below.
        auto* text = Rect(canvas, {W - 20, ROW}, {0, H / 2.0f - ROW / 2.0f - 10 - static_cast<float>(i * ROW)})
                         ->AddComponent<Text>();
        text->text = labels[i];
        text->fontSize = 44;
        text->alignment = UiAlignment::MiddleLeft;
        text->color = Color::White();
    }
    Draw();
    // A missing fallback stops the test here, before it shows up as less obvious failures of
    // single labels.
    ASSERT_EQ(renderer->Ui().Fonts().Size(), 6u);
    EXPECT_EQ(log.Count("no glyph"), 0);
    for (int i = 0; i < COUNT; ++i)
        EXPECT_GT(CountNear(10, 10 + i * ROW, W - 10, 10 + (i + 1) * ROW, Color::White()), 200) << labels[i];
    // The right-to-left paragraphs of these left-aligned labels start at the right edge, the others at the left.
    for (const int row : {5, 6})
        EXPECT_GT(CountNear(W / 2, 10 + row * ROW, W - 10, 10 + (row + 1) * ROW, Color::White()),
                  CountNear(10, 10 + row * ROW, W / 2, 10 + (row + 1) * ROW, Color::White()))
            << labels[row];
    // "Play again!" is short enough to leave the right half of its row empty, so all 310 × 72
    // pixels there must be black.
    EXPECT_EQ(CountNear(W / 2, 10, W - 10, 10 + ROW, Color::Black()), (W / 2 - 10) * ROW);
    std::string error;
    // In the temporary folder, never the current one: run from the checkout, the picture would land in the tree.
    const std::string file = ::testing::TempDir() + "UiScripts.png";
    ASSERT_TRUE(WritePng(file, W, H, pixels, error)) << error;
    std::printf("every script's label: %s\n", file.c_str());
}

} // namespace
