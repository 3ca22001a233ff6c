/*
 * Verifies where rectangles end up on screen or in the world, and which object the pointer hits
 * there. The tests build small trees under a canvas, then compare corners, hit results or the draw
 * list with values worked out by hand. Expected places are mostly given in canvas units from the
 * lower left and turned by Pixel into screen pixels, whose y runs down. Changes to anchors,
 * transforms, screen size or active state are often read back at once, so layout must be up to
 * date without a frame in between. Where the written local position matters, a frame is run first.
 */
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "support/UiFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using Engine::SceneObject;
using Engine::UiRect;
using Engine::Vec2;
using Engine::Vec3;

class UiLayoutTest : public TestSupport::UiFixture {};

// The tolerance of a hundredth absorbs float rounding and the two-decimal expected values of the
// scaled screens.
void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
}

/// The screen rectangle (pixels, origin top left) of a placement: min and max corners.
void ScreenBox(const Engine::UiPlacement& p, Vec2& min, Vec2& max) {
    // Taking the extremes of all four corners frees the helper from their order. With y down, min
    // is the upper left of the box.
    const auto c = p.Corners();
    min = {std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::min({c[0].y, c[1].y, c[2].y, c[3].y})};
    max = {std::max({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].y, c[1].y, c[2].y, c[3].y})};
}

// A corner badge anchored to the upper right with its pivot there, and a centred box with its pivot at its lower
// left, on three screens: the reference, half of it, and a wider 1080 × 1920 phone (height matched: scale 5/7, the
// canvas 1512 units wide).
TEST_F(UiLayoutTest, HitTestingFollowsAnchorsPivotsAndCanvasScale) {
    struct Case {
        Vec2 screen;
        Vec2 cornerMin, cornerMax, centreMin, centreMax; // expected screen pixels
    };
    // On the reference screen the badge's right edge is 1248 - 50 = 1198 and its top is 50. On the
    // phone the same offsets shrink by 5/7: 1080 - 35.71 = 1044.29. The other box starts 10 right
    // of the centre and 20 above it, so its bottom is at 1344 - 20 = 1324.
    const Case cases[] = {
        {{1248, 2688}, {998, 50}, {1198, 150}, {634, 1274}, {734, 1324}},
        {{624, 1344}, {499, 25}, {599, 75}, {317, 637}, {367, 662}},
        {{1080, 1920}, {901.43f, 35.71f}, {1044.29f, 107.14f}, {547.14f, 910}, {618.57f, 945.71f}},
    };
    SceneObject* canvas = MakeCanvas();
    SceneObject* corner = MakeRect(canvas, "Corner", {1, 1}, {1, 1}, {-50, -50}, {200, 100});
    corner->AddComponent<Engine::Image>();
    SceneObject* centre = MakeRect(canvas, "Centre", {0.5f, 0.5f}, {0, 0}, {10, 20}, {100, 50});
    centre->AddComponent<Engine::Image>();

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen.x << " x " << c.screen.y);
        // The objects are built once and the screen changes under them, so a layout kept from the
        // previous case would show up here.
        ui.SetScreenSize(c.screen);
        for (const auto& [object, min, max] :
             {std::tuple{corner, c.cornerMin, c.cornerMax}, std::tuple{centre, c.centreMin, c.centreMax}}) {
            Vec2 boxMin, boxMax;
            ScreenBox(*ui.Placement(*object), boxMin, boxMax);
            ExpectNear(boxMin, min, object->Name().c_str());
            ExpectNear(boxMax, max, object->Name().c_str());
            EXPECT_EQ(HitAt((min + max) / 2), object);
            // One pixel inside two opposite corners must hit, and one pixel beyond the left and
            // bottom edges must miss. This catches a rectangle that is slightly shifted or scaled
            // about the wrong point.
            EXPECT_EQ(HitAt(min + Vec2{1, 1}), object);
            EXPECT_EQ(HitAt(max - Vec2{1, 1}), object);
            EXPECT_EQ(HitAt(min - Vec2{1, 0}), nullptr);
            EXPECT_EQ(HitAt(max + Vec2{0, 1}), nullptr);
        }
    }
}

TEST_F(UiLayoutTest, MatchBlendsWidthAndHeight) {
    Engine::Canvas canvasValues;
    // The canvas is used without a scene, since the scale depends on its own values and the screen
    // alone. For 624 × 2688 the width ratio is 624 / 1248 = 0.5 and the height ratio is 1, and
    // match picks a point between them.
    const struct {
        float match;
        Vec2 screen;
        float scale;
    } cases[] = {
        {0, {624, 2688}, 0.5f},           // width matched
        {1, {624, 2688}, 1},              // height matched
        {0.5f, {624, 2688}, 0.70710678f}, // half way on a log scale: sqrt(0.5 × 1)
        {1, {1248, 1344}, 0.5f},
    };
    for (const auto& c : cases) {
        canvasValues.match = c.match;
        EXPECT_NEAR(canvasValues.ScaleFactor(c.screen), c.scale, 1e-5f) << "match " << c.match;
    }
    // A reference width of zero would mean dividing by zero, so the scale falls back to 1.
    canvasValues.referenceResolution = {0, 2688};
    EXPECT_EQ(canvasValues.ScaleFactor({624, 1344}), 1);
}

TEST_F(UiLayoutTest, RefusesScreenSizesBelowOnePixel) {
    ui.SetScreenSize({0, 100});
    // NaN makes every comparison false, so a plain test for being less than one would let it
    // through. It needs its own case.
    ui.SetScreenSize({std::nanf(""), 100});
    // A refused size leaves the previous one in force, and each refusal is logged.
    EXPECT_EQ(ui.ScreenSize(), (Vec2{1248, 2688}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "refused"), 2);
}

// Edges set one by one through the corner offsets, as the game's rect helpers do: left and bottom on the
// lower-left offset, right and top (negated) on the upper-right offset.
TEST_F(UiLayoutTest, CornerOffsetsPlaceStretchedEdges) {
    SceneObject* canvas = MakeCanvas();
    SceneObject* panel = scene.CreateObject("Panel", canvas);
    auto* rect = panel->AddComponent<UiRect>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeToAnchors({0, 0});
    // Each setter takes both coordinates, so the other one is read back and passed on unchanged.
    // The four edges can then be set in any order without undoing one another.
    rect->SetLowerLeftOffset({10, rect->LowerLeftOffset().y});    // left 10
    rect->SetUpperRightOffset({-20, rect->UpperRightOffset().y}); // right 20
    rect->SetUpperRightOffset({rect->UpperRightOffset().x, -30}); // top 30
    rect->SetLowerLeftOffset({rect->LowerLeftOffset().x, 40});    // bottom 40

    const auto p = *rect->Placement();
    // The insets add up per axis: 10 + 20 = 30 off the width and 40 + 30 = 70 off the height. The
    // upper right corner is at 1248 - 20 = 1228 and 2688 - 30 = 2658.
    ExpectNear(p.Size(), {1248 - 30, 2688 - 70}, "size");
    ExpectNear(Vec2{p.Corners()[0].x, p.Corners()[0].y}, Pixel(10, 40), "lower left");
    ExpectNear(Vec2{p.Corners()[2].x, p.Corners()[2].y}, Pixel(1228, 2658), "upper right");
    ExpectNear(rect->LowerLeftOffset(), {10, 40}, "lower-left offset");
    ExpectNear(rect->UpperRightOffset(), {-20, -30}, "upper-right offset");

    // The skins grid: a top-anchored strip sized to its rows by size and anchored position.
    auto* strip = MakeRect(canvas, "Grid", {0, 1}, {0.5f, 0.5f}, {0, 0}, {100, 100})->GetComponent<UiRect>();
    // The anchors now span the full width at the top edge, so a width of 0 means as wide as the
    // canvas, while the height is absolute.
    strip->SetAnchorMax({1, 1});
    strip->SetSizeToAnchors({0, 3 * 355});
    // The pivot is in the middle, so the strip has to sit half its height below the top edge: 1065
    // / 2 = 532.5.
    strip->SetAnchoredPosition({strip->AnchoredPosition().x, -(3 * 355) / 2.0f});
    ExpectNear(strip->RectSize(), {1248, 1065}, "grid size");
    ExpectNear(Vec2{strip->Corners()[1].x, strip->Corners()[1].y}, Pixel(0, 2688), "grid top left");
    ExpectNear(Vec2{strip->Corners()[0].x, strip->Corners()[0].y}, Pixel(0, 2688 - 1065), "grid lower left");
}

TEST_F(UiLayoutTest, RotationAndScaleTurnAboutThePivot) {
    SceneObject* canvas = MakeCanvas();
    // A 200 × 100 bar with its pivot at its left end, centre of the screen, turned a quarter turn and doubled.
    SceneObject* bar = MakeRect(canvas, "Bar", {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {200, 100});
    bar->AddComponent<Engine::Image>();
    // A positive angle about z turns counter-clockwise, so the bar's right end swings up. With the
    // pivot at its left end nothing of it lies below the pivot.
    bar->SetLocalEulerAngles({0, 0, 90});
    bar->SetLocalScale({2, 2, 1});
    const Vec2 pivot = Pixel(624, 1344);
    // Now it points up: 200 wide (the old height, doubled), 400 high above the pivot.
    EXPECT_EQ(HitAt(pivot + Vec2{0, -390}), bar);
    // Doubled, the bar's height of 100 reaches 100 to either side of the pivot, so 90 hits and 150
    // misses. Its length reaches 2 × 200 = 400 up, so 390 hits and 410 misses.
    EXPECT_EQ(HitAt(pivot + Vec2{90, -10}), bar);
    EXPECT_EQ(HitAt(pivot + Vec2{150, -10}), nullptr);
    EXPECT_EQ(HitAt(pivot + Vec2{0, 10}), nullptr);
    EXPECT_EQ(HitAt(pivot + Vec2{0, -410}), nullptr);
}

TEST_F(UiLayoutTest, TopMostTargetIsTheLastDrawnActiveEnabledOne) {
    SceneObject* canvas = MakeCanvas();
    SceneObject* back = MakeImage(canvas, "Back", {0, 0}, {400, 400});
    SceneObject* child = MakeImage(back, "Child", {0, 0}, {100, 100});
    // Front spans x 634 to 834 and Child spans 574 to 674, so x 650 lies in both and the centre at
    // 624 in Child alone. Back lies under both points.
    SceneObject* front = MakeImage(canvas, "Front", {110, 0}, {200, 200});
    const Vec2 centre = Pixel(624, 1344);
    const Vec2 overlap = Pixel(650, 1344);

    EXPECT_EQ(HitAt(centre), child) << "children are drawn over their parent";
    EXPECT_EQ(HitAt(overlap), front) << "later siblings are drawn over earlier ones";
    EXPECT_EQ(HitAt(Pixel(624 - 150, 1344)), back);

    // The steps remove one candidate after another at the same point, and the hit falls through to
    // the next one below. The changes add up, so their order matters.
    front->GetComponent<Engine::Image>()->raycastTarget = false;
    EXPECT_EQ(HitAt(overlap), child);
    child->GetComponent<Engine::Image>()->SetEnabled(false);
    EXPECT_EQ(HitAt(overlap), back);
    back->SetActive(false);
    EXPECT_EQ(HitAt(overlap), nullptr) << "an inactive parent hides its children";

    back->SetActive(true);
    SceneObject* overlay = MakeCanvas("Overlay");
    // The second canvas is created later but sorts lower, which shows that sortOrder counts before
    // the order of creation.
    overlay->GetComponent<Engine::Canvas>()->sortOrder = -1;
    SceneObject* under = MakeImage(overlay, "Under", {0, 0}, {1000, 1000});
    EXPECT_EQ(HitAt(centre), back) << "a lower sort order is drawn below";
    overlay->GetComponent<Engine::Canvas>()->sortOrder = 1;
    EXPECT_EQ(HitAt(centre), under);
    overlay->GetComponent<Engine::Canvas>()->SetEnabled(false);
    EXPECT_EQ(HitAt(centre), back) << "a disabled canvas takes no pointer";
}

TEST_F(UiLayoutTest, DrawListFollowsDrawingOrder) {
    SceneObject* canvas = MakeCanvas();
    SceneObject* a = MakeImage(canvas, "A", {0, 0}, {10, 10});
    // This object carries two graphics, an image and a text. It therefore appears twice in the
    // list, in the order the components were added.
    MakeImage(a, "A1", {0, 0}, {10, 10})->AddComponent<Engine::Text>();
    MakeImage(canvas, "B", {0, 0}, {10, 10});
    SceneObject* world = scene.CreateObject("Marker");
    // The world canvas is made after the screen canvas and is still expected first, so that the
    // screen's interface is drawn over it.
    world->AddComponent<Engine::Canvas>()->space = Engine::Canvas::Space::World;
    MakeImage(world, "W", {0, 0}, {10, 10});
    SceneObject* hidden = MakeImage(canvas, "Hidden", {0, 0}, {10, 10});
    // An inactive object adds no item, and neither does the loose image below.
    hidden->SetActive(false);
    scene.CreateObject("Loose")->AddComponent<Engine::Image>(); // not below a canvas

    std::vector<Engine::UiDrawItem> items;
    ui.CollectDrawList(items);
    std::vector<std::string> order;
    for (const auto& item : items)
        order.push_back(item.graphic->Owner()->Name() + (item.placement.world ? " (world)" : ""));
    EXPECT_EQ(order, (std::vector<std::string>{"W (world)", "A", "A1", "A1", "B"}));
}

TEST_F(UiLayoutTest, WorldCanvasIsPlacedByItsTransform) {
    SceneObject* marker = scene.CreateObject("Marker");
    marker->AddComponent<Engine::Canvas>()->space = Engine::Canvas::Space::World;
    auto* rootRect = marker->AddComponent<UiRect>();
    rootRect->SetSizeToAnchors({200, 100});
    marker->SetPosition({5, 2, 0});
    // A hundredth of a world unit per canvas unit: the icon, 50 units to the right, is centred at
    // 5 + 0.5 = 5.5, and its half size of 10 units becomes 0.1.
    marker->SetLocalScale({0.01f, 0.01f, 0.01f});
    SceneObject* icon = MakeImage(marker, "Icon", {50, 0}, {20, 20});

    const auto corners = icon->GetComponent<UiRect>()->Corners();
    EXPECT_NEAR(corners[0].x, 5.4f, 1e-4f);
    EXPECT_NEAR(corners[0].y, 1.9f, 1e-4f);
    EXPECT_NEAR(corners[2].x, 5.6f, 1e-4f);
    EXPECT_NEAR(corners[2].y, 2.1f, 1e-4f);

    EXPECT_EQ(HitAt({0, 0}), nullptr) << "no projection, no pointer events";
    // A camera looking along +Z: 100 pixels per world unit, world (0, 0) at pixel (600, 1300).
    ui.SetWorldToScreen([](Vec3 w, Vec2& s) {
        s = {600 + w.x * 100, 1300 - w.y * 100};
        return true;
    });
    // The icon's centre (5.5, 2) projects to (600 + 550, 1300 - 200) = (1150, 1100). It is 20
    // pixels wide there, so 1180 lies outside.
    EXPECT_EQ(HitAt({1150, 1100}), icon);
    EXPECT_EQ(HitAt({1180, 1100}), nullptr);
}

TEST_F(UiLayoutTest, GridPlacesActiveChildrenInCells) {
    SceneObject* canvas = MakeCanvas();
    SceneObject* gridObject = MakeRect(canvas, "Grid", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {700, 1065});
    auto* grid = gridObject->AddComponent<Engine::GridLayout>();
    grid->cellSize = {300, 355};
    grid->spacing = {100, 0};
    grid->columns = 2;
    std::vector<SceneObject*> cells;
    // The children get a deliberately odd position and size, which the grid has to override.
    for (int i = 0; i < 6; ++i)
        cells.push_back(MakeImage(gridObject, "Cell" + std::to_string(i), {999, 999}, {1, 1}));
    // An inactive child takes no cell, so the others move up: cells 0, 2, 3 and 5 land in slots 0,
    // 1, 2 and 4. Slot 4 is the left column of the third row, whose lower edge is 1876.5 - 3 × 355
    // = 811.5.
    cells[1]->SetActive(false);

    // The grid spans x 274..974 and y 811.5..1876.5 in canvas units; cells fill it from the top left.
    const struct {
        int cell;
        Vec2 lowerLeft;
    } expected[] = {{0, {274, 1521.5f}}, {2, {674, 1521.5f}}, {3, {274, 1166.5f}}, {5, {274, 811.5f}}};
    for (const auto& e : expected) {
        const auto p = *cells[static_cast<size_t>(e.cell)]->GetComponent<UiRect>()->Placement();
        ExpectNear(Vec2{p.Corners()[0].x, p.Corners()[0].y}, Pixel(e.lowerLeft.x, e.lowerLeft.y),
                   cells[static_cast<size_t>(e.cell)]->Name().c_str());
        ExpectNear(p.Size(), {300, 355}, "cell size");
    }
    // A column count of zero lets the grid derive the number from the width. Spacing counts
    // between columns and not after the last.
    grid->columns = 0;
    EXPECT_EQ(grid->ColumnsFor(700), 2) << "300 + 100 + 300 fit in 700, a third column does not";
    grid->columns = 1;
    // A single column of 300 in a width of 700 leaves 400 free. Half of it goes to the left, so
    // the cell starts at 274 + 200 = 474.
    grid->alignment = Engine::UiAlignment::UpperCenter;
    const auto p = *cells[0]->GetComponent<UiRect>()->Placement();
    ExpectNear(Vec2{p.Corners()[0].x, p.Corners()[0].y}, Pixel(474, 1521.5f), "one centred column");
}

// The layout writes each rect's place into its object's local position, and outside moves of the local position
// move the rectangle: the cross-promotion box hides by moving 10000 units left and comes back by zeroing both.
TEST_F(UiLayoutTest, LocalPositionAndAnchoredPositionStayInStep) {
    SceneObject* canvas = MakeCanvas();
    SceneObject* box = MakeImage(canvas, "Box", {0, -300}, {200, 200});
    auto* rect = box->GetComponent<UiRect>();

    // No frame has run since the box was made, so the move is relative to a local position that
    // the draw phase has not written. The anchored position must still change by the full 10000.
    box->SetLocalPosition(box->LocalPosition() + Vec3{-10000, 0, 0});
    ExpectNear(rect->AnchoredPosition(), {-10000, -300}, "hidden");
    EXPECT_EQ(HitAt(Pixel(624, 1044)), nullptr);
    // Writing the layout must not undo or repeat the outside move, so the same position is
    // expected after the frame.
    Frames(1); // the draw phase writes the layout
    ExpectNear(Vec2{box->LocalPosition().x, box->LocalPosition().y}, {-10000, -300}, "written");

    // Both positions are zeroed, one after the other. The second call must not add to the first or
    // bring back the old offset.
    box->SetLocalPosition({0, 0, 0});
    rect->SetAnchoredPosition({0, 0});
    ExpectNear(rect->AnchoredPosition(), {0, 0}, "shown");
    EXPECT_EQ(HitAt(Pixel(624, 1344)), box);

    // Moving to another parent while keeping the world place keeps the screen place.
    SceneObject* side = MakeRect(canvas, "Side", {0, 0}, {0, 0}, {100, 100}, {300, 300});
    rect->SetAnchoredPosition({-400, 500});
    // The frame writes the new anchored position into the local position before the parent
    // changes.
    Frames(1);
    const auto before = rect->Corners();
    // Side has another origin than the canvas, so the anchored position has to change for the
    // corners to stay where they are.
    box->SetParent(side, true);
    const auto after = rect->Corners();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 0.01f);
        EXPECT_NEAR(after[i].y, before[i].y, 0.01f);
    }

    // A copy under another parent keeps the anchored position, not the place.
    SceneObject* copy = scene.Instantiate(*box, canvas);
    ExpectNear(copy->GetComponent<UiRect>()->AnchoredPosition(), rect->AnchoredPosition(), "copy");
    // The copied local position comes from another parent. After a frame it must not have been
    // taken for an outside move that shifts the copy.
    Frames(1);
    ExpectNear(copy->GetComponent<UiRect>()->AnchoredPosition(), rect->AnchoredPosition(), "copy after a frame");
}

TEST_F(UiLayoutTest, PlainObjectsBelowACanvasKeepTheirParentsRectangle) {
    SceneObject* canvas = MakeCanvas();
    SceneObject* panel = MakeRect(canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    SceneObject* group = scene.CreateObject("Group", panel);
    // The group has no rectangle of its own, so its children measure their anchors against the
    // panel's, moved along with the group.
    group->SetLocalPosition({100, 0, 0});
    SceneObject* fill = scene.CreateObject("Fill", group);
    // Anchored to all four corners with no extra size, the fill shows the rectangle it was given.
    // The panel's lower left is (424, 1244), and the group's 100 makes it 524.
    fill->AddComponent<UiRect>()->SetAnchorMax({1, 1});
    fill->GetComponent<UiRect>()->SetAnchorMin({0, 0});
    fill->GetComponent<UiRect>()->SetSizeToAnchors({0, 0});
    const auto p = *fill->GetComponent<UiRect>()->Placement();
    ExpectNear(p.Size(), {400, 200}, "size");
    ExpectNear(Vec2{p.Corners()[0].x, p.Corners()[0].y}, Pixel(524, 1244), "shifted by the group");
    // A rectangle without a canvas above it has nothing to be laid out in, so Placement comes back
    // empty. Callers have to test it before using the result.
    EXPECT_FALSE(scene.CreateObject("Loose")->AddComponent<UiRect>()->Placement());
}

} // namespace
