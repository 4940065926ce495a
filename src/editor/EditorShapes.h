#pragma once
#include <cstdint>
#include <vector>

struct CVCell {
  int32_t column = 0;
  int32_t row = 0;
  bool operator==(const CVCell&) const = default;
};

// The cells of a straight line from `a` to `b`, both ends included, without gaps
// (Bresenham), in order from `a`.
std::vector<CVCell> LineCells(CVCell a, CVCell b);
// Every cell of the rectangle with corners `a` and `b` (filled, any corner order).
std::vector<CVCell> RectangleCells(CVCell a, CVCell b);
// `cells` with their mirror images added: across the vertical middle of a grid of `columns`
// and/or the horizontal middle of `rows`; each cell once, the given ones first; cells
// outside the grid left out.
std::vector<CVCell> MirroredCells(const std::vector<CVCell>& cells, int32_t columns, int32_t rows,
                                  bool leftRight, bool topBottom);
