/*
 * Plays recorded input back through a fresh engine for each segment and compares state hashes with
 * the recorded ones. StepFrame does nothing until Start has succeeded; after that each call feeds
 * one frame, and once a segment's runs are used up it closes that segment and starts the next.
 * Session, generator and engine are rebuilt together, because the engine is constructed on the
 * other two. A hash or saved game that differs is only noted in a flag, and play goes on.
 */
#include "gameplay/ReplayPlayer.h"

#include "gameplay/CVSavedGame.h"

CVReplayPlayer::CVReplayPlayer(const CVReplay& replay, CVBoardSetList& sets,
                               const CVPlayDevices& devices)
    : replay_(replay), sets_(sets), devices_(devices) {
  // A replay never moves the player's pointer.
  devices_.pointer = nullptr;
  // Only this object's copy of the devices loses its high scores; the struct the caller passed is
  // untouched.
  devices_.highScores = nullptr;
  total_ = replay.FrameCount();
  for (const CVReplaySegment& s : replay.segments) {
    // A run stands for count equal frames, so one run of 500 frames at 10 ms adds 5000 ms.
    for (const CVReplayRun& r : s.runs)
      totalMs_ += static_cast<double>(r.input.milliseconds) * static_cast<double>(r.count);
  }
}

float CVReplayPlayer::NextFrameMilliseconds() const {
  for (size_t seg = segment_; seg < replay_.segments.size(); ++seg) {
    const CVReplaySegment& s = replay_.segments[seg];
    // Only the current segment can be partly played; later ones are looked at from their first
    // run, which also passes over segments without runs.
    const size_t run = seg == segment_ ? run_ : 0;
    if (run < s.runs.size()) return s.runs[run].input.milliseconds;
  }
  return 0.0f;
}

CVReplayPlayer::~CVReplayPlayer() {
  if (game_) game_->EndGame();
}

bool CVReplayPlayer::Start(CVReplayCheck& check) {
  check = CheckReplaySets(replay_, sets_);
  if (!check.ok()) return false;
  // StartSegment indexes the segments unchecked, so an empty replay has to be turned away here.
  if (replay_.segments.empty()) {
    check = {CVReplayProblem::kDamaged, "The replay holds no game."};
    return false;
  }
  return StartSegment(0, check);
}

bool CVReplayPlayer::StartSegment(size_t index, CVReplayCheck& check) {
  // The old engine goes first: it was built on session_ and random_, which are overwritten below.
  if (game_) game_->EndGame();
  game_.reset();
  segment_ = index;
  run_ = 0;
  inRun_ = 0;
  inSegment_ = 0;
  const CVReplaySegment& s = replay_.segments[index];
  const int set = FindBoardSetByTitle(sets_, s.setTitle);
  session_ = CVGameSession{};
  if (s.kind == CVReplaySegment::kNewGame) {
    session_.options = s.options;
    // The recorder stores 0 as the set's index, so the index found by title in this list takes its
    // place.
    session_.options.selectedBoardSet = set;
    for (const std::string& name : s.players) {
      CVPlayerState p;
      p.name = name;
      session_.players.push_back(std::move(p));
    }
  } else {
    CVSavedGame saved;
    if (!ParseSavedGame(s.savedGame, sets_, saved) || saved.title != s.setTitle) {
      check = {CVReplayProblem::kDamaged,
               "The replay is damaged (the saved game it resumes cannot be read)."};
      return false;
    }
    session_.options = saved.options;
    session_.rememberedBoardOrder = saved.boardOrder;
    session_.currentPlayer = saved.currentPlayer;
    session_.players = std::move(saved.players);
  }
  // Seeding comes before the engine starts the game, so numbers drawn while starting already
  // follow the recorded seed.
  random_ = ZGRandom{};
  random_.Seed(s.seed);
  game_ = std::make_unique<CVGameplay>(session_, sets_, random_, devices_);
  game_->SetPointerConfined(s.pointerConfined);
  const bool started =
      s.kind == CVReplaySegment::kNewGame ? game_->NewGame(false) : game_->ResumeGame();
  if (!started) {
    check = {CVReplayProblem::kDamaged, "The game of the replay cannot start."};
    // With no engine left, StepFrame returns false and StateHash returns 0.
    game_.reset();
    return false;
  }
  return true;
}

void CVReplayPlayer::EndSegment() {
  const CVReplaySegment& s = replay_.segments[segment_];
  // The hash must be compared before SavedGameOnQuit runs below, since that may leave the bonus
  // phase and saves the player in the engine.
  if (game_ && game_->StateHash() != s.endHash) segmentsMatched_ = false;
  if (segment_ + 1 < replay_.segments.size()) {
    const CVReplaySegment& next = replay_.segments[segment_ + 1];
    if (next.kind != CVReplaySegment::kResumed || SavedGameOnQuit() != next.savedGame)
      resumesMatched_ = false;
  }
}

std::vector<uint8_t> CVReplayPlayer::SavedGameOnQuit() {
  CVBoardSet* set = game_ ? game_->BoardSet() : nullptr;
  if (!set) return {};
  // As the game scene quits with a save; the engine is not played on afterwards.
  if (game_->IsBoardFinished()) game_->LeaveBonusPhase();
  game_->SaveCurrentPlayer();
  session_.currentPlayer = game_->CurrentPlayerIndex();
  if (session_.options.randomBoards)
    session_.rememberedBoardOrder = game_->BoardOrder();
  else
    session_.rememberedBoardOrder.reset();
  return SavedGameBytes(session_, *set);
}

bool CVReplayPlayer::StepFrame() {
  if (finished_ || !game_) return false;
  // A loop and not a single test, so that a segment without runs is closed and passed as well.
  while (true) {
    const CVReplaySegment& s = replay_.segments[segment_];
    if (run_ < s.runs.size()) break;
    // This segment is over: the next one resumes the saved game.
    EndSegment();
    if (segment_ + 1 >= replay_.segments.size()) {
      finished_ = true;
      return false;
    }
    CVReplayCheck check;
    if (!StartSegment(segment_ + 1, check)) {
      finished_ = true;
      segmentsMatched_ = false;
      return false;
    }
  }
  const CVReplayRun& run = replay_.segments[segment_].runs[run_];
  const CVReplayInput& in = run.input;
  game_->SetMouse(in.mouseX, in.mouseY);
  game_->SetPaused((in.buttons & kReplayPaused) != 0);
  if (in.buttons & kReplayClick) game_->Click();
  lastResult_ = game_->Step(in.milliseconds);
  playedMs_ += in.milliseconds;
  ++played_;
  const CVReplaySegment& segment = replay_.segments[segment_];
  // Frame 1000 is compared with checkpoint 0 and frame 2000 with checkpoint 1. A segment that
  // ended exactly on frame 1000 has no checkpoint for it, because the recorder notes one only when
  // a further frame comes; the size test covers that. After the first difference no more are
  // compared, so the earliest time stays.
  if (++inSegment_ % kReplayCheckpointFrames == 0 && departedAtMs_ < 0) {
    const uint64_t k = inSegment_ / kReplayCheckpointFrames - 1;
    if (k < segment.checkpoints.size() && segment.checkpoints[k] != game_->StateHash())
      departedAtMs_ = playedMs_;
  }
  if (++inRun_ >= run.count) {
    ++run_;
    inRun_ = 0;
  }
  return true;
}

uint64_t CVReplayPlayer::PlayToEnd() {
  while (StepFrame()) {
  }
  return StateHash();
}

uint64_t CVReplayPlayer::StateHash() const {
  return game_ ? game_->StateHash() : 0;
}
