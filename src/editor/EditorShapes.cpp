/*
 * Works out which grid cells a drawing gesture covers; the functions share no state, and only
 * MirroredCells knows the grid's size and clips to it.
 */
#include "editor/EditorShapes.h"

#include <algorithm>
#include <cstdlib>

std::vector<CVCell> LineCells(CVCell a, CVCell b) {
  std::vector<CVCell> cells;
  const int32_t dc = std::abs(b.column - a.column), dr = -std::abs(b.row - a.row);
  const int32_t sc = a.column < b.column ? 1 : -1, sr = a.row < b.row ? 1 : -1;
  // `error` weighs column steps against row steps, and one pass may take both, which makes a
  // diagonal step. From (0,0) to (3,1) it starts at 3 - 1 = 2 and the cells are (0,0), (1,0),
  // (2,1), (3,1).
  int32_t error = dc + dr;
  CVCell at = a;
  for (;;) {
    cells.push_back(at);
    if (at == b) break;
    const int32_t twice = 2 * error;
    if (twice >= dr) {
      error += dr;
      at.column += sc;
    }
    if (twice <= dc) {
      error += dc;
      at.row += sr;
    }
  }
  return cells;
}

std::vector<CVCell> RectangleCells(CVCell a, CVCell b) {
  std::vector<CVCell> cells;
  const auto [c0, c1] = std::minmax(a.column, b.column);
  const auto [r0, r1] = std::minmax(a.row, b.row);
  for (int32_t c = c0; c <= c1; ++c)
    for (int32_t r = r0; r <= r1; ++r) cells.push_back({c, r});
  return cells;
}

std::vector<CVCell> MirroredCells(const std::vector<CVCell>& cells, int32_t columns, int32_t rows,
                                  bool leftRight, bool topBottom) {
  std::vector<CVCell> out;
  std::vector<char> seen(static_cast<size_t>(std::max(columns, 0)) * std::max(rows, 0), 0);
  auto add = [&](CVCell c) {
    if (c.column < 0 || c.row < 0 || c.column >= columns || c.row >= rows) return;
    char& s = seen[static_cast<size_t>(c.column) * rows + c.row];
    if (s) return;
    s = 1;
    out.push_back(c);
  };
  for (const CVCell& c : cells) add(c);
  // A second pass, so that the given cells all come first. A cell on the middle line mirrors onto
  // itself, such as column 18 of 37, and `seen` drops the repeat.
  for (const CVCell& c : cells) {
    const CVCell flipped{columns - 1 - c.column, rows - 1 - c.row};
    if (leftRight) add({flipped.column, c.row});
    if (topBottom) add({c.column, flipped.row});
    if (leftRight && topBottom) add(flipped);
  }
  return out;
}
