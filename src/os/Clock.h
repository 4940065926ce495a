#pragma once
#include <cstdint>

// The time source behind every timer of the game. Production uses the monotonic clock;
// tests and headless runs substitute a clock they advance themselves.
class ZGClock {
 public:
  virtual ~ZGClock() = default;
  // Microseconds since an arbitrary fixed start.
  virtual uint64_t NowMicroseconds() const = 0;
  uint32_t NowMilliseconds() const { return static_cast<uint32_t>(NowMicroseconds() / 1000); }
};

class ZGMonotonicClock final : public ZGClock {
 public:
  uint64_t NowMicroseconds() const override;
};

// A clock that only moves when told to.
class ZGManualClock final : public ZGClock {
 public:
  uint64_t NowMicroseconds() const override { return now_; }
  void Set(uint64_t micros) { now_ = micros; }
  void AdvanceMicroseconds(uint64_t micros) { now_ += micros; }
  void AdvanceMilliseconds(double ms) { now_ += static_cast<uint64_t>(ms * 1000.0 + 0.5); }

 private:
  uint64_t now_ = 0;
};

// The process-wide clock: the monotonic clock unless a test or headless run installed another.
ZGClock& CurrentClock();
// Installs `clock` (not owned) as the process-wide clock; nullptr restores the monotonic clock.
void SetCurrentClock(ZGClock* clock);
