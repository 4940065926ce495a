#pragma once
#include <cstdint>
#include <memory>
#include <ostream>

class CVBoardSet;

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
};

struct CVAutoplayResult {
  uint32_t score = 0;
  int32_t boardsFinished = 0;
  int64_t frames = 0;
  float gameMilliseconds = 0;
  uint64_t stateHash = 0;
  bool completed = false;  // the game ended by itself
};

// Plays `set` (taken over for the game) and writes one line per board and a final line.
CVAutoplayResult RunAutoplay(std::unique_ptr<CVBoardSet> set, const CVAutoplayOptions& options,
                             std::ostream* out);
