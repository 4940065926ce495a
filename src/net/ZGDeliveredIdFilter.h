#pragma once
#include <cstdint>
#include <vector>

// Remembers which reliable message ids were already delivered: every id below a low-water
// mark, plus the delivered ids in a window above it. Unlike a filter of the last two blocks
// of ids, it never takes a first-time message for a repeat, however the ids arrive.
class ZGDeliveredIdFilter {
 public:
  // Ids at or beyond low water + kWindow cannot be tracked yet; they are turned away unacknowledged
  // so the peer sends them again later.
  static constexpr uint32_t kWindow = 65536;

  enum class Position { kBehind, kInWindow, kTooFarAhead };

  Position Locate(uint32_t id) const;
  bool Seen(uint32_t id) const;
  // Records a delivered id; ids behind or too far ahead are ignored.
  void Mark(uint32_t id);
  void Clear();
  uint32_t LowWater() const { return lowWater_; }

 private:
  bool Bit(uint32_t id) const;
  uint32_t lowWater_ = 0;
  std::vector<uint64_t> bits_;  // kWindow bits once anything was marked ahead of low water
};
