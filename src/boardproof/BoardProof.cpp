/*
 * Judges whether a board can be cleared by playing it from one seed after another and weighing the
 * runs. ProveBoardRuns gives each seed its own one-board copy of the set, plays it through
 * PlayBoardAlone and stops at the first run that fails; FailureReason then words a bad verdict.
 * ProveBoard does the same without a cancel flag or progress calls.
 */
#include "boardproof/BoardProof.h"

#include "boardproof/BoardPlay.h"
#include "boardproof/BoardProofReason.h"
#include "boardproof/BoardProofRuns.h"
#include "boardproof/BoardProofSet.h"
#include "gameplay/CVBoardSet.h"
#include "gameplay/CVBoardSetList.h"

bool ProveBoardRuns(const CVBoardSet& set, uint32_t board, const BoardProofOptions& options,
                    const std::atomic<bool>* cancel, const std::function<void(uint32_t)>& runsDone,
                    BoardVerdict& verdict) {
  verdict = BoardVerdict{};
  verdict.board = board;
  // Without seeds the board is played from seed 1.
  const std::vector<uint32_t> seedList =
      options.seeds.empty() ? std::vector<uint32_t>{1} : options.seeds;
  const uint32_t seeds = static_cast<uint32_t>(seedList.size());
  if (board >= set.boards.size()) {
    verdict.reason = "There is no board " + std::to_string(board + 1) + " in the set";
    // A refused board still reports all its runs, so a caller adding them up reaches its total.
    if (runsDone) runsDone(seeds);
    return true;
  }
  std::vector<BoardRun> runs;
  bool failed = false;
  for (uint32_t i = 0; i < seeds && !failed; ++i) {
    CVBoardSetList sets;
    sets.push_back(OneBoardCopy(set, board));
    BoardPlayOptions play;
    play.seed = seedList[i];
    play.difficulty = options.difficulty;
    play.boardMinutes = options.boardMinutes;
    play.stopWhenCleared = true;
    play.cancel = cancel;
    runs.push_back(PlayBoardAlone(sets, 0, play));
    const BoardRun& run = runs.back();
    if (run.cancelled) return false;
    // A game that ran out of time fails the board whatever the other seeds do.
    failed = run.timedOut || !run.started;
    // With three seeds, a failure at i = 1 reports 3 - 1 = 2 after the earlier 1, so the sum is
    // still 3.
    if (runsDone) runsDone(failed ? seeds - i : 1);
  }
  bool cleared = false;
  for (const BoardRun& run : runs) cleared = cleared || run.cleared;
  // One cleared run is enough and lost games do not count against it, but a failed run overrules
  // it.
  verdict.clearable = !failed && cleared;
  if (!verdict.clearable) verdict.reason = FailureReason(runs, options.boardMinutes);
  return true;
}

BoardVerdict ProveBoard(const CVBoardSet& set, uint32_t board, const BoardProofOptions& options) {
  BoardVerdict verdict;
  ProveBoardRuns(set, board, options, nullptr, nullptr, verdict);
  return verdict;
}

std::string BoardVerdictLine(const CVBoardSet& set, const BoardVerdict& verdict) {
  std::string line = "Board " + std::to_string(verdict.board + 1);
  if (verdict.board < set.boards.size() && !set.boards[verdict.board].name.empty())
    line += " \"" + set.boards[verdict.board].name + "\"";
  return verdict.clearable ? line + " can be cleared" : line + ": " + verdict.reason;
}
