#pragma once
#include <cstdint>
#include <vector>

#include "gameplay/ReplayFormat.h"

class CVGameplay;

// Records what a standard game's play engine is given, frame by frame, into a replay: the
// game scene calls RecordFrame right before each step of the engine, with the frame time
// the step gets; the input is read from the engine itself (pointer, pending click, pause),
// so whatever steers the paddle is recorded as the engine saw it.
class CVReplayRecorder {
 public:
  // A new game of `session` on `set`, its play generator seeded with `seed`.
  void BeginNewGame(const CVGameSession& session, const CVBoardSet& set, uint32_t seed,
                    bool pointerConfined, uint64_t recordedAt);
  // A game resumed from `savedGame` (the saved game's bytes). `earlier`, when it is the
  // replay kept when that game was saved, is continued: its segments come first.
  void BeginResumed(const std::vector<uint8_t>& savedGame, const CVBoardSet& set, uint32_t seed,
                    bool pointerConfined, uint64_t recordedAt, const CVReplay* earlier);

  // One frame: call right before the engine's step of `milliseconds`.
  void RecordFrame(const CVGameplay& game, float milliseconds);
  // Closes the replay with the engine's state now (after its last step). Later frames
  // are not recorded.
  void Finish(const CVGameplay& game);

  bool IsRecording() const { return recording_; }
  bool IsFinished() const { return finished_; }
  const CVReplay& Replay() const { return replay_; }
  CVReplay& Replay() { return replay_; }

 private:
  void BeginSegment(CVReplaySegment segment, uint64_t recordedAt);

  CVReplay replay_;
  uint64_t segmentFrames_ = 0;
  bool recording_ = false;
  bool finished_ = false;
};
