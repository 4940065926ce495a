// The clearability proof of a set of 12 boards: board by board (blocking), the whole set
// through the background job as the game runs it, and the way `corvent-autoplay
// --check-boards` plays it (each seed's game to its end), for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "CVAutoplayData.h"
#include "ShippedSetBench.h"
#include "boardproof/BoardPlay.h"
#include "boardproof/BoardProof.h"
#include "boardproof/BoardProofSet.h"
#include "gameplay/BoardSetFormat.h"
#include "gameplay/CVBoardSet.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The shipped set of 12 boards, headless, or null after marking the benchmark skipped.
std::unique_ptr<CVBoardSet> ShippedTwelve(benchmark::State& state) {
  CVAutoplayData data;
  const int32_t index = PrepareShippedSet(data, "Powder Keg", state);
  if (index < 0) return nullptr;
  std::unique_ptr<CVBoardSet> set = HeadlessCopy(*data.Sets()[static_cast<size_t>(index)]);
  if (set->boards.size() != 12) {
    state.SkipWithError("the shipped set no longer has 12 boards");
    return nullptr;
  }
  return set;
}

// 12 boards of which 3 cannot be cleared: a ball pocket, a sealed box, a pocket again (the
// slow case: each failing board plays one seed to the 20-minute limit).
std::unique_ptr<CVBoardSet> FixtureTwelve(benchmark::State& state) {
  std::unique_ptr<CVBoardSet> shipped = ShippedTwelve(state);
  if (!shipped) return nullptr;
  const int32_t invin = shipped->NextImageOfKind(kBrickIndestructible, 0);
  const int32_t zapped = shipped->NextImageOfKind(kBrickZapped, 0);
  // Without a zapped picture the indestructible walls stay.
  std::vector<CVBoard> boards = shipped->boards;
  for (size_t b : {3u, 7u, 11u}) {
    CVBoard& board = boards[b];
    std::fill(board.cells.begin(), board.cells.end(), 0);
    for (int c = 10; c <= 20; ++c) board.At(c, 1) = board.At(c, 5) = invin;
    for (int r = 1; r <= 5; ++r) board.At(10, r) = board.At(20, r) = invin;
    if (b != 7) board.At(18, 5) = 0;
    for (int c = 12; c < 19 && b == 7; ++c) board.At(c, 3) = 1;
    for (int c = 20; c < 30; ++c) board.At(c, 14) = 2;
  }
  shipped->boards = boards;
  std::vector<std::string> names;
  for (int32_t i = 1; i <= shipped->BrickImageCount(); ++i) {
    const int32_t kind = shipped->Kind(i);
    names.push_back(i == zapped                          ? "brick"
                    : kind == kBrickIndestructible       ? "invin"
                    : kind == kBrickAlmostIndestructible ? "almostinvin"
                    : kind == kBrickExplosive            ? "explo"
                    : kind == kBrickMulti                ? "multi"
                    : kind == kBrickHidden               ? "hidden"
                                                         : "brick");
  }
  shipped->ClassifyBrickImages(names);
  return shipped;
}

using SetMaker = std::unique_ptr<CVBoardSet> (*)(benchmark::State&);

// Board by board, blocking: the time of each board and of the whole set.
void BM_ProveBoards(benchmark::State& state, SetMaker make) {
  const std::unique_ptr<CVBoardSet> set = make(state);
  if (!set) return;
  double slowest = 0, whole = 0;
  int failed = 0;
  for (auto _ : state) {
    failed = 0;
    for (uint32_t b = 0; b < set->boards.size(); ++b) {
      const auto start = Clock::now();
      const BoardVerdict verdict = ProveBoard(*set, b, BoardProofOptions{});
      const double ms = MsSince(start);
      slowest = std::max(slowest, ms);
      whole += ms;
      failed += verdict.clearable ? 0 : 1;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["whole_ms"] = whole / n;
  state.counters["board_ms"] = whole / n / static_cast<double>(set->boards.size());
  state.counters["slowest_board_ms"] = slowest;
  state.counters["boards_failed"] = failed;
}

// The whole set through the job, polled every millisecond as a game polls each frame.
void BM_BoardProofJob(benchmark::State& state, SetMaker make) {
  const std::unique_ptr<CVBoardSet> set = make(state);
  if (!set) return;
  double whole = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    BoardProofJob job(HeadlessCopy(*set), BoardProofOptions{});
    job.Start();
    while (!job.Done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    whole += MsSince(start);
  }
  state.counters["whole_ms"] = whole / static_cast<double>(state.iterations());
}

// As `--check-boards` plays: every seed of every board, each game to its end.
void BM_CheckBoardsWay(benchmark::State& state, SetMaker make) {
  const std::unique_ptr<CVBoardSet> set = make(state);
  if (!set) return;
  double whole = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (uint32_t b = 0; b < set->boards.size(); ++b) {
      for (uint32_t seed : {1u, 2u, 3u}) {
        CVBoardSetList sets;
        sets.push_back(OneBoardCopy(*set, b));
        BoardPlayOptions play;
        play.seed = seed;
        benchmark::DoNotOptimize(PlayBoardAlone(sets, 0, play));
      }
    }
    whole += MsSince(start);
  }
  state.counters["whole_ms"] = whole / static_cast<double>(state.iterations());
}

BENCHMARK_CAPTURE(BM_ProveBoards, PowderKeg12, ShippedTwelve)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProveBoards, ThreeFaulty12, FixtureTwelve)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoardProofJob, PowderKeg12, ShippedTwelve)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoardProofJob, ThreeFaulty12, FixtureTwelve)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckBoardsWay, PowderKeg12, ShippedTwelve)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CheckBoardsWay, ThreeFaulty12, FixtureTwelve)->Unit(benchmark::kMillisecond);

}  // namespace
