/*
 * Reads the system's monotonic time and holds the replaceable process-wide clock, where a null
 * pointer stands for the built-in one.
 */
#include "os/Clock.h"

#include <time.h>

#include <atomic>

uint64_t ZGMonotonicClock::NowMicroseconds() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

namespace {
ZGMonotonicClock g_monotonic;
std::atomic<ZGClock*> g_current{nullptr};
}  // namespace

ZGClock& CurrentClock() {
  // Pairs with the release store below, so a thread that sees a newly installed clock also sees it
  // fully set up.
  ZGClock* clock = g_current.load(std::memory_order_acquire);
  return clock ? *clock : g_monotonic;
}

void SetCurrentClock(ZGClock* clock) {
  g_current.store(clock, std::memory_order_release);
}
