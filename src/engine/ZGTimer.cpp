/*
 * Measures time since Reset from a single microsecond reading, from which a wrapping millisecond
 * tick is derived. Reset stores both as the start and ElapsedSeconds compares the two differences.
 */
#include "engine/ZGTimer.h"

#include <cmath>

ZGTimer::ZGTimer(const ZGClock* clock) : clock_(clock) {
  Reset();
}

const ZGClock& ZGTimer::Clock() const {
  return clock_ ? *clock_ : CurrentClock();
}

void ZGTimer::Reset() {
  startCounter_ = Clock().NowMicroseconds();
  startTick_ = static_cast<uint32_t>(startCounter_ / 1000);
  started_ = true;
}

double ZGTimer::ElapsedSeconds() const {
  if (!started_) return 0.0;
  const uint64_t now = Clock().NowMicroseconds();
  const uint32_t tick = static_cast<uint32_t>(now / 1000);
  // Unsigned subtraction survives one wrap: start 4294967290 and tick 4 give 10 ms.
  const double tickSeconds = static_cast<uint32_t>(tick - startTick_) * 0.001;
  const double counterSeconds = static_cast<double>(now - startCounter_) / 1000000.0;
  if (std::fabs(counterSeconds - tickSeconds) < 100.0) return counterSeconds;
  return tickSeconds;
}
