/*
 * Turns the runs of a failed board into one sentence for the player. FailureReason looks first for
 * a timed-out run, which ReasonOfTimeOut explains by trapped balls, then by bricks never reached,
 * then by the bricks still standing. Without such a run it says either that no game started or
 * that no seed cleared the board.
 */
#include "boardproof/BoardProofReason.h"

#include <algorithm>
#include <cstdio>

namespace {

// Takes numbers from 0 and shows them from 1: first 2 and last 4 give "rows 3-5".
std::string Span(const char* one, const char* many, int32_t first, int32_t last) {
  if (first == last) return std::string(one) + " " + std::to_string(first + 1);
  return std::string(many) + " " + std::to_string(first + 1) + "-" + std::to_string(last + 1);
}

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Minutes(float minutes) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(minutes));
  return std::string(text) + (minutes == 1 ? " game minute" : " game minutes");
}

std::string ReasonOfTimeOut(const BoardRun& run, float boardMinutes) {
  if (run.trappedBalls > 0) {
    const std::string who =
        run.trappedBalls == 1 ? "A ball is" : std::to_string(run.trappedBalls) + " balls are";
    return who + " caught in a loop no paddle can reach (" + AreaText(run.trappedArea) + ")";
  }
  // Untouched bricks are blamed only when the play had stalled; while bricks were still changing,
  // they might yet have been reached.
  if (run.stalled && !run.untouched.empty()) {
    BoardArea area;
    // Builds the smallest rectangle round the untouched bricks, so it can also span cells that
    // were hit.
    for (const BoardCell& cell : run.untouched) area.Add(cell.column, cell.row);
    return Count(run.untouched.size(), "brick is", "bricks are") + " never reached (" +
           AreaText(area) + ")";
  }
  return "It is not cleared within " + Minutes(boardMinutes) + ": " +
         Count(run.bricksLeft, "brick stays", "bricks stay");
}

}  // namespace

std::string AreaText(const BoardArea& area) {
  if (area.Empty()) return "nowhere";
  return Span("row", "rows", area.firstRow, area.lastRow) + ", " +
         Span("column", "columns", area.firstColumn, area.lastColumn);
}

std::string FailureReason(const std::vector<BoardRun>& runs, float boardMinutes) {
  for (const BoardRun& run : runs)
    if (run.timedOut) return ReasonOfTimeOut(run, boardMinutes);
  if (runs.empty() ||
      std::none_of(runs.begin(), runs.end(), [](const BoardRun& run) { return run.started; }))
    return "The board cannot be played";
  // There is a first run here, since an empty list returned above.
  uint32_t fewest = runs.front().bricksLeft;
  for (const BoardRun& run : runs) fewest = std::min(fewest, run.bricksLeft);
  return "No seed clears it: every test game was lost, with " + Count(fewest, "brick", "bricks") +
         " left at best";
}
