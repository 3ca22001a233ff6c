#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiLayout.h"

#include <array>
#include <optional>

namespace Engine {

/// The rectangle of a UI object within its parent's rectangle, in canvas units (y up). Anchors are fractions of
/// the parent's rectangle (0,0 its lower left, 1,1 its upper right); with both anchors at one point the rectangle
/// has the size `SizeToAnchors`, otherwise it stretches with the span between the anchors plus that size. The pivot
/// is the point of the rectangle (as a fraction of it) that the anchored position places relative to the anchors,
/// and about which the object's local rotation and scale turn and scale it.
///
/// The anchored position is kept here; the object's local position follows it (the pivot's place relative to the
/// parent's pivot), written when the anchored position is set and by each layout pass (UiSystem's draw phase).
/// Code that moves the object's local position instead (a tween, a re-parent that keeps the world place) moves the
/// rectangle: the next read or layout takes the change into the anchored position. After a re-parent the anchored
/// position is taken from the local position in the new parent. Copies keep the original's anchored position.
class UiRect : public Component {
    ENGINE_COMPONENT(UiRect, Component)
public:
    UiRect() = default;

    Vec2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vec2 anchor) { _anchorMin = anchor; }
    Vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vec2 anchor) { _anchorMax = anchor; }
    /// Fraction of the rectangle; (0.5, 0.5) is its centre.
    Vec2 Pivot() const { return _pivot; }
    void SetPivot(Vec2 pivot) { _pivot = pivot; }
    /// Canvas units added to the span between the anchors; the rectangle's size when both anchors are one point.
    Vec2 SizeToAnchors() const { return _sizeToAnchors; }
    void SetSizeToAnchors(Vec2 size) { _sizeToAnchors = size; }
    /// The pivot's offset, in canvas units, from the anchors' reference point.
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);
    /// The lower-left corner's offset from the lower-left anchor, in canvas units. Setting it keeps the upper-right
    /// corner where it is.
    Vec2 LowerLeftOffset() const;
    void SetLowerLeftOffset(Vec2 offset);
    /// The upper-right corner's offset from the upper-right anchor; setting it keeps the lower-left corner.
    Vec2 UpperRightOffset() const;
    void SetUpperRightOffset(Vec2 offset);

    /// Where the rectangle lies now; nullopt when no canvas is above it.
    std::optional<UiPlacement> Placement() const;
    /// The rectangle's size in canvas units, from the current layout; SizeToAnchors when no canvas is above it.
    Vec2 RectSize() const;
    /// Lower left, upper left, upper right, lower right in output space (screen pixels, origin top left, for a
    /// screen canvas; world units for a world canvas); all at the object's position when no canvas is above it.
    std::array<Vec3, 4> Corners() const;

    void CopyState(const Component& original, const RefRemap& remap) override;

private:
    friend class UiLayout;
    friend class UiSystem;
    /// Takes an outside change of the object's local position (or parent) into the anchored position; the
    /// parent's rectangle is looked up when the parent changed.
    void Sync() const;
    /// As Sync, with the parent's rectangle known.
    void Absorb(Vec2 parentMin, Vec2 parentMax) const;
    /// Marks `local` as the layout's own value of the object's local position.
    void MarkWritten(Vec3 local) const;

    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    Vec2 _sizeToAnchors{100, 100};
    // The anchored position and the local position it was last matched with; `mutable` because reads take in
    // outside moves of the object.
    mutable Vec2 _anchored;
    mutable Vec3 _matchedLocal;
    mutable const SceneObject* _matchedParent = nullptr;
    mutable bool _matched = false;
};

} // namespace Engine
