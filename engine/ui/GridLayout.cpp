/*
 * Computes where each cell of a grid lies: ColumnsFor settles the cells per row, and CellRect
 * aligns the whole block inside the padding and then steps to the cell.
 */
#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

namespace Engine {

ENGINE_REGISTER(GridLayout) {
    t.Field("cellSize", &GridLayout::cellSize)
        .Field("spacing", &GridLayout::spacing)
        .Field("columns", &GridLayout::columns)
        .Field("padding", &GridLayout::padding)
        .Field("alignment", &GridLayout::alignment);
}

int GridLayout::ColumnsFor(float width) const {
    if (columns > 0)
        return columns;
    const float room = width - padding.x - padding.y;
    const float step = cellSize.x + spacing.x;
    // Written as a negation so that a step that is not a number also gives one column.
    if (!(step > 0))
        return 1;
    // The last column needs no gap after it, so one spacing is added to the room: cells of 100
    // with spacing 10 in 320 give 330 / 110 = 3.
    return std::max(1, static_cast<int>(std::floor((room + spacing.x) / step)));
}

void GridLayout::CellRect(int index, int count, Vec2 parentMin, Vec2 parentMax, Vec2& cellMin, Vec2& cellMax) const {
    const float width = parentMax.x - parentMin.x;
    const float height = parentMax.y - parentMin.y;
    const int cols = ColumnsFor(width);
    const int used = std::max(1, std::min(cols, count));
    const int rows = std::max(1, (count + cols - 1) / cols);
    const float blockWidth = static_cast<float>(used) * cellSize.x + static_cast<float>(used - 1) * spacing.x;
    const float blockHeight = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
    const Vec2 align = AlignmentFactors(alignment);
    const float left = parentMin.x + padding.x + (width - padding.x - padding.y - blockWidth) * align.x;
    // Y grows upward here, so rows are counted down from this top edge.
    const float top = parentMax.y - padding.z - (height - padding.z - padding.w - blockHeight) * (1 - align.y);
    // With 3 columns, index 4 is column 1 of row 1.
    const int col = index % cols;
    const int row = index / cols;
    cellMin.x = left + static_cast<float>(col) * (cellSize.x + spacing.x);
    cellMax.x = cellMin.x + cellSize.x;
    cellMax.y = top - static_cast<float>(row) * (cellSize.y + spacing.y);
    cellMin.y = cellMax.y - cellSize.y;
}

} // namespace Engine
