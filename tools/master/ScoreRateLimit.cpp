/*
 * Limits submissions with one token bucket per address, refilled by elapsed time whenever it is
 * looked at, so no timer is needed.
 */
#include "ScoreRateLimit.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr size_t kForgetAbove = 4096;
}

double ScoreRateLimit::Refilled(const Bucket& bucket, int64_t nowMs) const {
  // A clock that steps back counts as no time passed. At 6 a minute, 10000 ms give back one token.
  const double elapsed = static_cast<double>(std::max<int64_t>(0, nowMs - bucket.atMs));
  return std::min(static_cast<double>(perMinute_),
                  bucket.tokens + elapsed * static_cast<double>(perMinute_) / 60000.0);
}

void ScoreRateLimit::Forget(int64_t nowMs) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    // A full bucket equals a newly made one, so dropping it changes no later answer.
    if (Refilled(it->second, nowMs) >= perMinute_)
      it = buckets_.erase(it);
    else
      ++it;
  }
}

int64_t ScoreRateLimit::Take(const std::string& address, int64_t nowMs) {
  if (buckets_.size() > kForgetAbove) Forget(nowMs);
  auto [it, added] = buckets_.try_emplace(address, Bucket{static_cast<double>(perMinute_), nowMs});
  Bucket& bucket = it->second;
  bucket.tokens = Refilled(bucket, nowMs);
  bucket.atMs = nowMs;
  if (bucket.tokens >= 1.0) {
    bucket.tokens -= 1.0;
    return 0;
  }
  // At 6 a minute with 0.25 tokens left, 7500 ms are missing, which rounds up to 8 seconds.
  const double waitMs = (1.0 - bucket.tokens) * 60000.0 / static_cast<double>(perMinute_);
  return std::max<int64_t>(1, static_cast<int64_t>(std::ceil(waitMs / 1000.0)));
}
