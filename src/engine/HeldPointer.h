#pragma once
#include <cstdint>

#include "util/ZGGeometry.h"

// The frame-buffer position of a pointer the window holds: it moves by the relative motion
// the window reports, one frame-buffer pixel per window point, as in a window of the frame
// buffer's own size. So a scaled or letter-boxed window moves the paddle as fast as a
// 640 x 480 one (absolute positions would slow it down by the scale), and the position
// stays on the frame buffer however far the mouse travels.
class ZGHeldPointer {
 public:
  ZGHeldPointer(int32_t width, int32_t height) : width_(width), height_(height) {}

  void Start(ZGPoint at);
  ZGPoint Move(int32_t dx, int32_t dy);
  ZGPoint Position() const { return position_; }

 private:
  int32_t width_;
  int32_t height_;
  ZGPoint position_;
};
