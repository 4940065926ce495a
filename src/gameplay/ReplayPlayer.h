#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "gameplay/CVGameplay.h"
#include "gameplay/ReplayFormat.h"

// Plays a replay: each segment in a play engine of its own (a session and a generator of
// its own, so watching never touches the game's), frame by frame with the recorded input.
// A resumed segment starts from the saved game it recorded, as the game scene did.
class CVReplayPlayer {
 public:
  CVReplayPlayer(const CVReplay& replay, CVBoardSetList& sets, const CVPlayDevices& devices = {});
  ~CVReplayPlayer();
  CVReplayPlayer(const CVReplayPlayer&) = delete;
  CVReplayPlayer& operator=(const CVReplayPlayer&) = delete;

  // Checks the sets and starts the first segment; false with the reason.
  bool Start(CVReplayCheck& check);
  // Plays the next recorded frame (moving on to the next segment when one ends). False
  // when every frame has been played.
  bool StepFrame();
  // Plays every frame left; returns the engine's state hash at the end.
  uint64_t PlayToEnd();

  bool IsFinished() const { return finished_; }
  // The frame time of the next frame to play (0 when none is left).
  float NextFrameMilliseconds() const;
  // The game time of the whole replay.
  double TotalMilliseconds() const { return totalMs_; }
  // The engine of the segment being played (null before Start or when it failed).
  CVGameplay* Gameplay() const { return game_.get(); }
  uint64_t FramesPlayed() const { return played_; }
  uint64_t FrameCount() const { return total_; }
  // The game time played so far, over every segment.
  double MillisecondsPlayed() const { return playedMs_; }
  // The result of the last engine step (0, 1 or -1).
  int LastResult() const { return lastResult_; }
  // The state hash after the last frame played.
  uint64_t StateHash() const;
  // The hash the replay says the game ended with.
  uint64_t ExpectedHash() const { return replay_.finalHash; }
  // After the end: whether each segment ended where it did when recorded.
  bool SegmentsMatched() const { return segmentsMatched_; }
  // Whether each resumed segment starts from the saved game its previous segment left, as
  // quitting the game with a save writes it (a replay whose saved game was made up fails).
  bool ResumesMatched() const { return resumesMatched_; }
  // The game time (over every segment) at the first checkpoint where the game played
  // differently from the recording; negative while every one matched.
  double DepartedAtMilliseconds() const { return departedAtMs_; }

 private:
  bool StartSegment(size_t index, CVReplayCheck& check);
  void EndSegment();
  // The saved game's bytes that quitting with a save would write now.
  std::vector<uint8_t> SavedGameOnQuit();

  const CVReplay& replay_;
  CVBoardSetList& sets_;
  CVPlayDevices devices_;
  CVGameSession session_;
  ZGRandom random_;
  std::unique_ptr<CVGameplay> game_;
  size_t segment_ = 0;
  size_t run_ = 0;
  uint64_t inRun_ = 0;
  uint64_t inSegment_ = 0;  // frames of this segment played
  double departedAtMs_ = -1;
  uint64_t played_ = 0;
  uint64_t total_ = 0;
  double playedMs_ = 0;
  double totalMs_ = 0;
  int lastResult_ = 0;
  bool finished_ = false;
  bool segmentsMatched_ = true;
  bool resumesMatched_ = true;
};
