/*
 * Runs one side of a two-player game on top of CVGameplay: working_ is the local player's board
 * and second_ holds the opponent's bricks. Several overrides call the base version, then undo what
 * a network game does not want, such as bricks in the upper half or a changed paddle count. Update
 * ends in Report, which sends score and bricks through link_ as its timers allow. A board change
 * is a round trip: OnBoardFinished sends the next position, the other copy answers from
 * AcknowledgeBoardChange, and OpponentAcknowledged sets that position here.
 */
#include "gameplay/CVGameplayNet.h"

#include <algorithm>
#include <span>
#include <vector>

#include "gfx/ZGScreen2D.h"

namespace {

// The shown score climbs toward the real one in steps that grow with the distance.
void RollToward(uint32_t& shown, uint32_t target) {
  // A step never exceeds the distance, so shown cannot overshoot: 1200 away adds 200, 1000 away
  // adds 50, 20 away adds 1.
  if (shown < target) {
    const uint32_t d = target - shown;
    shown += d > 1000 ? 200 : d > 500 ? 50 : d > 100 ? 10 : d > 20 ? 5 : 1;
  } else if (shown > target) {
    // A lower target is taken over at once, without counting down.
    shown = target;
  }
}

// With an odd row count the middle row stays: 21 rows clear 0 to 9, and row 10 is played.
// InUpperHalf rounds the same way.
void ClearUpperHalf(CVBoard& board) {
  for (int32_t c = 0; c < static_cast<int32_t>(board.columns); ++c) {
    for (int32_t r = 0; r < static_cast<int32_t>(board.rows) / 2; ++r) board.At(c, r) = 0;
  }
}

}  // namespace

CVGameplayNet::CVGameplayNet(CVGameSession& session, CVBoardSetList& sets, ZGRandom& random,
                             const CVPlayDevices& devices, CVNetGameLink* link)
    : CVGameplay(session, sets, random, devices), link_(link) {}

CVGameplayNet::~CVGameplayNet() = default;

uint32_t CVGameplayNet::BoardOrderSeed(int32_t gameId, int32_t boardSetNumber) {
  // Unsigned arithmetic wraps alike on both copies, and the odd multiplier gives different game
  // ids different seeds for the same set.
  return static_cast<uint32_t>(gameId) * 0x9E3779B1u ^ static_cast<uint32_t>(boardSetNumber);
}

// Both copies draw the order from the same seed, so they play the same boards.
void CVGameplayNet::BuildBoardOrder() {
  boardOrder_.resize(static_cast<size_t>(std::max(0, setSize_)));
  // The plain order comes first and stands when random boards are off.
  for (int32_t i = 0; i < setSize_; ++i) boardOrder_[static_cast<size_t>(i)] = i;
  if (!session_.options.randomBoards || setSize_ <= 0) return;
  ZGRandom shared;
  shared.Seed(boardOrderSeed_);
  std::vector<bool> used(static_cast<size_t>(setSize_), false);
  for (int32_t slot = 0; slot < setSize_; ++slot) {
    uint32_t pick = 0;
    // Draws again when a board is already taken: picks 2, 2, 0, 1 for three boards give the order
    // 2, 0, 1. The generator is local, so draws made elsewhere cannot shift the sequence.
    do {
      pick = shared.Int(static_cast<uint32_t>(setSize_));
    } while (used[pick]);
    used[pick] = true;
    boardOrder_[static_cast<size_t>(slot)] = pick;
  }
}

// Only the lower half of a board is played; the upper half shows the opponent.
void CVGameplayNet::OnBoardStart() {
  ClearUpperHalf(working_);
  ClearUpperHalf(second_);
}

void CVGameplayNet::OnBoardFinished() {
  // position_ + 1 names the next board; it is sent before the base version runs, which might
  // change position_.
  if (link_) link_->SendBoardFinished(static_cast<uint32_t>(position_ + 1));
  CVGameplay::OnBoardFinished();
}

// Only hits the base version accepts count toward the next brick report.
bool CVGameplayNet::HitBrick(int32_t column, int32_t row, bool strong) {
  if (InUpperHalf(working_, row)) return false;
  const bool hit = CVGameplay::HitBrick(column, row, strong);
  if (hit) ++pendingHits_;
  return hit;
}

// A paddle won is taken away again: the number of paddles never matters here.
void CVGameplayNet::ExtraLife() {
  CVGameplay::ExtraLife();
  --paddles_;
}

// The death sequence runs as usual, but the paddle is given back.
void CVGameplayNet::Death() {
  // Without this test, a call while the sequence is running would give back another paddle.
  if (dying_) return;
  CVGameplay::Death();
  ++paddles_;
}

void CVGameplayNet::MultExplosives() {
  CVGameplay::MultExplosives();
  ClearUpperHalf(working_);
}

void CVGameplayNet::Normalize() {
  CVGameplay::Normalize();
  ClearUpperHalf(working_);
}

int CVGameplayNet::Update(float milliseconds) {
  if (set_) {
    const CVBoardGeometry& g = set_->geometry;
    // Lies 6 pixels below the line between the halves: fieldTop 0, 20 rows and cellHeight 20 give
    // 206, while the line ends at 200. It is set before the base Update so that this frame's play
    // uses it.
    topWall_ = static_cast<int32_t>(g.fieldTop + (working_.rows / 2) * g.cellHeight + 6);
  }
  // With a time limit the game ends when the player's time is out (after the paddle's last
  // fade): a network game has nobody to hand the turn to.
  if (session_.options.timeLimit > 0 && !session_.players.empty() &&
      CurrentPlayer().timeLeft <= 0 && !dying_ && !lifeStartPending_ && clock_ > 0) {
    Report(milliseconds);
    return -1;
  }
  const int result = CVGameplay::Update(milliseconds);
  // Cleared before Report, so the board it sends has no bricks in the upper half.
  ClearUpperHalf(working_);
  ClearUpperHalf(second_);
  Report(milliseconds);
  return result;
}

// Empty because Report rolls displayedScore_ itself.
void CVGameplayNet::CountUpDisplayedScore() {}

void CVGameplayNet::Report(float milliseconds) {
  RollToward(displayedScore_, score_);
  RollToward(opponentDisplayedScore_, opponentScore_);
  // The timer runs only while an unreported score waits, so a change goes out about a second later
  // and reports come at most about once a second.
  if (score_ != lastReportedScore_) {
    scoreTimer_ -= milliseconds;
    if (scoreTimer_ < 0) {
      if (link_) link_->SendScoreUpdate(score_);
      lastReportedScore_ = score_;
      scoreTimer_ = 1000.0f;
    }
  }
  // More than five hits go out once over 100 ms have passed since the last report; fewer wait for
  // the full second. Without hits the timer runs on below zero, so the first hit after a quiet
  // spell is sent at once.
  if ((pendingHits_ > 5 && brickTimer_ < 900.0f) || (brickTimer_ <= 0 && pendingHits_ >= 1)) {
    if (link_) link_->SendBoardState(loadedBoardIndex_, working_);
    pendingHits_ = 0;
    brickTimer_ = 1000.0f;
  } else {
    brickTimer_ -= milliseconds;
  }
}

// --- The opponent's board ---

bool CVGameplayNet::OpponentHitBrick(int32_t column, int32_t row, bool strong) {
  // Returns true when the brick took the hit, even if it stays in place, and false when there was
  // nothing to hit or the brick withstood it.
  if (!set_ || !second_.Inside(column, row) || InUpperHalf(second_, row)) return false;
  int32_t& cell = second_.At(column, row);
  int32_t v = cell;
  if (v == 0) return false;
  const int32_t kind = v < 0 ? kBrickNormal : set_->Kind(v);
  if (kind == kBrickIndestructible && !strong) return false;
  bool destroy = false;
  // A negative cell becomes the positive brick: a normal hit ends there without points, a strong
  // one goes on to destroy it.
  if (v < 0) {
    cell = v = -v;
    if (!strong) return true;
    destroy = true;
  }
  // If images 7, 8 and 9 are of this kind, normal hits turn 7 into 8, 8 into 9 and 9 into an empty
  // cell, for 2 + 2 + 8 points. A strong hit empties the cell in one go for 8.
  if (!destroy && kind == kBrickMulti) {
    if (set_->Kind(v + 1) == kBrickMulti) {
      cell = v + 1;
      if (!strong) {
        opponentScore_ += 2;
        return true;
      }
    }
    destroy = true;
  }
  if (!destroy && kind == kBrickAlmostIndestructible) {
    // The first normal hit turns the brick into an indestructible one; if the set offers no such
    // picture, it is destroyed instead.
    const int32_t next = set_->NextImageOfKind(kBrickIndestructible, v);
    if (next > 0) {
      cell = next;
      if (!strong) {
        opponentScore_ += 2;
        return true;
      }
    }
    destroy = true;
  }
  if (!destroy && kind == kBrickExplosive) {
    const auto entry = std::make_pair(column, row);
    auto found = std::find(secondQueue_.begin(), secondQueue_.end(), entry);
    // An explosive brick keeps its cell and waits in secondQueue_, even after a strong hit. Hit
    // again while waiting, it moves to the front rather than being queued twice.
    if (found != secondQueue_.end()) {
      secondQueue_.erase(found);
      secondQueue_.push_front(entry);
    } else {
      secondQueue_.push_back(entry);
    }
    return true;
  }
  cell = 0;
  opponentScore_ += 8;
  return true;
}

void CVGameplayNet::OpponentMultExplosives() {
  if (!set_) return;
  // The base version works on working_, so the opponent's board takes its place for the call. The
  // second swap must follow, or the player would go on with the wrong board.
  std::swap(working_, second_);
  CVGameplay::MultExplosives();
  std::swap(working_, second_);
  ClearUpperHalf(second_);
}

void CVGameplayNet::OpponentNormalize() {
  if (!set_) return;
  std::swap(working_, second_);
  CVGameplay::Normalize();
  std::swap(working_, second_);
  ClearUpperHalf(second_);
}

bool CVGameplayNet::ApplyOpponentBoardState(int32_t boardNumber, uint32_t columns, uint32_t rows,
                                            const std::vector<uint8_t>& present) {
  if (boardNumber != loadedBoardIndex_) return false;
  if (columns != second_.columns || rows != second_.rows) return false;
  // The lower half takes the extra row of an odd count: 21 rows need 11 * columns flags.
  const uint32_t first = rows / 2;
  if (present.size() != static_cast<size_t>(rows - first) * columns) return false;
  size_t i = 0;
  for (uint32_t r = first; r < rows; ++r) {
    for (uint32_t c = 0; c < columns; ++c, ++i) {
      // Cells are only ever cleared: a lost or late report cannot bring a brick back.
      if (!present[i]) second_.At(static_cast<int32_t>(c), static_cast<int32_t>(r)) = 0;
    }
  }
  return true;
}

void CVGameplayNet::OpponentFinishedBoard(uint32_t position) {
  // position_ changes at once, held to setSize_ at most, but turnChangePending_ waits for
  // AcknowledgeBoardChange.
  position_ = static_cast<int32_t>(std::min<uint32_t>(position, static_cast<uint32_t>(setSize_)));
  dying_ = false;
}

void CVGameplayNet::AcknowledgeBoardChange() {
  turnChangePending_ = true;
  boardFinished_ = setFinished_ = false;
  // Sends back the position taken over, so that both copies start the same board.
  if (link_) link_->SendBoardAck(static_cast<uint32_t>(position_));
}

void CVGameplayNet::OpponentAcknowledged(uint32_t position) {
  boardFinished_ = false;
  setFinished_ = false;
  turnChangePending_ = true;
  position_ = static_cast<int32_t>(std::min<uint32_t>(position, static_cast<uint32_t>(setSize_)));
}

// --- Drawing ---

void CVGameplayNet::Draw() const {
  CVGameplay::Draw();
  ZGScreen2D* screen = devices_.screen;
  if (!screen || !screen->IsCreated()) return;
  DrawOpponentBoard(*screen);
  // Kept for MarkChangedExtras, which compares the next frame's cells with these.
  drawnSecond_ = second_.cells;
}

ZGRect CVGameplayNet::MirroredBrickArea(int32_t column, int32_t row, int32_t value) const {
  if (!set_ || value <= 0) return {};
  const CVBoardGeometry& g = set_->geometry;
  const int32_t cellW = static_cast<int32_t>(g.cellWidth);
  const int32_t cellH = static_cast<int32_t>(g.cellHeight);
  // Row r of the lower half lands as far above the middle as it lies below it.
  const int32_t mirror =
      static_cast<int32_t>(g.fieldTop) + static_cast<int32_t>(second_.rows) * cellH - 5 - cellH;
  // With fieldTop 0, 20 rows and cellHeight 20, mirror is 375: row 10 starts at 175 and its cell
  // ends at 195, where the middle line begins; row 11 starts at 155.
  return ListImageArea(set_->brickImages, value - 1,
                       column * cellW + static_cast<int32_t>(g.fieldLeft), mirror - row * cellH,
                       false);
}

void CVGameplayNet::MarkChangedExtras(ZGScreen2D& screen) const {
  // Holds before the first Draw and after a change of board size; returning here also keeps
  // drawnSecond_[i] within its bounds.
  if (drawnSecond_.size() != second_.cells.size()) {
    screen.AddDirtyRect(ZGRect{0, screen.GetWidth(), 0, screen.GetHeight()}, false);
    return;
  }
  const int32_t rows = static_cast<int32_t>(second_.rows);
  for (int32_t c = 0; c < static_cast<int32_t>(second_.columns); ++c) {
    for (int32_t r = rows / 2; r < rows; ++r) {
      const size_t i = static_cast<size_t>(c) * second_.rows + static_cast<size_t>(r);
      const int32_t before = drawnSecond_[i], now = second_.cells[i];
      if (before != now)
        screen.AddDirtyRect(
            BoundingRect(MirroredBrickArea(c, r, before), MirroredBrickArea(c, r, now)), false);
    }
  }
}

// The opponent's bricks upside down in the upper half, and the line between the halves.
void CVGameplayNet::DrawOpponentBoard(ZGScreen2D& screen) const {
  if (!set_) return;
  const CVBoardGeometry& g = set_->geometry;
  const int32_t cellH = static_cast<int32_t>(g.cellHeight);
  const int32_t top = static_cast<int32_t>(g.fieldTop);
  const int32_t rows = static_cast<int32_t>(second_.rows);
  for (int32_t c = 0; c < static_cast<int32_t>(second_.columns); ++c) {
    for (int32_t r = rows / 2; r < rows; ++r) {
      const ZGRect area = MirroredBrickArea(c, r, second_.At(c, r));
      if (!area.IsEmpty())
        DrawListImage(screen, set_->brickImages, second_.At(c, r) - 1, area.left, area.top, 256,
                      true, false);
    }
  }
  // The line is drawn only inside the dirty parts, each on its own (lines are not clipped):
  // what lies over it elsewhere is not drawn again.
  const int32_t middle = top + (rows / 2) * cellH;
  const ZGRect line{18, screen.GetWidth() - 17, middle - 5, middle};
  const int greys[5] = {64, 128, 255, 128, 64};
  const std::span<const ZGRect> dirty = screen.GetDirtyRects();
  for (const ZGRect& part : std::vector<ZGRect>(dirty.begin(), dirty.end())) {
    // The intersection keeps y inside the five rows of the line, so the index into greys stays
    // within 0 to 4.
    const ZGRect r = IntersectRects(line, part);
    for (int32_t y = r.top; y < r.bottom && !r.IsEmpty(); ++y) {
      const uint8_t v = static_cast<uint8_t>(greys[y - line.top]);
      screen.HLine(y, r.left, r.right - 1, ZGColor::FromRGBA(v, v, v));
    }
  }
}
