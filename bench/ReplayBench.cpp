// Replays: verifying a recorded game of a whole shipped set, as a multiple of real time,
// and the size of a replay of ten minutes of play.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "CVAutoplayData.h"
#include "CVAutoplayRecord.h"
#include "CVAutoplayReplay.h"
#include "ShippedSetBench.h"
#include "gameplay/ReplayFormat.h"

namespace {

void BM_ReplayVerifyWholeSet(benchmark::State& state, const char* title) {
  CVAutoplayData data;
  const int32_t index = PrepareShippedSet(data, title, state);
  if (index < 0) return;
  data.KeepPicturesLoaded();
  CVAutoplayOptions options;
  options.seed = 7;
  options.frameMs = 10;
  options.devices = data.Devices();
  const CVReplay replay = RecordAutoplayGame(data.Sets(), index, options, true);
  double gameMs = 0;
  double wallMs = 0;
  bool matches = true;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const CVReplayVerdict verdict = VerifyReplay(data, replay);
    wallMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    gameMs += verdict.gameMilliseconds;
    matches = matches && verdict.matches;
  }
  if (!matches) state.SkipWithError("the replay did not play back to its final hash");
  state.counters["x_real_time"] = wallMs > 0 ? gameMs / wallMs : 0;
  state.counters["game_minutes"] = gameMs / state.iterations() / 60000.0;
  state.counters["replay_bytes"] = static_cast<double>(EncodeReplay(replay).size());
}
BENCHMARK_CAPTURE(BM_ReplayVerifyWholeSet, PowderKeg, "Powder Keg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReplayVerifyWholeSet, Endgame, "Endgame")->Unit(benchmark::kMillisecond);

// Ten minutes of play at a hundred frames a second with wandering frame times: the size of
// its replay file.
void BM_ReplayTenMinutesSize(benchmark::State& state) {
  CVAutoplayData data;
  const int32_t index = PrepareShippedSet(data, "Powder Keg", state);
  if (index < 0) return;
  CVAutoplayOptions options;
  options.seed = 11;
  options.frameMs = 10;
  options.maxGameMinutes = 11;
  options.devices = data.Devices();
  size_t bytes = 0;
  double minutes = 0;
  for (auto _ : state) {
    // A ten-minute time limit over repeated boards: the game lasts the ten minutes.
    const CVReplay replay = RecordAutoplayGame(data.Sets(), index, options, true, 2, true);
    bytes = EncodeReplay(replay).size();
    double ms = 0;
    for (const CVReplaySegment& s : replay.segments)
      for (const CVReplayRun& r : s.runs) ms += r.input.milliseconds * static_cast<double>(r.count);
    minutes = ms / 60000.0;
  }
  state.counters["replay_bytes"] = static_cast<double>(bytes);
  state.counters["game_minutes"] = minutes;
}
BENCHMARK(BM_ReplayTenMinutesSize)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
