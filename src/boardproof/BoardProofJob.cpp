/*
 * Proves a whole set on one worker thread while another thread polls. Start launches Run, which
 * takes the boards in order and adds each verdict under the mutex; the flags and the run counter
 * are atomics, so reading progress takes no lock. Cancel raises a flag that is checked between
 * boards and during play.
 */
#include <algorithm>

#include "boardproof/BoardProof.h"
#include "boardproof/BoardProofRuns.h"
#include "gameplay/CVBoardSet.h"

BoardProofJob::BoardProofJob(std::unique_ptr<CVBoardSet> set, BoardProofOptions options)
    : set_(std::move(set)), options_(std::move(options)) {
  if (!set_) set_ = std::make_unique<CVBoardSet>();
  // An empty seed list still means one run per board; 4 boards with 3 seeds make 12 runs.
  runsTotal_ =
      static_cast<uint32_t>(set_->boards.size() * std::max<size_t>(1, options_.seeds.size()));
}

BoardProofJob::~BoardProofJob() {
  Cancel();
  // The worker uses this object's members, so it must end before they are destroyed.
  if (worker_.joinable()) worker_.join();
}

void BoardProofJob::Start() {
  if (worker_.joinable() || done_.load()) return;
  worker_ = std::thread([this] { Run(); });
}

void BoardProofJob::Cancel() {
  cancel_.store(true);
  // A job never started is done at once.
  if (!worker_.joinable()) done_.store(true);
}

bool BoardProofJob::Done() const {
  return done_.load();
}

bool BoardProofJob::Cancelled() const {
  return cancel_.load();
}

float BoardProofJob::Progress() const {
  // A set without boards has no runs to divide by.
  if (runsTotal_ == 0) return done_.load() ? 1.0f : 0.0f;
  const uint32_t done = std::min(runsDone_.load(), runsTotal_);
  return static_cast<float>(done) / static_cast<float>(runsTotal_);
}

std::vector<BoardVerdict> BoardProofJob::Verdicts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return verdicts_;
}

void BoardProofJob::Run() {
  const uint32_t boards = static_cast<uint32_t>(set_->boards.size());
  for (uint32_t b = 0; b < boards && !cancel_.load(); ++b) {
    BoardVerdict verdict;
    const bool finished = ProveBoardRuns(
        *set_, b, options_, &cancel_, [this](uint32_t runs) { runsDone_.fetch_add(runs); },
        verdict);
    if (!finished) break;
    std::lock_guard<std::mutex> lock(mutex_);
    verdicts_.push_back(std::move(verdict));
  }
  done_.store(true);
}
