/*
 * Checks helpers that change how things are drawn: renderer materials, rectangle edges, texture
 * pixels and fades of a whole panel. The common question is what a change may touch: a renderer
 * gets its own material, a duplicate its own pixels, while a fade reaches the graphics of child
 * objects too.
 */
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "foundation/ZoRectExtensions.h"
#include "foundation/ZoRendererExtensions.h"
#include "foundation/ZoSceneObjectExtensions.h"
#include "foundation/ZoTextureExtensions.h"
#include "support/GameFixture.h"

using namespace Korvel;

namespace {

using RenderingExtensions = TestSupport::GameFixture;

TEST_F(RenderingExtensions, OpacityAndColourChangeTheRendererOnlyNotTheSharedMaterial) {
    auto shared = std::make_shared<Engine::Material>();
    shared->SetPath("Materials/Shared");
    shared->color = {0.2f, 0.4f, 0.6f, 1};
    auto* a = scene.CreateObject("a")->AddComponent<Engine::MeshRenderer>();
    auto* b = scene.CreateObject("b")->AddComponent<Engine::MeshRenderer>();
    // One material fills both slots of a and the slot of b, so a change written into it would show
    // in three places.
    a->materials = {shared, shared};
    b->materials = {shared};
    // Only alpha changes; red, green and blue are carried over from the shared material into each
    // slot.
    ZoRendererExtensions::SetOpacity(a, 0.25f);
    EXPECT_EQ(a->materials[0]->color, (Engine::Color{0.2f, 0.4f, 0.6f, 0.25f}));
    EXPECT_EQ(a->materials[1]->color.a, 0.25f);
    EXPECT_FLOAT_EQ(ZoRendererExtensions::GetOpacity(a), 0.25f);
    EXPECT_EQ(shared->color.a, 1.0f) << "the asset other objects use is untouched";
    EXPECT_FLOAT_EQ(ZoRendererExtensions::GetOpacity(b), 1.0f);
    ZoRendererExtensions::SetColor(b, {1, 0, 0, 1});
    EXPECT_EQ(b->materials[0]->color, (Engine::Color{1, 0, 0, 1}));

    auto fire = std::make_shared<Engine::Material>();
    ZoSceneObjectExtensions::ChangeAllMaterial(a->Owner(), fire);
    EXPECT_EQ(a->materials.size(), 2u);
    // Compared as pointers: each slot now holds fire itself, and the number of slots is kept.
    EXPECT_EQ(a->materials[1], fire);
    // A renderer without materials reads as opacity 0.
    EXPECT_FLOAT_EQ(ZoRendererExtensions::GetOpacity(scene.CreateObject("c")->AddComponent<Engine::MeshRenderer>()), 0);
}

TEST_F(RenderingExtensions, EdgesAreSetAsDistancesFromTheAnchors) {
    Engine::SceneObject* canvas = scene.CreateObject("canvas");
    canvas->AddComponent<Engine::Canvas>();
    Engine::SceneObject* panel = ZoSceneObjectExtensions::AddChildObjectRT(canvas, "panel", 200, 100);
    auto* rect = panel->GetComponent<Engine::UiRect>();
    EXPECT_EQ(rect->SizeToAnchors(), (Engine::Vec2{200, 100}));
    // The anchors are spread over the whole parent first, since the four distances below count
    // from them.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    ZoRectExtensions::SetLeft(rect, 10);
    ZoRectExtensions::SetBottom(rect, 20);
    ZoRectExtensions::SetRight(rect, 30);
    ZoRectExtensions::SetTop(rect, 40);
    EXPECT_EQ(rect->LowerLeftOffset(), (Engine::Vec2{10, 20}));
    // Right and top are given as inward distances but stored as offsets from the upper right
    // anchor, so 30 and 40 become -30 and -40.
    EXPECT_EQ(rect->UpperRightOffset(), (Engine::Vec2{-30, -40}));
}

TEST(TextureExtensions, DuplicatesAndColourReplacement) {
    Engine::Texture texture;
    texture.width = 2;
    texture.height = 1;
    // Two pixels of four bytes each, red and then blue, both opaque.
    texture.pixels = {255, 0, 0, 255, 0, 0, 255, 255};
    auto copy = ZoTextureExtensions::Duplicate(texture);
    // Colours in 0..1 are matched against bytes: {1, 0, 0, 1} is 255, 0, 0, 255, so the first
    // pixel turns green and the blue one stays.
    ZoTextureExtensions::ReplaceColor(*copy, {1, 0, 0, 1}, {0, 1, 0, 1});
    EXPECT_EQ(copy->pixels, (std::vector<uint8_t>{0, 255, 0, 255, 0, 0, 255, 255}));
    EXPECT_EQ(texture.pixels[0], 255) << "the original keeps its pixels";
    EXPECT_EQ(copy->revision, 1u);

    Engine::Sprite sprite;
    sprite.texture = std::make_shared<Engine::Texture>(texture);
    // The sprite shows one of the two pixels and pivots at its corner. The duplicate takes neither
    // over: it spans the full texture width of 2, with its pivot in the middle.
    sprite.width = 1;
    sprite.pivot = {0, 0};
    auto dup = ZoSpriteExtensions::Duplicate(sprite);
    EXPECT_NE(dup->texture, sprite.texture);
    EXPECT_EQ(dup->width, 2);
    EXPECT_EQ(dup->pivot, (Engine::Vec2{0.5f, 0.5f}));
}

} // namespace

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

namespace {

TEST_F(RenderingExtensions, FadeAllCompletesRunningTweensThenFadesEveryGraphic) {
    Engine::SceneObject* panel = scene.CreateObject("panel");
    auto* image = panel->AddComponent<Engine::Image>();
    auto* text = scene.CreateObject("label", panel)->AddComponent<Engine::Text>();
    // Long enough to be still running when the fade starts. A colour tween also writes alpha, so
    // left alive it would work against the fade; completed first, it leaves red at its target of
    // 1.
    Engine::UiTweens::Color(*image, {1, 0, 0, 1}, 10);
    ZoSceneObjectExtensions::FadeAll(panel, 0, 0.5f);
    EXPECT_EQ(image->color.r, 1) << "the running colour tween jumped to its end";
    // Slightly longer than the fade, so that both graphics have reached their end.
    RunFor(0.6);
    EXPECT_FLOAT_EQ(image->color.a, 0);
    EXPECT_FLOAT_EQ(text->color.a, 0);
    // Red still stands after the fade, which changes alpha alone.
    EXPECT_EQ(image->color.r, 1);
}

} // namespace
