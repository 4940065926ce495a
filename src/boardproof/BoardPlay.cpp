/*
 * Plays one board with the engine under a scripted paddle and records what happened.
 * PlayBoardAlone seeds the generator, starts a one-board game and then loops: steer, update, let
 * the BoardWatch look, end the frame, count lives. TouchingGameplay marks the cells hit and the
 * time of the last change, while LifeCounter settles whether the board was cleared and how many
 * lives it took. After the loop these findings go into the BoardRun, with trapped balls and a
 * stall judged only for a run that timed out.
 */
#include "boardproof/BoardPlay.h"

#include <algorithm>

#include "boardproof/BoardWatch.h"
#include "boardproof/CVAutoplayPaddle.h"
#include "gameplay/CVGameplay.h"
#include "util/Random.h"

namespace {

constexpr float kFrameMs = 16;

// The engine with every brick hit noted; the play is the engine's own.
class TouchingGameplay : public CVGameplay {
 public:
  using CVGameplay::CVGameplay;
  // Flags lie column by column: with 10 rows, column 2, row 3 is flag 23. The mark is set before
  // the engine's own hit and whatever its outcome, so a brick that takes a hit unchanged still
  // counts as touched, while LastChange moves only when the engine reports a change.
  bool HitBrick(int32_t column, int32_t row, bool strong) override {
    if (touched_ && working_.Inside(column, row))
      (*touched_)[static_cast<size_t>(column) * working_.rows + static_cast<size_t>(row)] = true;
    const bool changed = CVGameplay::HitBrick(column, row, strong);
    if (changed) lastChange_ = clock_;
    return changed;
  }
  void NoteTouches(std::vector<bool>* touched) { touched_ = touched; }
  // Game time of the last hit that changed a brick.
  float LastChange() const { return lastChange_; }

 private:
  std::vector<bool>* touched_ = nullptr;
  float lastChange_ = 0;
};

// Lives lost on the board until its first report, as the autoplay lines count them: a
// death counts when it starts, the count freezes when the board is cleared and starts
// again when the game moves to another board without clearing this one.
class LifeCounter {
 public:
  explicit LifeCounter(const CVGameplay& game) : position_(game.Position()) {}

  // After each frame that did not end the game.
  void Watch(const CVGameplay& game, int result) {
    // Counts the frame where dying begins, not the frames it lasts.
    if (game.IsDying() && !wasDying_) ++lost_;
    wasDying_ = game.IsDying();
    if (game.IsBoardFinished() && !reported_) {
      Report();
      cleared_ = true;
    }
    if (result == 1 && !game.IsTurnChangePending() && game.Position() != position_) {
      position_ = game.Position();
      lost_ = 0;
      reported_ = false;
    }
  }
  // Does nothing again until Watch sees a new position. Only the very first report sets first_, so
  // lives lost on a later board do not alter it.
  void Report() {
    if (reported_) return;
    reported_ = true;
    if (!firstReported_) first_ = lost_;
    firstReported_ = true;
  }
  bool Cleared() const { return cleared_; }
  int32_t FirstReport() const { return first_; }

 private:
  int32_t position_;
  int32_t lost_ = 0;
  int32_t first_ = 0;
  bool wasDying_ = false;
  bool reported_ = false;
  bool firstReported_ = false;
  bool cleared_ = false;
};

}  // namespace

void BoardArea::Add(int32_t column, int32_t row) {
  if (Empty()) {
    firstColumn = lastColumn = column;
    firstRow = lastRow = row;
    return;
  }
  firstColumn = std::min(firstColumn, column);
  lastColumn = std::max(lastColumn, column);
  firstRow = std::min(firstRow, row);
  lastRow = std::max(lastRow, row);
}

BoardRun PlayBoardAlone(CVBoardSetList& sets, int32_t index, const BoardPlayOptions& options) {
  BoardRun run;
  if (index < 0 || static_cast<size_t>(index) >= sets.size()) return run;
  const CVBoardSet& set = *sets[static_cast<size_t>(index)];
  ZGRandom random;
  random.Seed(options.seed);
  CVGameSession session;
  session.options.selectedBoardSet = index;
  session.options.difficulty = options.difficulty;
  session.options.randomBoards = false;
  session.players.resize(1);
  session.players[0].name = "Autoplay";
  TouchingGameplay game(session, sets, random);
  // Returning here leaves `started` false, which ProveBoardRuns takes as a failed run.
  if (set.boards.size() != 1 || !game.NewGame(false)) return run;
  run.started = true;
  std::vector<bool> touched(game.WorkingBoard().cells.size(), false);
  game.NoteTouches(&touched);
  const float limit = options.boardMinutes * 60000.0f;
  // With a 20 minute limit the stretch is 60000 ms; with 1 minute it is half the limit, 30000 ms.
  const float stretch = std::min(60000.0f, limit / 2);
  BoardWatch watch(set, stretch);
  LifeCounter lives(game);
  int64_t frames = 0;
  int r = 0;
  while (game.Clock() < limit) {
    if (options.cancel && options.cancel->load(std::memory_order_relaxed)) {
      run.cancelled = true;
      break;
    }
    SteerAutoplayPaddle(game, frames);
    r = game.Update(kFrameMs);
    watch.AfterUpdate(game);
    game.EndFrame();
    ++frames;
    if (r == -1) break;
    lives.Watch(game, r);
    if (options.stopWhenCleared && lives.Cleared()) break;
  }
  // Settles the count for a game that stopped uncleared; a board that has already reported keeps
  // its number.
  lives.Report();
  run.cleared = lives.Cleared();
  // Update gives -1 when the game ended, so a lost game is not a time-out.
  run.timedOut = !run.cleared && r != -1 && !run.cancelled;
  run.seconds = game.Clock() / 1000.0f;
  run.livesLost = lives.FirstReport();
  CVBoard& board = game.WorkingBoard();
  run.bricksLeft = set.CountBricks(board);
  run.untouched = watch.Untouched(board, touched);
  if (run.timedOut) {
    run.trappedBalls = watch.TrappedBalls(game.Clock(), run.trappedArea);
    run.stalled = game.Clock() - game.LastChange() >= stretch;
  }
  return run;
}
