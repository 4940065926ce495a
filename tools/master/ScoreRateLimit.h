#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

// How often one address may submit: a bucket of `perMinute` submissions that refills at
// that rate. Addresses whose bucket is full again are forgotten, so the table stays small.
class ScoreRateLimit {
 public:
  explicit ScoreRateLimit(int perMinute) : perMinute_(perMinute > 0 ? perMinute : 1) {}
  // Takes one submission for `address` at `nowMs` (a steady clock); 0 when allowed, else
  // the whole seconds until the next one is.
  int64_t Take(const std::string& address, int64_t nowMs);

 private:
  struct Bucket {
    double tokens = 0;
    int64_t atMs = 0;
  };
  double Refilled(const Bucket& bucket, int64_t nowMs) const;
  void Forget(int64_t nowMs);

  int perMinute_;
  std::unordered_map<std::string, Bucket> buckets_;
};
