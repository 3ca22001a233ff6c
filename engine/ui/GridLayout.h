#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/UiLayout.h"

namespace Engine {

/// Lays the children of its object out in cells of one size, row by row from the top left (the skins shop's grid,
/// the consent screen's partner list). Children that are not active themselves take no cell. A child's own anchors,
/// anchored position and size are ignored while it is in the grid: its rectangle is its cell; its pivot, local
/// rotation and scale still apply.
class GridLayout : public Behaviour {
    ENGINE_COMPONENT(GridLayout, Behaviour)
public:
    Vec2 cellSize{100, 100}; ///< canvas units
    Vec2 spacing;            ///< canvas units between columns (x) and rows (y)
    /// Cells per row; 0 or less fits as many as the width allows (at least one).
    int columns = 0;
    /// Inner margins in canvas units: left, right, top, bottom (x, y, z, w).
    Vec4 padding;
    /// Where the block of cells sits in the rectangle when it is smaller.
    UiAlignment alignment = UiAlignment::UpperLeft;

    /// Cells per row for a rectangle `width` canvas units wide.
    int ColumnsFor(float width) const;
    /// The rectangle of cell `index` of `count` within the parent rectangle [parentMin, parentMax] (canvas units,
    /// the parent's own space).
    void CellRect(int index, int count, Vec2 parentMin, Vec2 parentMax, Vec2& cellMin, Vec2& cellMax) const;
};

} // namespace Engine
