/*
 * Keeps a rectangle's anchored position in step with its object's local position, which other code
 * may change directly. The last local position and parent seen are remembered; Absorb compares
 * them with the current ones and turns a difference into a new anchored position. Reading or
 * setting the anchored position syncs first, and a layout pass calls Absorb with the parent
 * rectangle it already has.
 */
#include "engine/ui/UiRect.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

ENGINE_REGISTER(UiRect) {
    t.Property("anchorMin", &UiRect::AnchorMin, &UiRect::SetAnchorMin)
        .Property("anchorMax", &UiRect::AnchorMax, &UiRect::SetAnchorMax)
        .Property("pivot", &UiRect::Pivot, &UiRect::SetPivot)
        .Property("sizeToAnchors", &UiRect::SizeToAnchors, &UiRect::SetSizeToAnchors)
        .Property("anchoredPosition", &UiRect::AnchoredPosition, &UiRect::SetAnchoredPosition);
}

namespace {

UiLayout LayoutOf(const Scene& scene) {
    const UiSystem* ui = scene.FindSystem<UiSystem>();
    return UiLayout(ui ? ui->ScreenSize() : Canvas::REFERENCE_RESOLUTION);
}

} // namespace

void UiRect::Sync() const {
    const SceneObject* o = Owner();
    if (!o)
        return;
    // Only a change of parent needs the new parent's rectangle, so the walk up to the canvas is
    // skipped otherwise.
    if (_matched && o->Parent() != _matchedParent && o->Parent())
        if (const auto parent = LayoutOf(o->GetScene()).Place(*o->Parent())) {
            Absorb(parent->rectMin, parent->rectMax);
            return;
        }
    // With an unchanged parent the rectangle is not used. With a new parent outside any canvas, or
    // none, the empty rectangle puts the anchors at zero and the anchored position becomes the
    // local x and y.
    Absorb({}, {});
}

void UiRect::Absorb(Vec2 parentMin, Vec2 parentMax) const {
    const SceneObject* o = Owner();
    if (!o)
        return;
    const Vec3 local = o->LocalPosition();
    // The first call has nothing to compare with, so it leaves the anchored position alone and
    // just records the starting point.
    if (_matched) {
        if (o->Parent() != _matchedParent) {
            const Vec2 parentSize = parentMax - parentMin;
            const Vec2 anchorMin = parentMin + ScaleXY(parentSize, _anchorMin);
            const Vec2 anchorMax = parentMin + ScaleXY(parentSize, _anchorMax);
            // The inverse of the pivot calculation in UiLayout::PlaceChild, so the object keeps
            // its local position under the new parent. With both anchors at a right edge of 100
            // and a local x of 30, the anchored x becomes -70.
            _anchored = Vec2{local.x, local.y} - (anchorMin + ScaleXY(anchorMax - anchorMin, _pivot));
        } else if (!(local == _matchedLocal)) {
            // A move of local x from 10 to 25 adds 15, whatever the anchors are.
            _anchored += Vec2{local.x - _matchedLocal.x, local.y - _matchedLocal.y};
        }
    }
    MarkWritten(local);
}

void UiRect::MarkWritten(Vec3 local) const {
    _matched = true;
    _matchedLocal = local;
    _matchedParent = Owner() ? Owner()->Parent() : nullptr;
}

Vec2 UiRect::AnchoredPosition() const {
    Sync();
    return _anchored;
}

void UiRect::SetAnchoredPosition(Vec2 position) {
    // Without this, an outside move not yet absorbed would be missing from `moved`, and
    // MarkWritten would then hide it for good.
    Sync();
    const Vec2 moved = position - _anchored;
    _anchored = position;
    // The pivot's place in the parent moves by exactly the change, so the transform stays current.
    if (SceneObject* o = Owner()) {
        Vec3 local = o->LocalPosition();
        local.x += moved.x;
        local.y += moved.y;
        o->SetLocalPosition(local);
        MarkWritten(local);
    }
}

Vec2 UiRect::LowerLeftOffset() const {
    return AnchoredPosition() - ScaleXY(_sizeToAnchors, _pivot);
}

Vec2 UiRect::UpperRightOffset() const {
    return AnchoredPosition() + ScaleXY(_sizeToAnchors, Vec2{1, 1} - _pivot);
}

void UiRect::SetLowerLeftOffset(Vec2 offset) {
    // Read before the size changes, since it depends on the size. With the upper right at 50, a
    // new lower left of -30 gives a size of 80; with pivot 0.5 the anchored position becomes 10,
    // and the upper right stays at 50.
    const Vec2 upperRight = UpperRightOffset();
    _sizeToAnchors = upperRight - offset;
    SetAnchoredPosition(offset + ScaleXY(_sizeToAnchors, _pivot));
}

void UiRect::SetUpperRightOffset(Vec2 offset) {
    const Vec2 lowerLeft = LowerLeftOffset();
    _sizeToAnchors = offset - lowerLeft;
    SetAnchoredPosition(lowerLeft + ScaleXY(_sizeToAnchors, _pivot));
}

std::optional<UiPlacement> UiRect::Placement() const {
    if (!Owner())
        return std::nullopt;
    return LayoutOf(GetScene()).Place(*Owner());
}

Vec2 UiRect::RectSize() const {
    const auto p = Placement();
    // Without a canvas there are no anchor distances to add, so the size to anchors stands alone.
    return p ? p->Size() : _sizeToAnchors;
}

std::array<Vec3, 4> UiRect::Corners() const {
    if (const auto p = Placement())
        return p->Corners();
    const Vec3 at = Owner() ? Owner()->Position() : Vec3{};
    return {at, at, at, at};
}

void UiRect::CopyState(const Component& original, const RefRemap&) {
    const auto& from = static_cast<const UiRect&>(original);
    // Read through the getter, so that moves of the original not yet absorbed are included.
    _anchored = from.AnchoredPosition();
    // Setting the copied anchored position moved the copy's local position; put back the original's, and take
    // the copy's place in its new parent as the starting point of its own history.
    if (SceneObject* o = Owner())
        if (const SceneObject* fromObject = from.Owner())
            o->SetLocalPosition(fromObject->LocalPosition());
    // Otherwise the copy's different parent would count as a move to a new parent, and the copied
    // anchored position would be recomputed.
    _matched = false;
}

} // namespace Engine
