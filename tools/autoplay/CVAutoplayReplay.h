#pragma once
#include <cstdint>
#include <string>

#include "gameplay/ReplayFormat.h"

class CVAutoplayData;

// A replay played headless over a mounted data folder, to the end, and its final state
// hash compared with the one it stores.
struct CVReplayVerdict {
  CVReplayCheck check;  // why it could not be played (then nothing else is set)
  uint64_t frames = 0;
  double gameMilliseconds = 0;
  uint64_t expectedHash = 0;
  uint64_t playedHash = 0;
  bool matches = false;
};

CVReplayVerdict VerifyReplay(CVAutoplayData& data, const CVReplay& replay);
// The same for a replay file; the text that says how it went goes to `message`.
CVReplayVerdict VerifyReplayFile(CVAutoplayData& data, const std::string& path,
                                 std::string& message);
