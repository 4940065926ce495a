// The clearability proof over small boards: a plain board is clearable; a board whose
// faults the play shows is named with the fault and where it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "boardproof/BoardProof.h"
#include "boardproof/BoardProofReason.h"
#include "boardproof/BoardProofSet.h"
#include "boardproof/CVAutoplayPaddle.h"
#include "gameplay/BoardFixtures.h"
#include "gameplay/CVBoardSet.h"
#include "gameplay/CVDifficultyProfile.h"
#include "gameplay/CVGameplay.h"

namespace {

using fixtures::EmptyBoard;

constexpr int32_t kNormal = 1;
constexpr int32_t kInvin = 9;

// The test palette without its zapped image: no power-up or safety net turns the
// indestructible bricks of these sets into breakable ones.
std::unique_ptr<CVBoardSet> SetWithoutZapped(const std::vector<CVBoard>& boards) {
  auto set = fixtures::MakeSet(boards);
  std::vector<std::string> names = fixtures::TestBrickNames();
  names[14] = "grey";
  set->ClassifyBrickImages(names);
  return set;
}

CVBoard PlainBoard() {
  CVBoard b = EmptyBoard(7, "Plain");
  for (int r = 3; r < 7; ++r)
    for (int c = 4; c < 30; ++c) b.At(c, r) = 1 + r % 4;
  return b;
}

// Bricks in rows 4-6, columns 12-17 (from 0) inside a box of indestructible bricks, and a
// few free bricks below it.
CVBoard SealedBoard() {
  CVBoard b = EmptyBoard(7, "Sealed");
  for (int c = 10; c < 20; ++c) b.At(c, 2) = b.At(c, 8) = kInvin;
  for (int r = 2; r <= 8; ++r) b.At(10, r) = b.At(19, r) = kInvin;
  for (int r = 4; r < 7; ++r)
    for (int c = 12; c < 18; ++c) b.At(c, r) = kNormal;
  for (int c = 2; c < 8; ++c) b.At(c, 12) = 2;
  return b;
}

// A pocket of indestructible bricks (columns 10-20, rows 1-5 from 0) open by one cell at
// the bottom, and free bricks below it: a ball that gets in bounces there for good.
CVBoard PocketBoard() {
  CVBoard b = EmptyBoard(7, "Pocket");
  for (int c = 10; c <= 20; ++c) b.At(c, 1) = b.At(c, 5) = kInvin;
  for (int r = 1; r <= 5; ++r) b.At(10, r) = b.At(20, r) = kInvin;
  b.At(18, 5) = 0;
  for (int c = 20; c < 30; ++c) b.At(c, 14) = 2;
  return b;
}

struct Case {
  const char* name;
  CVBoard board;
  bool clearable;
  std::string reason;
};

TEST(BoardProof, NamesTheFaultTheGamesShow) {
  const std::vector<Case> cases = {
      {"plain", PlainBoard(), true, ""},
      {"sealed", SealedBoard(), false, "18 bricks are never reached (rows 5-7, columns 13-18)"},
      {"pocket", PocketBoard(), false,
       "A ball is caught in a loop no paddle can reach (rows 3-6, columns 12-20)"},
  };
  for (const Case& c : cases) {
    auto set = SetWithoutZapped({PlainBoard(), c.board});
    const BoardVerdict verdict = ProveBoard(*set, 1, BoardProofOptions{});
    EXPECT_EQ(verdict.board, 1u) << c.name;
    EXPECT_EQ(verdict.clearable, c.clearable) << c.name;
    EXPECT_EQ(verdict.reason, c.reason) << c.name;
  }
}

// The sentence for each way the games of a board went; the first game that ran out of time
// tells the fault.
TEST(BoardProof, ReasonsSayWhatTheGamesShowed) {
  BoardRun lost;
  lost.started = true;
  lost.bricksLeft = 4;
  BoardRun lostOne = lost;
  lostOne.bricksLeft = 1;
  BoardRun trapped;
  trapped.started = true;
  trapped.timedOut = true;
  trapped.trappedBalls = 1;
  trapped.trappedArea = BoardArea{3, 5, 0, 0};
  BoardRun twoTrapped = trapped;
  twoTrapped.trappedBalls = 2;
  BoardRun unreached;
  unreached.started = true;
  unreached.timedOut = true;
  unreached.untouched = {{7, 2}};
  unreached.stalled = true;
  BoardRun slow = unreached;
  slow.stalled = false;
  slow.bricksLeft = 30;
  BoardRun stays;
  stays.started = true;
  stays.timedOut = true;
  stays.bricksLeft = 2;
  const struct {
    std::vector<BoardRun> runs;
    std::string reason;
  } cases[] = {
      {{lost, lostOne, lost},
       "No seed clears it: every test game was lost, with 1 brick left at best"},
      {{lost, lost}, "No seed clears it: every test game was lost, with 4 bricks left at best"},
      {{lost, trapped, unreached},
       "A ball is caught in a loop no paddle can reach (row 1, columns 4-6)"},
      {{twoTrapped}, "2 balls are caught in a loop no paddle can reach (row 1, columns 4-6)"},
      {{unreached, trapped}, "1 brick is never reached (row 3, column 8)"},
      {{stays}, "It is not cleared within 20 game minutes: 2 bricks stay"},
      {{slow}, "It is not cleared within 20 game minutes: 30 bricks stay"},
      {{BoardRun{}}, "The board cannot be played"},
  };
  for (const auto& c : cases) EXPECT_EQ(FailureReason(c.runs, 20), c.reason);
  EXPECT_EQ(FailureReason({stays}, 1), "It is not cleared within 1 game minute: 2 bricks stay");
}

// The job is given a headless copy of a set the game holds: the same boards and brick
// kinds, no pictures.
TEST(BoardProof, AHeadlessCopyKeepsBoardsAndKinds) {
  auto set = SetWithoutZapped({PlainBoard(), SealedBoard()});
  set->title = "Powder Keg";
  const std::unique_ptr<CVBoardSet> copy = HeadlessCopy(*set);
  EXPECT_EQ(copy->boards, set->boards);
  EXPECT_EQ(copy->title, set->title);
  EXPECT_EQ(copy->version, set->version);
  EXPECT_EQ(copy->geometry.columns, set->geometry.columns);
  EXPECT_FALSE(copy->IsCached());
  ASSERT_EQ(copy->BrickImageCount(), set->BrickImageCount());
  for (int32_t v = 1; v <= set->BrickImageCount(); ++v) EXPECT_EQ(copy->Kind(v), set->Kind(v)) << v;
  const std::unique_ptr<CVBoardSet> one = OneBoardCopy(*set, 1);
  ASSERT_EQ(one->boards.size(), 1u);
  EXPECT_EQ(one->boards[0], set->boards[1]);
  EXPECT_EQ(OneBoardCopy(*set, 2), nullptr);
}

TEST(BoardProof, ABoardOutsideTheSetIsRefusedWithAReason) {
  auto set = SetWithoutZapped({PlainBoard()});
  const BoardVerdict verdict = ProveBoard(*set, 4, BoardProofOptions{});
  EXPECT_FALSE(verdict.clearable);
  EXPECT_EQ(verdict.reason, "There is no board 5 in the set");
}

}  // namespace

namespace {

// Polls as a game does each frame, until the job is done; the progress it shows never
// goes back.
std::vector<float> PollUntilDone(const BoardProofJob& job) {
  std::vector<float> seen;
  while (!job.Done()) {
    const float p = job.Progress();
    if (seen.empty() || p != seen.back()) seen.push_back(p);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  seen.push_back(job.Progress());
  return seen;
}

TEST(BoardProofJob, ProvesEveryBoardInTheBackground) {
  auto set = SetWithoutZapped({PlainBoard(), SealedBoard(), PlainBoard()});
  const CVBoardSet* given = set.get();
  BoardProofJob job(std::move(set), BoardProofOptions{});
  EXPECT_EQ(&job.Set(), given);
  EXPECT_FALSE(job.Done());
  EXPECT_EQ(job.Progress(), 0.0f);
  job.Start();
  const std::vector<float> progress = PollUntilDone(job);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), 1.0f);
  EXPECT_FALSE(job.Cancelled());
  const std::vector<BoardVerdict> verdicts = job.Verdicts();
  ASSERT_EQ(verdicts.size(), 3u);
  for (uint32_t b = 0; b < 3; ++b) EXPECT_EQ(verdicts[b].board, b);
  EXPECT_TRUE(verdicts[0].clearable);
  EXPECT_FALSE(verdicts[1].clearable);
  EXPECT_EQ(BoardVerdictLine(job.Set(), verdicts[1]),
            "Board 2 \"Sealed\": 18 bricks are never reached (rows 5-7, columns 13-18)");
  EXPECT_TRUE(verdicts[2].clearable);
  EXPECT_EQ(BoardVerdictLine(job.Set(), verdicts[2]), "Board 3 \"Plain\" can be cleared");
}

TEST(BoardProofJob, CancelStopsTheWorkerAndKeepsWhatWasProven) {
  std::vector<CVBoard> boards(6, SealedBoard());
  BoardProofJob job(SetWithoutZapped(boards), BoardProofOptions{});
  job.Start();
  while (job.Verdicts().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  job.Cancel();
  PollUntilDone(job);
  EXPECT_TRUE(job.Cancelled());
  const std::vector<BoardVerdict> verdicts = job.Verdicts();
  EXPECT_GE(verdicts.size(), 1u);
  EXPECT_LT(verdicts.size(), boards.size());
  for (const BoardVerdict& v : verdicts) EXPECT_FALSE(v.clearable);
  EXPECT_LT(job.Progress(), 1.0f);
}

TEST(BoardProofJob, ADestroyedJobStopsItsWorker) {
  // Destroyed while running, never started, and cancelled before it started.
  { BoardProofJob(SetWithoutZapped({SealedBoard(), SealedBoard()}), {}).Start(); }
  BoardProofJob idle(SetWithoutZapped({PlainBoard()}), {});
  BoardProofJob cancelled(SetWithoutZapped({PlainBoard()}), {});
  cancelled.Cancel();
  cancelled.Start();
  EXPECT_TRUE(cancelled.Done());
  EXPECT_TRUE(cancelled.Verdicts().empty());
}

}  // namespace

namespace {

// Two proofs in the background while the game thread plays a game of its own and sets up
// the profiles as the game's start does: each proof comes to what the blocking proof of
// the same boards says, and the game is the game it would be alone.
TEST(BoardProofJob, JobsAndAGameRunSideBySide) {
  const std::vector<CVBoard> boards = {PocketBoard(), PlainBoard(), SealedBoard()};
  const auto playAGame = [&] {
    CVBoardSetList sets;
    sets.push_back(SetWithoutZapped(boards));
    CVGameSession session;
    session.players.resize(1);
    ZGRandom random;
    random.Seed(5);
    CVGameplay game(session, sets, random);
    EXPECT_TRUE(game.NewGame(false));
    for (int64_t frame = 0; frame < 3000; ++frame) {
      SetDefaultProfiles();
      SteerAutoplayPaddle(game, frame);
      game.Step(16);
    }
    return game.StateHash();
  };
  const uint64_t alone = playAGame();
  BoardProofOptions options;
  options.seeds = {3, 1};
  BoardProofJob first(SetWithoutZapped(boards), options);
  BoardProofJob second(SetWithoutZapped(boards), options);
  first.Start();
  second.Start();
  EXPECT_EQ(playAGame(), alone);
  PollUntilDone(first);
  PollUntilDone(second);
  auto set = SetWithoutZapped(boards);
  for (const BoardProofJob* job : {&first, &second}) {
    const std::vector<BoardVerdict> verdicts = job->Verdicts();
    ASSERT_EQ(verdicts.size(), boards.size());
    for (uint32_t b = 0; b < boards.size(); ++b) {
      const BoardVerdict blocking = ProveBoard(*set, b, options);
      EXPECT_EQ(verdicts[b].clearable, blocking.clearable) << b;
      EXPECT_EQ(verdicts[b].reason, blocking.reason) << b;
    }
  }
}

}  // namespace
