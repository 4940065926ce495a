#pragma once
#include <cstddef>
#include <cstdint>

// Where a 32-bit pixel with 8-bit channels keeps red, green and blue, and the bits it always
// has set (an opaque alpha): the window surfaces of most displays.
struct ZGPixelLayout8888 {
  uint32_t redShift = 16;
  uint32_t greenShift = 8;
  uint32_t blueShift = 0;
  uint32_t alwaysSet = 0;
};

// The 8-bit value of a 5-bit channel: the top bits repeated below, so 31 becomes 255.
constexpr uint32_t Expand5To8(uint32_t v) { return (v << 3) | (v >> 2); }

// One frame-buffer pixel (5-5-5, the top bit ignored) in the layout.
constexpr uint32_t Pixel555To8888(uint32_t c, const ZGPixelLayout8888& layout) {
  return (Expand5To8((c >> 10) & 31) << layout.redShift) |
         (Expand5To8((c >> 5) & 31) << layout.greenShift) |
         (Expand5To8(c & 31) << layout.blueShift) | layout.alwaysSet;
}

// Converts `count` frame-buffer pixels (5-5-5, the top bit ignored) into the layout. The
// arithmetic runs several pixels a step, where a table of all 32,768 colours would be a
// dependent load a pixel.
void ConvertRow555To8888(const uint16_t* in, uint32_t* out, size_t count,
                         const ZGPixelLayout8888& layout);

// The same for red at bit 16, green at 8 and blue at 0, `alwaysSet` only in the top byte.
void ConvertRow555ToRgbLayout(const uint16_t* in, uint32_t* out, size_t count, uint32_t alwaysSet);
