/*
 * Follows the balls of a running game from frame to frame and tells which of them stay among the
 * bricks and which bricks were left alone. AfterUpdate rebuilds the ball list each frame by
 * pairing live balls with last frame's positions, so a skipped frame can break a pairing and
 * restart that ball's time. TrappedBalls then reads the times and areas gathered there, while
 * Untouched works only from the board and hit flags passed in. Both name cells by stored row,
 * through StoredRow.
 */
#include "boardproof/BoardWatch.h"

#include <algorithm>
#include <cmath>

#include "gameplay/CVBoardSet.h"
#include "gameplay/CVGameplay.h"

namespace {

// How far a ball may have moved in one frame and still be taken for the same ball.
constexpr float kSameBall = 32;

// The engine copies the lower half of a 20-row board into an empty upper half.
bool UpperHalfMirrored(const CVBoard& board) {
  if (board.rows < 20) return false;
  for (int32_t c = 0; c < static_cast<int32_t>(board.columns); ++c)
    for (int32_t r = 0; r < 10; ++r)
      if (board.At(c, r) != 0) return false;
  return true;
}

}  // namespace

// Only a reference to the set is kept, so the set must outlive the watch. The window is at least
// 1, which keeps the half window in AfterUpdate from being a zero divisor.
BoardWatch::BoardWatch(const CVBoardSet& set, float window)
    : set_(set),
      window_(std::max(window, 1.0f)),
      mirrored_(!set.boards.empty() && UpperHalfMirrored(set.boards[0])) {}

// On a mirrored board, row 3 becomes 19 - 3 = 16, while rows 10 and up stay as they are.
int32_t BoardWatch::StoredRow(int32_t row) const {
  return mirrored_ && row < 10 ? 19 - row : row;
}

BoardCell BoardWatch::CellAt(float x, float y) const {
  const CVBoardGeometry& g = set_.geometry;
  // Clamping puts a ball outside the grid into the nearest edge cell, so the result is a valid
  // index.
  const auto clampTo = [](float v, uint32_t count) {
    return static_cast<int32_t>(std::clamp(std::floor(v), 0.0f, static_cast<float>(count) - 1));
  };
  BoardCell cell;
  cell.column =
      clampTo((x - static_cast<float>(g.fieldLeft)) / static_cast<float>(g.cellWidth), g.columns);
  cell.row = StoredRow(
      clampTo((y - static_cast<float>(g.fieldTop)) / static_cast<float>(g.cellHeight), g.rows));
  return cell;
}

void BoardWatch::AfterUpdate(CVGameplay& game) {
  const float now = game.Clock();
  const float below = static_cast<float>(set_.CellTop(static_cast<int32_t>(set_.geometry.rows)));
  std::vector<Ball> before;
  before.swap(balls_);
  std::vector<bool> taken(before.size(), false);
  for (const CVPlayObject& o : game.Objects()) {
    if (o.kind != kObjBall || o.dead) continue;
    // The same ball as last frame is the nearest one close enough; a ball met for the
    // first time counts as just out.
    Ball ball;
    ball.outAt = now;
    // A move of exactly 32 still matches, since the test below is "less or equal".
    float best = kSameBall * kSameBall;
    size_t match = before.size();
    for (size_t i = 0; i < before.size(); ++i) {
      const float dx = before[i].x - o.x, dy = before[i].y - o.y;
      // A ball already paired is passed over, so two balls close together cannot both inherit one
      // history.
      if (!taken[i] && dx * dx + dy * dy <= best) {
        best = dx * dx + dy * dy;
        match = i;
      }
    }
    if (match < before.size()) {
      taken[match] = true;
      ball = before[match];
    }
    ball.x = o.x;
    ball.y = o.y;
    // With a window of 1000, time 1700 lies in half 3 and time 2100 in half 4.
    const int64_t half = static_cast<int64_t>(now / (window_ / 2));
    if (half != ball.half) {
      // The finished area is kept only when the new half follows directly. After a jump, say from
      // 3 to 5, it would be too old and is dropped.
      ball.areaBefore = half == ball.half + 1 ? ball.area : BoardArea{};
      ball.area = BoardArea{};
      ball.half = half;
    }
    if (o.IsHeld() || o.y >= below) {
      ball.outAt = now;
      ball.area = ball.areaBefore = BoardArea{};
    } else {
      const BoardCell cell = CellAt(o.x, o.y);
      ball.area.Add(cell.column, cell.row);
    }
    balls_.push_back(ball);
  }
}

std::vector<BoardCell> BoardWatch::Untouched(const CVBoard& working,
                                             const std::vector<bool>& touched) const {
  std::vector<BoardCell> cells;
  for (int32_t c = 0; c < static_cast<int32_t>(working.columns); ++c) {
    for (int32_t r = 0; r < static_cast<int32_t>(working.rows); ++r) {
      const size_t i = static_cast<size_t>(c) * working.rows + static_cast<size_t>(r);
      const int32_t v = working.cells[i];
      const bool toClear =
          v < 0 || (v > 0 && v <= kMaxBrickImage && set_.Kind(v) != kBrickIndestructible);
      if (!toClear || (i < touched.size() && touched[i])) continue;
      const BoardCell cell{c, StoredRow(r)};
      // Two mirrored rows of the working board map to one stored cell, so duplicates are dropped
      // here.
      if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
    }
  }
  std::sort(cells.begin(), cells.end(), [](const BoardCell& a, const BoardCell& b) {
    return a.column != b.column ? a.column < b.column : a.row < b.row;
  });
  return cells;
}

int32_t BoardWatch::TrappedBalls(float now, BoardArea& area) const {
  int32_t trapped = 0;
  area = BoardArea{};
  for (const Ball& ball : balls_) {
    if (now - ball.outAt < window_) continue;
    ++trapped;
    // Adding the first and last corners of each half takes in its whole extent.
    for (const BoardArea& part : {ball.area, ball.areaBefore}) {
      if (part.Empty()) continue;
      area.Add(part.firstColumn, part.firstRow);
      area.Add(part.lastColumn, part.lastRow);
    }
  }
  return trapped;
}
