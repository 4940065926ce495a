// World scores: how many submitted replays of a typical five-minute game one core verifies a
// second, and the answer to a world table (kept, and made again after a new entry).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "CVAutoplayData.h"
#include "CVAutoplayRecord.h"
#include "ScorePage.h"
#include "ScoreService.h"
#include "ScoreStore.h"
#include "ScoreSubmission.h"
#include "ScoreVerifier.h"
#include "ShippedSetBench.h"

namespace {

// Times the verification of a submission by the CPU time of the calling thread, and compares
// asking a started ScoreService for a world table with building its text from the store. For
// verification, a recorded game is encoded to bytes and read back into a ScoreSubmission before
// the loop, so recording and parsing stay out of the figures. The two table benchmarks each build
// a BenchTable of their own and ask for the title and set hash its entries carry.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A game of Powder Keg with the five-minute time limit over repeated boards, the paddle
// steered by the autoplay, frame times wandering as the game's do: it ends at its limit.
std::string FiveMinuteGame(benchmark::State& state) {
  CVAutoplayData data;
  const int32_t index = PrepareShippedSet(data, "Powder Keg", state);
  // An empty string tells the caller that no game was recorded; the benchmark is by then already
  // marked skipped.
  if (index < 0) return {};
  CVAutoplayOptions options;
  options.seed = 7;
  options.frameMs = 10;
  // One minute above the five-minute limit, so the time limit ends the game and not this cap.
  options.maxGameMinutes = 6;
  options.devices = data.Devices();
  const std::vector<uint8_t> bytes =
      EncodeReplay(RecordAutoplayGame(data.Sets(), index, options, true, 1, true));
  return {bytes.begin(), bytes.end()};
}

void BM_ScoreVerifyFiveMinuteGame(benchmark::State& state) {
  const std::string body = FiveMinuteGame(state);
  ScoreSubmission submission;
  std::string reason;
  if (!ReadScoreSubmission(body, submission, reason)) {
    state.SkipWithError(reason.c_str());
    return;
  }
  ScoreVerifier verifier;
  std::string error;
  if (!verifier.Mount({CORVENT_DATA_DIR}, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  ScoreVerdict verdict;
  double cpu = 0;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    verdict = verifier.Verify(submission, {});
    cpu += ThreadCpuSeconds() - start;
  }
  // The verdict is overwritten on each pass, so this judges the last one.
  if (!verdict.accepted) state.SkipWithError(verdict.reason.c_str());
  // Forty passes in 2 s of thread CPU give 20 replays a second; a zero reading gives 0 instead of
  // a division by zero.
  state.counters["replays_per_cpu_second"] = cpu > 0 ? state.iterations() / cpu : 0;
  state.counters["frames"] = static_cast<double>(verdict.frames);
  state.counters["replay_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_ScoreVerifyFiveMinuteGame)->Unit(benchmark::kMillisecond);

// A world table of 2,000 entries in a temporary database.
class BenchTable {
 public:
  BenchTable() {
    // The process id keeps the databases of two bench processes running at once apart.
    folder_ = std::filesystem::temp_directory_path() /
              ("corvent-bench-scores-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    std::string error;
    store_.Open((folder_ / "master.db").string(), error);
    for (int i = 0; i < 2000; ++i) {
      WorldScore e;
      e.id = SubmissionId("entry " + std::to_string(i));
      e.title = "Powder Keg";
      e.setHash = std::string(64, 'a');
      e.name = "Player " + std::to_string(i);
      // 7919 shares no factor with 100000, so the 2000 scores are all different and out of order:
      // entry 1 gets 7919, entry 13 gets 2947.
      e.score = static_cast<uint32_t>((i * 7919) % 100000);
      e.boards = 1 + i % 12;
      e.acceptedAt = 1700000000 + i;
      std::string existing;
      store_.Add(e, e.id, "replay", existing);
    }
  }
  ~BenchTable() { std::filesystem::remove_all(folder_); }
  ScoreStore& Store() { return store_; }

 private:
  std::filesystem::path folder_;
  ScoreStore store_;
};

void BM_ScoreWorldTableKept(benchmark::State& state) {
  BenchTable table;
  ScoreServiceLimits limits;
  limits.workers = 1;
  // Declared after the table, so it is destroyed before the store it was given.
  ScoreService service(table.Store(), limits, {});
  std::string error;
  if (!service.Start({CORVENT_DATA_DIR}, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  size_t bytes = 0;
  // Nothing is added to the store inside the loop, so repeated calls ask for an unchanged table.
  for (auto _ : state) bytes = service.Table("Powder Keg", std::string(64, 'a'))->size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ScoreWorldTableKept);

void BM_ScoreWorldTableMadeAgain(benchmark::State& state) {
  BenchTable table;
  size_t bytes = 0;
  for (auto _ : state) {
    // Goes round the service: each pass queries the store and formats the rows anew.
    bytes = WorldTableText("Powder Keg",
                           table.Store().Top("Powder Keg", std::string(64, 'a'), kWorldTableRows))
                .size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ScoreWorldTableMadeAgain)->Unit(benchmark::kMicrosecond);

}  // namespace
