#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "gameplay/CVBoardSetList.h"

// One board played alone by the scripted paddle (boardproof/CVAutoplayPaddle.h) as a
// one-board game from one seed, at fixed 16 ms frames, until the game ends or the game-time
// limit is reached; and what the play showed about the board on the way.
struct BoardPlayOptions {
  uint32_t seed = 1;
  int32_t difficulty = 1;
  float boardMinutes = 20;  // game time the board may take
  // Stop as soon as the board is cleared instead of playing the game to its end (the
  // bonus screen); the verdict is the same, the game seconds are not.
  bool stopWhenCleared = false;
  // Checked every frame; set, the play stops where it is (the run is then `cancelled`).
  const std::atomic<bool>* cancel = nullptr;
};

// A cell of the board as the editor numbers it (from 0, columns left to right, rows top
// down).
struct BoardCell {
  int32_t column = 0;
  int32_t row = 0;
  bool operator==(const BoardCell&) const = default;
};

// A rectangle of cells, both corners included.
struct BoardArea {
  int32_t firstColumn = 0, lastColumn = -1;
  int32_t firstRow = 0, lastRow = -1;
  bool Empty() const { return lastColumn < firstColumn || lastRow < firstRow; }
  void Add(int32_t column, int32_t row);
};

struct BoardRun {
  bool started = false;  // the game could start (a board with a geometry the engine plays)
  bool cleared = false;
  bool timedOut = false;    // neither cleared nor lost within the game-time limit
  bool cancelled = false;   // stopped by the cancel flag
  float seconds = 0;        // game time played
  int32_t livesLost = 0;    // paddles lost on the board before it was cleared (or the end)
  uint32_t bricksLeft = 0;  // bricks still to clear when the play stopped
  // Bricks left that nothing ever touched (no ball, shot, explosion or bolt), in the
  // board's own cells.
  std::vector<BoardCell> untouched;
  // Balls that had not come down to the paddle for the last minute of play (or half the
  // limit, when that is shorter) when the limit was reached, and the cells they flew over
  // in that time. Only filled for a run that timed out.
  int32_t trappedBalls = 0;
  BoardArea trappedArea;
  // No brick changed (broke, cracked or showed itself) in that last stretch either: the
  // play had stopped wearing the board down. Only for a run that timed out.
  bool stalled = false;
};

// Plays set `index` of `sets`, which must hold exactly the one board to play; the set and
// its board are not changed. Nothing process-wide is touched: several run side by side on
// different threads, each over its own sets.
BoardRun PlayBoardAlone(CVBoardSetList& sets, int32_t index, const BoardPlayOptions& options);
