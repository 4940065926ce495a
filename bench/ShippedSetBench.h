#pragma once
// Benchmarks that play a shipped board set: the build's data folder mounted, the set prepared.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "CVAutoplayData.h"

// The index of the set titled `title` in `data`, or -1 after marking the benchmark skipped
// with the reason.
inline int32_t PrepareShippedSet(CVAutoplayData& data, const char* title, benchmark::State& state) {
  std::string error;
  const int32_t index = data.Mount(CORVENT_DATA_DIR, error) ? data.PrepareSet(title, error) : -1;
  if (index < 0) state.SkipWithError(error.c_str());
  return index;
}
