#pragma once
#include <algorithm>
#include <cstdint>

// Screen pixels, origin top left, y downward.
struct ZGPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const ZGPoint&, const ZGPoint&) = default;
};

// Right and bottom are exclusive; the rectangle is empty when left >= right or top >= bottom.
struct ZGRect {
  int32_t left = 0;
  int32_t right = 0;
  int32_t top = 0;
  int32_t bottom = 0;

  bool IsEmpty() const { return left >= right || top >= bottom; }
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool Contains(const ZGRect& r) const {
    return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
  }
  friend bool operator==(const ZGRect&, const ZGRect&) = default;
};

// The overlap of two rectangles (empty when they do not overlap).
inline ZGRect IntersectRects(const ZGRect& a, const ZGRect& b) {
  return {std::max(a.left, b.left), std::min(a.right, b.right), std::max(a.top, b.top),
          std::min(a.bottom, b.bottom)};
}

// The smallest rectangle holding both; an empty side gives the other side unchanged.
inline ZGRect BoundingRect(const ZGRect& s, const ZGRect& r) {
  if (s.IsEmpty()) return r;
  if (r.IsEmpty()) return s;
  return {std::min(s.left, r.left), std::max(s.right, r.right), std::min(s.top, r.top),
          std::max(s.bottom, r.bottom)};
}

// Colour bytes in memory order blue, green, red, alpha; alpha 255 is opaque.
struct ZGColor {
  uint8_t b = 0;
  uint8_t g = 0;
  uint8_t r = 0;
  uint8_t a = 255;

  static constexpr ZGColor FromRGBA(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255) {
    return ZGColor{blue, green, red, alpha};
  }
  friend bool operator==(const ZGColor&, const ZGColor&) = default;
};
