/*
 * Adds relative mouse motion to a stored position and clamps each axis to the frame, so motion
 * past an edge is dropped.
 */
#include "engine/HeldPointer.h"

#include <algorithm>

namespace {
int32_t Clamp(int64_t v, int32_t size) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::max(0, size - 1)));
}
}  // namespace

void ZGHeldPointer::Start(ZGPoint at) {
  position_ = {Clamp(at.x, width_), Clamp(at.y, height_)};
}

ZGPoint ZGHeldPointer::Move(int32_t dx, int32_t dy) {
  // Sums in 64 bits, so a huge delta cannot overflow before the clamp.
  position_ = {Clamp(int64_t(position_.x) + dx, width_), Clamp(int64_t(position_.y) + dy, height_)};
  return position_;
}
