#pragma once
#include <cstdint>

#include "os/Clock.h"

// The frame timer. It reads a coarse millisecond tick and a fine counter from the same
// clock and prefers the fine one unless the two disagree wildly (a counter that jumped).
class ZGTimer {
 public:
  // `clock` must outlive the timer; nullptr means the process-wide clock.
  explicit ZGTimer(const ZGClock* clock = nullptr);

  void Reset();
  // Seconds since the last Reset; 0 before the first.
  double ElapsedSeconds() const;

 private:
  const ZGClock& Clock() const;

  const ZGClock* clock_;
  uint64_t startCounter_ = 0;  // microseconds
  uint32_t startTick_ = 0;     // milliseconds, wraps
  bool started_ = false;
};
