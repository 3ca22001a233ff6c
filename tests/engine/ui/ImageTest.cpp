/*
 * Checks the geometry an image hands to drawing: the triangles of a filled shape and the mapping
 * from the unit square to texture coordinates. Fill cases set the public fields and the amount,
 * call BuildShape into a shared vector, then pass the result to two helpers. Area sums the
 * triangles and checks their winding and bounds, while Covers asks whether one point is drawn.
 * Together they pin down both how much is filled and which part, since an area alone would accept
 * the mirrored shape.
 */
#include "engine/ui/Image.h"

#include "engine/platform/Sprite.h"
#include "engine/platform/Texture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using Engine::Image;
using Engine::Vec2;

float Cross(Vec2 a, Vec2 b) {
    // The sign tells the turn from a to b: positive is counter-clockwise with y up. Half the value
    // is the signed area of the triangle the two vectors span.
    return a.x * b.y - a.y * b.x;
}

/// The area the triangles cover; each must wind counter-clockwise and stay in the unit square.
float Area(const std::vector<Vec2>& triangles) {
    // A leftover vertex would be skipped by the loop below, so the count is checked first.
    EXPECT_EQ(triangles.size() % 3, 0u);
    float area = 0;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const float a = Cross(triangles[i + 1] - triangles[i], triangles[i + 2] - triangles[i]) / 2;
        // A flat triangle fails here as well, because its area is zero and not greater than zero.
        EXPECT_GT(a, 0) << "triangle " << i / 3 << " winds clockwise";
        area += a;
    }
    for (const Vec2 p : triangles) {
        EXPECT_GE(p.x, -1e-6f);
        EXPECT_LE(p.x, 1 + 1e-6f);
        EXPECT_GE(p.y, -1e-6f);
        EXPECT_LE(p.y, 1 + 1e-6f);
    }
    return area;
}

bool Covers(const std::vector<Vec2>& triangles, Vec2 p) {
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vec2 a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // The point is inside when it lies to the left of all three edges, which holds for
        // counter-clockwise triangles. Points on an edge count as covered, so the hidden points of
        // the cases must keep clear of the fill's border.
        if (Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0)
            return true;
    }
    return false;
}

TEST(ImageTest, FillAmountStaysWithinZeroAndOne) {
    // Values outside the range are clamped to its nearer end. NaN has no nearer end and must
    // become 0, or it would spread into every vertex computed from it.
    const struct { float set, kept; } cases[] = {{-1, 0}, {0.3f, 0.3f}, {2, 1}, {std::nanf(""), 0}, {INFINITY, 1}};
    Image image;
    for (const auto& c : cases) {
        image.SetFillAmount(c.set);
        EXPECT_EQ(image.FillAmount(), c.kept) << "set " << c.set;
    }
}

// Areas of the unit square that a fill covers, with one point that must be drawn and one that must not.
TEST(ImageTest, FillShapesCoverTheirFraction) {
    using M = Image::FillMethod;
    const struct {
        M method;
        // The meaning of the origin depends on the method: for Horizontal 0 is left and 1 is
        // right, while for Radial360 0 is the bottom, 1 the right and 2 the top.
        int origin;
        bool clockwise;
        // Radial amounts are shares of the sweep angle, yet here they equal the area because each
        // sweep ends on a symmetry line of the square. An eighth of a turn from the top ends at
        // the upper right corner: 0.5 × 0.5 / 2 = 0.125.
        float amount, area;
        Vec2 drawn, hidden;
    } cases[] = {
        {M::Horizontal, 0, true, 0.25f, 0.25f, {0.2f, 0.5f}, {0.3f, 0.5f}},
        {M::Horizontal, 1, true, 0.25f, 0.25f, {0.8f, 0.5f}, {0.7f, 0.5f}},
        {M::Vertical, 0, true, 0.6f, 0.6f, {0.5f, 0.5f}, {0.5f, 0.7f}},
        {M::Vertical, 1, true, 0.6f, 0.6f, {0.5f, 0.5f}, {0.5f, 0.3f}},
        // About the centre from the bottom, clockwise: the left half first.
        {M::Radial360, 0, true, 0.5f, 0.5f, {0.2f, 0.5f}, {0.8f, 0.5f}},
        {M::Radial360, 0, false, 0.5f, 0.5f, {0.8f, 0.5f}, {0.2f, 0.5f}},
        {M::Radial360, 2, true, 0.125f, 0.125f, {0.6f, 0.9f}, {0.4f, 0.9f}},
        {M::Radial360, 1, true, 0.75f, 0.75f, {0.2f, 0.2f}, {0.8f, 0.8f}},
        // About the lower-left corner, clockwise from its top edge.
        {M::Radial90, 0, true, 0.5f, 0.5f, {0.2f, 0.8f}, {0.8f, 0.2f}},
        {M::Radial90, 2, false, 0.5f, 0.5f, {0.2f, 0.8f}, {0.8f, 0.2f}},
        // About the bottom edge's middle, clockwise from the left.
        {M::Radial180, 0, true, 0.5f, 0.5f, {0.2f, 0.5f}, {0.8f, 0.5f}},
        {M::Radial180, 3, true, 0.5f, 0.5f, {0.5f, 0.2f}, {0.5f, 0.8f}},
    };
    Image image;
    image.kind = Image::Kind::Filled;
    std::vector<Vec2> triangles;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin
                                        << (c.clockwise ? " clockwise" : " counter-clockwise") << " amount "
                                        << c.amount);
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.SetFillAmount(c.amount);
        // The same vector goes in for each case, so BuildShape has to replace its content;
        // triangles left from the case before would add to the area.
        image.BuildShape(triangles);
        EXPECT_NEAR(Area(triangles), c.area, 1e-4f);
        EXPECT_TRUE(Covers(triangles, c.drawn));
        EXPECT_FALSE(Covers(triangles, c.hidden));
    }
    image.SetFillAmount(0);
    image.BuildShape(triangles);
    EXPECT_TRUE(triangles.empty());
    image.SetFillAmount(1);
    image.BuildShape(triangles);
    EXPECT_NEAR(Area(triangles), 1, 1e-6f);
    image.kind = Image::Kind::Simple;
    image.SetFillAmount(0.1f);
    image.BuildShape(triangles);
    EXPECT_NEAR(Area(triangles), 1, 1e-6f) << "a simple image ignores the fill";
}

TEST(ImageTest, SpriteTexCoordsMapTheSpriteRectangle) {
    Image image;
    // Without a sprite the whole texture is meant. The image's y runs up and the texture's runs
    // down, so 0.25 becomes 0.75.
    EXPECT_EQ(image.SpriteTexCoord({0.25f, 0.25f}), (Vec2{0.25f, 0.75f}));
    auto texture = std::make_shared<Engine::Texture>();
    texture->width = 200;
    texture->height = 100;
    image.sprite = std::make_shared<Engine::Sprite>();
    image.sprite->texture = texture;
    // The sprite takes the right half of the 200 pixel width and the first 50 of 100 rows. Its
    // lower left is pixel (100, 50), so (0.5, 0.5), and its upper right is pixel (200, 0), so (1,
    // 0).
    image.sprite->x = 100;
    image.sprite->y = 0;
    image.sprite->width = 100;
    image.sprite->height = 50;
    EXPECT_EQ(image.SpriteTexCoord({0, 0}), (Vec2{0.5f, 0.5f})) << "lower left of the sprite";
    EXPECT_EQ(image.SpriteTexCoord({1, 1}), (Vec2{1, 0})) << "upper right of the sprite";
}

} // namespace
