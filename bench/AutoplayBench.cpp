// Shipped board sets played headless by autoplay, as a multiple of real time. The data
// folder is mounted and the sets and their pictures loaded before the timed games.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "CVAutoplay.h"
#include "CVAutoplayData.h"
#include "ShippedSetBench.h"

namespace {

void BM_AutoplayShippedSet(benchmark::State& state, const char* title) {
  CVAutoplayData data;
  const int32_t index = PrepareShippedSet(data, title, state);
  if (index < 0) return;
  data.KeepPicturesLoaded();
  double gameMs = 0;
  double wallMs = 0;
  for (auto _ : state) {
    CVAutoplayOptions options;
    options.seed = 7;
    options.devices = data.Devices();
    const auto start = std::chrono::steady_clock::now();
    const CVAutoplayResult result = RunAutoplay(data.Sets(), index, options, nullptr);
    wallMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    gameMs += result.gameMilliseconds;
  }
  state.counters["x_real_time"] = wallMs > 0 ? gameMs / wallMs : 0;
}
BENCHMARK_CAPTURE(BM_AutoplayShippedSet, PowderKeg, "Powder Keg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AutoplayShippedSet, Endgame, "Endgame")->Unit(benchmark::kMillisecond);

}  // namespace
