/*
 * Builds a replay while a game is played: a Begin call opens a segment, RecordFrame adds the input
 * of each frame, and Finish stores the closing hashes and the result. A resumed game either
 * continues the earlier replay or starts one holding only its own segment. RecordFrame and Finish
 * do nothing before a Begin call or after Finish.
 */
#include "gameplay/ReplayRecorder.h"

#include "gameplay/CVGameplay.h"

void CVReplayRecorder::BeginSegment(CVReplaySegment segment, uint64_t recordedAt) {
  // A continued replay already has segments and keeps the time of its first one.
  if (replay_.segments.empty()) replay_.recordedAt = recordedAt;
  replay_.gameVersion = CurrentGameVersion();
  // A continued replay brings along the hash of the save it resumed from, which no longer
  // describes it once play goes on.
  replay_.savedGameHash = 0;
  replay_.segments.push_back(std::move(segment));
  segmentFrames_ = 0;
  recording_ = true;
  finished_ = false;
}

void CVReplayRecorder::BeginNewGame(const CVGameSession& session, const CVBoardSet& set,
                                    uint32_t seed, bool pointerConfined, uint64_t recordedAt) {
  replay_ = CVReplay{};
  CVReplaySegment s;
  s.kind = CVReplaySegment::kNewGame;
  s.seed = seed;
  s.pointerConfined = pointerConfined;
  s.setTitle = set.title;
  s.setFingerprint = BoardSetFingerprint(set);
  s.setHash = set.fileHash;
  s.options = session.options;
  s.options.selectedBoardSet = 0;
  for (const CVPlayerState& p : session.players) s.players.push_back(p.name);
  BeginSegment(std::move(s), recordedAt);
}

void CVReplayRecorder::BeginResumed(const std::vector<uint8_t>& savedGame, const CVBoardSet& set,
                                    uint32_t seed, bool pointerConfined, uint64_t recordedAt,
                                    const CVReplay* earlier) {
  replay_ = CVReplay{};
  // The earlier replay is taken only if it belongs to exactly these saved bytes and has room for
  // one more segment: with 31 it is continued, with 32 it is not. It must not point to this
  // recorder's own replay, which was just cleared.
  if (earlier && earlier->segments.size() < kMaxReplaySegments &&
      earlier->savedGameHash == ReplayHash64(savedGame.data(), savedGame.size()))
    replay_ = *earlier;
  CVReplaySegment s;
  s.kind = CVReplaySegment::kResumed;
  s.seed = seed;
  s.pointerConfined = pointerConfined;
  s.setTitle = set.title;
  s.setFingerprint = BoardSetFingerprint(set);
  s.setHash = set.fileHash;
  s.savedGame = savedGame;
  BeginSegment(std::move(s), recordedAt);
}

void CVReplayRecorder::RecordFrame(const CVGameplay& game, float milliseconds) {
  if (!recording_ || finished_ || replay_.segments.empty()) return;
  CVReplaySegment& s = replay_.segments.back();
  if (segmentFrames_ >= kMaxReplayFramesPerSegment) return;
  // The engine now stands after the frames recorded so far.
  if (segmentFrames_ > 0 && segmentFrames_ % kReplayCheckpointFrames == 0)
    s.checkpoints.push_back(game.StateHash());
  // Counted after the checkpoint test, so the hash for 1000 frames is taken when frame 1001
  // arrives, before the engine steps it.
  ++segmentFrames_;
  CVReplayInput in;
  in.milliseconds = milliseconds;
  in.mouseX = game.MouseX();
  in.mouseY = game.MouseY();
  in.buttons = static_cast<uint8_t>((game.IsClickPending() ? kReplayClick : 0) |
                                    (game.IsPaused() ? kReplayPaused : 0));
  s.AddFrame(in);
}

void CVReplayRecorder::Finish(const CVGameplay& game) {
  if (!recording_ || finished_ || replay_.segments.empty()) return;
  finished_ = true;
  replay_.segments.back().endHash = game.StateHash();
  replay_.finalHash = replay_.segments.back().endHash;
  replay_.result = game.BestResult();
}
