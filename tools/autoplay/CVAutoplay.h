#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>

#include "gameplay/CVBoardSetList.h"
#include "gameplay/CVGameplay.h"

// A headless game over one board set with a scripted paddle: it follows the lowest falling
// ball with a slowly varying offset, goes for capsules that help when no ball is close,
// and clicks to launch and to leave the bonus screen. Fixed frame times and one seed give
// the same game on every machine.
struct CVAutoplayOptions {
  uint32_t seed = 1;
  float frameMs = 16;
  int32_t difficulty = 1;
  bool randomBoards = false;
  float maxGameMinutes = 60;  // the game stops here if it has not ended
  // What the engine draws into and loads its pictures through; nothing by default. The
  // play does not depend on them.
  CVPlayDevices devices;
  // Called after every frame has ended (frames count from 1), e.g. to draw that frame
  // into a picture. It sees the engine but cannot change the game.
  std::function<void(int64_t frame, const CVGameplay& game)> afterFrame;
};

struct CVAutoplayResult {
  uint32_t score = 0;
  int32_t boardsFinished = 0;
  int64_t frames = 0;
  float gameMilliseconds = 0;
  uint64_t stateHash = 0;
  bool completed = false;  // the game ended by itself
  bool started = false;    // NewGame succeeded (the set and the play pictures loaded)
};

// Plays set `index` of `sets` and writes one line per board and a final line.
CVAutoplayResult RunAutoplay(CVBoardSetList& sets, int32_t index, const CVAutoplayOptions& options,
                             std::ostream* out);
// The same over one set, taken over for the game.
CVAutoplayResult RunAutoplay(std::unique_ptr<CVBoardSet> set, const CVAutoplayOptions& options,
                             std::ostream* out);
