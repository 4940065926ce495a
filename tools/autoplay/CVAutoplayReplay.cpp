/*
 * Replays a recorded game on the mounted data and compares the hash it ends with to the stored
 * one. Checks run from cheap to costly, and the first to fail is returned in the verdict with the
 * play figures left at zero.
 */
#include "CVAutoplayReplay.h"

#include <cinttypes>
#include <cstdio>

#include "CVAutoplayData.h"
#include "gameplay/ReplayPlayer.h"

CVReplayVerdict VerifyReplay(CVAutoplayData& data, const CVReplay& replay) {
  CVReplayVerdict verdict;
  verdict.check = CheckReplaySets(replay, data.Sets());
  if (!verdict.check.ok()) return verdict;
  // A replay can span several sets, so the pictures of each are loaded before the player is made.
  // The problem kind set here also covers a set that exists but whose pictures do not load; the
  // text tells which.
  for (const CVReplaySegment& s : replay.segments) {
    std::string error;
    if (data.PrepareSet(s.setTitle, error) < 0) {
      verdict.check = {CVReplayProblem::kSetMissing, error};
      return verdict;
    }
  }
  CVReplayPlayer player(replay, data.Sets(), data.Devices());
  if (!player.Start(verdict.check)) return verdict;
  // Plays the whole game, so the frame and time figures are read after it.
  verdict.playedHash = player.PlayToEnd();
  verdict.frames = player.FramesPlayed();
  verdict.gameMilliseconds = player.MillisecondsPlayed();
  verdict.expectedHash = replay.finalHash;
  verdict.matches = verdict.playedHash == verdict.expectedHash;
  return verdict;
}

CVReplayVerdict VerifyReplayFile(CVAutoplayData& data, const std::string& path,
                                 std::string& message) {
  CVReplay replay;
  CVReplayVerdict verdict;
  verdict.check = ReadReplayFile(path, replay);
  // A file that cannot be read keeps its own check result, which becomes the refusal message
  // below.
  if (verdict.check.ok()) verdict = VerifyReplay(data, replay);
  char line[512];
  if (!verdict.check.ok()) {
    message = path + ": refused: " + verdict.check.message;
  } else if (verdict.matches) {
    std::snprintf(line, sizeof line,
                  "%s: %" PRIu64 " frames, %ld ms of play, final hash %016" PRIx64 ": matches",
                  path.c_str(), verdict.frames, static_cast<long>(verdict.gameMilliseconds),
                  verdict.playedHash);
    message = line;
  } else {
    std::snprintf(line, sizeof line,
                  "%s: %" PRIu64 " frames, final hash %016" PRIx64
                  " differs from the stored %016" PRIx64,
                  path.c_str(), verdict.frames, verdict.playedHash, verdict.expectedHash);
    message = line;
  }
  return verdict;
}
