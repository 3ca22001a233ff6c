/*
 * Computes where UI objects lie by composing affine maps from the topmost canvas downwards. Place
 * collects the chain of parents, places the root canvas with PlaceRoot, then applies PlaceChild
 * once per level, feeding each result to the next. A canvas nested below another is placed like
 * any other child. Each step yields a rectangle around the object's pivot and a map from that
 * space to the output.
 */
#include "engine/ui/UiLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/UiCast.h"
#include "engine/ui/UiRect.h"

#include <vector>

namespace Engine {

// Each column is the image of one child axis: scaled, rotated, then carried through this map. The
// translation goes through Point to include the origin, the axes through Direction to leave it
// out. With an x axis of length 2 here and a child x scale of 3, unrotated, the new x axis has
// length 6.
UiMatrix UiMatrix::Then(Vec3 translation, Quat rotation, Vec3 scale) const {
    UiMatrix m;
    m.origin = Point(translation);
    m.x = Direction(rotation * Vec3{scale.x, 0, 0});
    m.y = Direction(rotation * Vec3{0, scale.y, 0});
    m.z = Direction(rotation * Vec3{0, 0, scale.z});
    return m;
}

std::array<Vec3, 4> UiPlacement::Corners() const {
    return {toOutput.Point(rectMin), toOutput.Point(Vec2{rectMin.x, rectMax.y}), toOutput.Point(rectMax),
            toOutput.Point(Vec2{rectMax.x, rectMin.y})};
}

// Relies on the enum's row-by-row order. MiddleRight is 5: 5 % 3 = 2 gives x = 1, and 5 / 3 = 1
// gives y = 0.5. A value outside the enum is treated as centred.
Vec2 AlignmentFactors(UiAlignment alignment) {
    const int i = static_cast<int>(alignment);
    if (i < 0 || i > 8)
        return {0.5f, 0.5f};
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

const Canvas* UiLayout::RootCanvasOf(const SceneObject& object) {
    const Canvas* root = nullptr;
    // The walk does not stop at the first canvas, so the last one found, the topmost, wins.
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (const Canvas* c = FirstComponent<Canvas>(*o))
            root = c;
    return root;
}

std::optional<UiLayout::Cell> UiLayout::GridCellOf(const SceneObject& child) {
    const SceneObject* parent = child.Parent();
    if (!parent || !child.ActiveSelf())
        return std::nullopt;
    const GridLayout* grid = FirstComponent<GridLayout>(*parent);
    if (!grid || !grid->Enabled())
        return std::nullopt;
    Cell cell;
    // Inactive siblings take no cell. With A active, B inactive and C active, C gets index 1 of a
    // count of 2. The loop must run past `child` to complete the count.
    for (const SceneObject* sibling : parent->Children()) {
        if (!sibling->ActiveSelf())
            continue;
        if (sibling == &child)
            cell.index = cell.count;
        ++cell.count;
    }
    return cell;
}

UiPlacement UiLayout::PlaceRoot(const Canvas& canvas) const {
    UiPlacement p;
    p.canvas = &canvas;
    const SceneObject& object = *canvas.Owner();
    if (canvas.space == Canvas::Space::Screen) {
        // Canvas units map to pixels about the screen's centre; the canvas object's own transform plays no part.
        const float s = canvas.ScaleFactor(_screen);
        // Half the screen in canvas units. For a 1920 x 1080 screen and s = 2 the rectangle runs
        // from (-480, -270) to (480, 270). The negative y axis below turns y up into y down, so
        // the upper right corner lands on pixel (1920, 0).
        const Vec2 half = _screen / (2 * s);
        p.rectMin = {-half.x, -half.y};
        p.rectMax = half;
        p.toOutput.origin = {_screen.x / 2, _screen.y / 2, 0};
        p.toOutput.x = {s, 0, 0};
        p.toOutput.y = {0, -s, 0};
        p.toOutput.z = {0, 0, s};
        return p;
    }
    p.world = true;
    Vec2 size = canvas.referenceResolution;
    Vec2 pivot{0.5f, 0.5f};
    if (const UiRect* rect = FirstComponent<UiRect>(object)) {
        size = rect->SizeToAnchors();
        pivot = rect->Pivot();
    }
    p.rectMin = {-size.x * pivot.x, -size.y * pivot.y};
    p.rectMax = {size.x * (1 - pivot.x), size.y * (1 - pivot.y)};
    p.toOutput.origin = object.TransformPoint(Vec3::Zero());
    // Subtracting the transformed origin leaves the axis alone, with the rotation and scale of the
    // object's world transform in it.
    p.toOutput.x = object.TransformPoint(Vec3::Right()) - p.toOutput.origin;
    p.toOutput.y = object.TransformPoint(Vec3::Up()) - p.toOutput.origin;
    p.toOutput.z = object.TransformPoint(Vec3::Forward()) - p.toOutput.origin;
    return p;
}

UiPlacement UiLayout::PlaceChild(const UiPlacement& parent, const SceneObject& child, std::optional<Cell> cell,
                                 Vec3* layoutLocal) const {
    UiPlacement p;
    p.canvas = parent.canvas;
    p.world = parent.world;
    const UiRect* rect = FirstComponent<UiRect>(child);
    const Vec3 local = child.LocalPosition();
    const Vec2 one{1, 1};

    Vec2 pivotAt;
    if (cell) {
        Vec2 cellMin, cellMax;
        // The parent must carry a GridLayout whenever a cell is given, as GridCellOf ensures.
        // Anchors and anchored position play no part here; of the UiRect only the pivot counts.
        FirstComponent<GridLayout>(*child.Parent())
            ->CellRect(cell->index, cell->count, parent.rectMin, parent.rectMax, cellMin, cellMax);
        const Vec2 pivot = rect ? rect->Pivot() : Vec2{0.5f, 0.5f};
        const Vec2 size = cellMax - cellMin;
        pivotAt = cellMin + ScaleXY(size, pivot);
        p.rectMin = ScaleXY(size, pivot) * -1;
        p.rectMax = ScaleXY(size, one - pivot);
    } else if (rect) {
        // Must come before `_anchored` is read below, because it folds in any change made directly
        // to the object's local position.
        rect->Absorb(parent.rectMin, parent.rectMax);
        const Vec2 parentSize = parent.rectMax - parent.rectMin;
        const Vec2 anchorMin = parent.rectMin + ScaleXY(parentSize, rect->_anchorMin);
        const Vec2 anchorMax = parent.rectMin + ScaleXY(parentSize, rect->_anchorMax);
        // For a parent spanning -200 to 200 with anchors 0.25 and 0.75, the anchors lie at -100
        // and 100. A size to anchors of -20 gives a width of 180; with pivot 0.5 and anchored
        // position 10, the pivot lands at 10 and the rectangle spans -90 to 90.
        const Vec2 size = (anchorMax - anchorMin) + rect->_sizeToAnchors;
        pivotAt = anchorMin + ScaleXY(anchorMax - anchorMin, rect->_pivot) + rect->_anchored;
        p.rectMin = ScaleXY(size, rect->_pivot) * -1;
        p.rectMax = ScaleXY(size, one - rect->_pivot);
    } else {
        p.rectMin = parent.rectMin;
        p.rectMax = parent.rectMax;
        p.toOutput = parent.toOutput.Then(local, child.LocalRotation(), child.LocalScale());
        return p;
    }
    // The layout decides x and y only; depth stays as the object has it.
    const Vec3 placed{pivotAt.x, pivotAt.y, local.z};
    if (layoutLocal && rect)
        *layoutLocal = placed;
    p.toOutput = parent.toOutput.Then(placed, child.LocalRotation(), child.LocalScale());
    return p;
}

std::optional<UiPlacement> UiLayout::Place(const SceneObject& object) const {
    std::vector<const SceneObject*> chain;
    size_t root = 0;
    bool found = false;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        chain.push_back(o);
        if (FirstComponent<Canvas>(*o)) {
            root = chain.size() - 1;
            found = true;
        }
    }
    if (!found)
        return std::nullopt;
    UiPlacement p = PlaceRoot(*FirstComponent<Canvas>(*chain[root]));
    // Runs from the level just below the canvas down to index 0, the object itself. When the
    // object carries the root canvas, no step runs.
    for (size_t i = root; i-- > 0;)
        p = PlaceChild(p, *chain[i], GridCellOf(*chain[i]));
    return p;
}

} // namespace Engine
