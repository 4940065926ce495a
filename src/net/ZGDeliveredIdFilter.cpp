/*
 * Remembers which message ids were already delivered, so that repeats can be recognised. Ids
 * behind lowWater_ all count as seen; those inside the window ahead of it have one bit each, in a
 * ring indexed by id modulo kWindow.
 */
#include "net/ZGDeliveredIdFilter.h"

namespace {
constexpr uint32_t kWords = ZGDeliveredIdFilter::kWindow / 64;
}

ZGDeliveredIdFilter::Position ZGDeliveredIdFilter::Locate(uint32_t id) const {
  // Serial arithmetic, so the filter keeps working when ids wrap around.
  const uint32_t distance = id - lowWater_;
  if (distance < kWindow) return Position::kInWindow;
  if (distance >= 0x80000000u) return Position::kBehind;
  return Position::kTooFarAhead;
}

bool ZGDeliveredIdFilter::Bit(uint32_t id) const {
  if (bits_.empty()) return false;
  const uint32_t slot = id % kWindow;
  return (bits_[slot / 64] >> (slot % 64)) & 1u;
}

bool ZGDeliveredIdFilter::Seen(uint32_t id) const {
  switch (Locate(id)) {
    case Position::kBehind:
      return true;
    case Position::kInWindow:
      return Bit(id);
    case Position::kTooFarAhead:
      return false;
  }
  return false;
}

void ZGDeliveredIdFilter::Mark(uint32_t id) {
  // An id too far ahead is not recorded, so Seen keeps answering false for it.
  if (Locate(id) != Position::kInWindow) return;
  if (id == lowWater_) {
    ++lowWater_;
    // Pull the mark over every delivered id that now follows it, freeing their bits.
    while (Bit(lowWater_)) {
      const uint32_t slot = lowWater_ % kWindow;
      bits_[slot / 64] &= ~(uint64_t{1} << (slot % 64));
      ++lowWater_;
    }
    return;
  }
  if (bits_.empty()) bits_.assign(kWords, 0);
  const uint32_t slot = id % kWindow;
  bits_[slot / 64] |= uint64_t{1} << (slot % 64);
}

void ZGDeliveredIdFilter::Clear() {
  lowWater_ = 0;
  bits_.clear();
}
