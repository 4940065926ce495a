#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CVBoardSet;

// Proof that the boards of a set can be cleared: each board is played alone, as a one-board
// game, by the scripted paddle from each seed (boardproof/BoardPlay.h). A board fails when a
// game on it is neither cleared nor lost within the game-time limit (a ball caught in a loop
// no paddle can reach, bricks out of reach), or when no seed clears it; a game the paddle
// loses from one seed while another clears the board is no fault of the board.
struct BoardProofOptions {
  std::vector<uint32_t> seeds = {1, 2, 3};
  int32_t difficulty = 1;
  float boardMinutes = 20;  // game time one board may take
};

struct BoardVerdict {
  uint32_t board = 0;  // index in the set, from 0
  bool clearable = false;
  std::string reason;  // a sentence a player reads; empty when clearable
};

// Plays board `board` of `set` alone from each seed (blocking; the set is not changed). A
// seed stops as soon as the board is cleared, and the seeds after one that fails are not
// played. The set may be headless (no pictures; kinds classified from brick names, see
// CVBoardSet): its kinds are what the play uses. A board index outside the set is refused
// with a reason. Several proofs may run at once on different threads over their own sets.
BoardVerdict ProveBoard(const CVBoardSet& set, uint32_t board, const BoardProofOptions& options);

// "Board 3 "Name": <reason>" (the board numbered from 1, the name left out when empty), or
// "Board 3 "Name" can be cleared".
std::string BoardVerdictLine(const CVBoardSet& set, const BoardVerdict& verdict);

// Proves every board of a set on a worker thread; the game polls it each frame. The job
// works on the set it owns and its own play engines, so nothing the worker touches is
// shared with the thread that polls.
class BoardProofJob {
 public:
  BoardProofJob(std::unique_ptr<CVBoardSet> set, BoardProofOptions options);  // owns the set
  ~BoardProofJob();                                                           // cancels and joins
  BoardProofJob(const BoardProofJob&) = delete;
  BoardProofJob& operator=(const BoardProofJob&) = delete;

  // Starts the worker; once only (later calls do nothing).
  void Start();
  // Asks the worker to stop after the frame it plays; Done() soon follows, and boards not
  // proven by then have no verdict.
  void Cancel();
  // The worker has finished every board, or stopped after Cancel.
  bool Done() const;
  bool Cancelled() const;
  // 0..1, moves as board x seed runs finish (seeds left out after a failed one count as
  // finished); 1 when done and not cancelled.
  float Progress() const;
  // Those finished so far, in board order.
  std::vector<BoardVerdict> Verdicts() const;
  // The set being proven (the worker reads it; do not change it while the job runs).
  const CVBoardSet& Set() const { return *set_; }

 private:
  void Run();

  std::unique_ptr<CVBoardSet> set_;
  BoardProofOptions options_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> done_{false};
  std::atomic<uint32_t> runsDone_{0};
  uint32_t runsTotal_ = 0;
  mutable std::mutex mutex_;  // guards verdicts_
  std::vector<BoardVerdict> verdicts_;
  std::thread worker_;
};
