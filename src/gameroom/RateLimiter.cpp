/*
 * Keeps per-key failure waits and per-source token buckets in maps, driven entirely by the
 * caller's millisecond clock.
 */
#include "gameroom/RateLimiter.h"

#include <algorithm>

bool ZGFailureBackoff::Allowed(const std::string& key, uint32_t nowMs) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return true;
  // The signed difference survives counter wrap: blockedUntil 5 and nowMs 0xFFFFFFFB give -10,
  // still blocked.
  return static_cast<int32_t>(nowMs - it->second.blockedUntil) >= 0;
}

void ZGFailureBackoff::Failed(const std::string& key, uint32_t nowMs) {
  Entry& e = entries_[key];
  ++e.failures;
  e.last = nowMs;
  if (e.failures <= free_) return;
  // With 2 free failures and a first wait of 1000, failures 3, 4 and 5 wait 1000, 2000 and 4000,
  // subject to the maximum.
  const int doublings = std::min(e.failures - free_ - 1, 16);
  const uint64_t wait = std::min<uint64_t>(uint64_t{first_} << doublings, max_);
  e.blockedUntil = nowMs + static_cast<uint32_t>(wait);
}

void ZGFailureBackoff::Prune(uint32_t nowMs) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (nowMs - it->second.last > 2 * max_) {
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

bool ZGRateLimiter::Take(uint32_t source, uint32_t nowMs) {
  if (buckets_.size() > 4096) buckets_.clear();  // bounded memory under a flood of sources
  auto [it, inserted] = buckets_.try_emplace(source, Bucket{burst_, nowMs});
  Bucket& b = it->second;
  if (!inserted) {
    // At 2 tokens a second, 500 ms adds one.
    b.tokens = std::min(burst_, b.tokens + (nowMs - b.last) * rate_ / 1000.0);
    b.last = nowMs;
  }
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}
