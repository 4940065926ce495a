// One frame of the scene-switch transition against a plain copy of the whole frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/PageCurl.h"

namespace {

// Times DrawPageCurl on 640 by 480 frames of two bytes a pixel, once for each of four directions,
// and a memcpy of the same 614400 bytes as the yardstick. The two snapshots hold different fill
// bytes, and the target is reused from frame to frame.
ZGFrameSnapshot Frame(uint8_t fill) {
  return ZGFrameSnapshot{2, 640, 480, 1280, std::vector<uint8_t>(640 * 480 * 2, fill)};
}

void BM_PageCurlFrame(benchmark::State& state) {
  const int direction = static_cast<int>(state.range(0));
  const ZGFrameSnapshot oldFrame = Frame(1);
  const ZGFrameSnapshot newFrame = Frame(2);
  std::vector<uint8_t> target(640 * 480 * 2);
  float t = 0.0f;
  for (auto _ : state) {
    DrawPageCurl({target.data(), 640, 480, 1280}, oldFrame, newFrame, direction, t);
    // Sweeps t from 0 to about 1 in steps of 0.01 and starts over, so the mean covers the whole
    // transition.
    t = t >= 0.99f ? 0.0f : t + 0.01f;
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_PageCurlFrame)->DenseRange(0, 3)->ArgName("direction");

void BM_FullFrameMemcpy(benchmark::State& state) {
  const ZGFrameSnapshot source = Frame(1);
  std::vector<uint8_t> target(640 * 480 * 2);
  for (auto _ : state) {
    std::memcpy(target.data(), source.pixels.data(), target.size());
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_FullFrameMemcpy);

}  // namespace
