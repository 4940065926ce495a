/*
 * Checks each board of a set for faults that no way of playing could get round. BoardFaults counts
 * the bricks to clear, then floods the grid from its top and bottom rows to find bricks no ball
 * can get to. ValidateBoardSet turns the same faults into messages, so both give the same verdict
 * in the same order.
 */
#include "editor/BoardRules.h"

#include <cstdlib>
#include <deque>

namespace {

// The sign is ignored, so -5 is as breakable as 5.
bool IsBreakable(int32_t v) {
  return v != 0 && std::abs(v) != brick::kInvincible;
}

}  // namespace

std::vector<CVBoardFault> BoardFaults(const BoardSetDesign& set, int backgroundCount) {
  std::vector<CVBoardFault> faults;
  const int cols = static_cast<int>(set.columns), rows = static_cast<int>(set.rows);
  for (size_t i = 0; i < set.boards.size(); ++i) {
    const BoardDesign& b = set.boards[i];
    auto fault = [&](const std::string& what) { faults.push_back({i, what}); };
    auto at = [&](int c, int r) { return b.cells[static_cast<size_t>(c) * rows + r]; };
    if (b.background < 0 || b.background >= backgroundCount)
      fault("background " + std::to_string(b.background) + " does not exist");
    int toClear = 0;
    for (int c = 0; c < cols; ++c)
      for (int r = 0; r < rows; ++r) {
        if (IsBreakable(at(c, r))) ++toClear;
        if (set.versus && r < rows / 2 && at(c, r) != 0)
          fault("versus boards keep the upper half empty");
      }
    if (toClear == 0) fault("no brick to clear");
    // Reach: a ball enters from above the grid or from below it and passes empty cells;
    // breakable bricks give way once hit; explosive bricks also break every neighbour,
    // indestructible ones included.
    std::vector<char> open(static_cast<size_t>(cols) * rows, 0);
    std::deque<std::pair<int, int>> queue;
    // A cell is marked as it is queued, so it enters the queue at most once and the loop ends.
    auto reach = [&](int c, int r) {
      if (c < 0 || r < 0 || c >= cols || r >= rows) return;
      char& o = open[static_cast<size_t>(c) * rows + r];
      if (o) return;
      o = 1;
      queue.push_back({c, r});
    };
    for (int c = 0; c < cols; ++c) {
      if (at(c, 0) != brick::kInvincible) reach(c, 0);
      if (at(c, rows - 1) != brick::kInvincible) reach(c, rows - 1);
    }
    while (!queue.empty()) {
      auto [c, r] = queue.front();
      queue.pop_front();
      int v = std::abs(at(c, r));
      // Images 17 to 20 are explosive.
      bool explosive = v >= brick::kFirstExplosive && v < brick::kFirstExplosive + 4;
      for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
          int nc = c + dc, nr = r + dr;
          if (nc < 0 || nr < 0 || nc >= cols || nr >= rows) continue;
          bool side = dc == 0 || dr == 0;
          // An explosive brick at (3, 3) opens (4, 4) even if that holds an indestructible brick,
          // and the flood goes on from there. Any other cell opens only its four side neighbours,
          // and those only when they are not indestructible.
          if (explosive || (side && at(nc, nr) != brick::kInvincible)) reach(nc, nr);
        }
    }
    // Indestructible bricks left closed are not counted, since they need not be cleared.
    int sealed = 0;
    for (int c = 0; c < cols; ++c)
      for (int r = 0; r < rows; ++r)
        if (IsBreakable(at(c, r)) && !open[static_cast<size_t>(c) * rows + r]) ++sealed;
    if (sealed == 1) fault("1 brick is walled in by indestructible bricks");
    if (sealed > 1)
      fault(std::to_string(sealed) + " bricks are walled in by indestructible bricks");
  }
  return faults;
}

std::vector<std::string> ValidateBoardSet(const BoardSetDesign& set, int backgroundCount) {
  std::vector<std::string> lines;
  // Boards are numbered from 1 in messages, while the fault holds an index from 0.
  for (const CVBoardFault& f : BoardFaults(set, backgroundCount))
    lines.push_back(set.title + " board " + std::to_string(f.board + 1) + " (" +
                    set.boards[f.board].name + "): " + f.what);
  return lines;
}
