#pragma once
#include <cstdint>
#include <vector>

#include "boardproof/BoardPlay.h"

class CVBoardSet;
class CVGameplay;
struct CVBoard;

// What a one-board game shows about its board, watched frame by frame without changing the
// play: where each ball flies and when it last came out below the bricks, and which bricks
// remain that nothing touched. Cells are named as the board stores them: when the engine
// mirrored an empty upper half from the lower one, the mirrored rows name the rows they
// were copied from.
class BoardWatch {
 public:
  // `set` holds the one board being played; a ball counts as trapped once it has stayed
  // among the bricks for `window` milliseconds of game time.
  BoardWatch(const CVBoardSet& set, float window);

  // After each Update, before EndFrame.
  void AfterUpdate(CVGameplay& game);

  // The bricks of `working` still to clear whose cells no hit reached (`touched` is
  // indexed like the board's cells), in column then row order, each board cell once.
  std::vector<BoardCell> Untouched(const CVBoard& working, const std::vector<bool>& touched) const;

  // The balls that have been among the bricks for the whole window at game time `now`, and
  // the cells they flew over in the last half to whole window.
  int32_t TrappedBalls(float now, BoardArea& area) const;

 private:
  struct Ball {
    float x = 0, y = 0;
    float outAt = 0;  // game time it was last held or below the bricks
    // The cells flown over among the bricks in this half window and the one before, so
    // that together they hold the last half to whole window of its flight.
    BoardArea area, areaBefore;
    int64_t half = 0;  // the half window `area` belongs to
  };
  BoardCell CellAt(float x, float y) const;
  int32_t StoredRow(int32_t row) const;

  const CVBoardSet& set_;
  float window_;
  bool mirrored_ = false;
  std::vector<Ball> balls_;
};
