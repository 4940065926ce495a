#pragma once
#include <cstdint>
#include <map>
#include <string>

// Refuses a key's attempts for a growing time after repeated failures: the first
// `freeFailures` cost nothing, then each failure doubles the wait, up to `maxBackoffMs`.
class ZGFailureBackoff {
 public:
  ZGFailureBackoff(int freeFailures, uint32_t firstBackoffMs, uint32_t maxBackoffMs)
      : free_(freeFailures), first_(firstBackoffMs), max_(maxBackoffMs) {}

  bool Allowed(const std::string& key, uint32_t nowMs) const;
  void Failed(const std::string& key, uint32_t nowMs);
  void Succeeded(const std::string& key) { entries_.erase(key); }
  // Entries idle for more than the longest wait are forgotten.
  void Prune(uint32_t nowMs);

 private:
  struct Entry {
    int failures = 0;
    uint32_t blockedUntil = 0;
    uint32_t last = 0;
  };
  int free_;
  uint32_t first_;
  uint32_t max_;
  std::map<std::string, Entry> entries_;
};

// A token bucket per source: `perSecond` answers a second, bursts of `burst`.
class ZGRateLimiter {
 public:
  ZGRateLimiter(double perSecond, double burst) : rate_(perSecond), burst_(burst) {}
  bool Take(uint32_t source, uint32_t nowMs);
  // Starts the source afresh (a connection slot that changed hands).
  void Forget(uint32_t source) { buckets_.erase(source); }

 private:
  struct Bucket {
    double tokens;
    uint32_t last;
  };
  double rate_;
  double burst_;
  std::map<uint32_t, Bucket> buckets_;
};
