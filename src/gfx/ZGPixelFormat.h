#pragma once
#include <cstdint>

#include "util/ZGGeometry.h"

// How a pixel value packs its channels. For each channel: the mask, the number of bits in it,
// the shift of its lowest bit and the loss (8 minus the number of bits).
struct ZGPixelFormat {
  int32_t bitsPerPixel = 0;
  int32_t redMask = 0, redBits = 0, redShift = 0, redLoss = 0;
  int32_t greenMask = 0, greenBits = 0, greenShift = 0, greenLoss = 0;
  int32_t blueMask = 0, blueBits = 0, blueShift = 0, blueLoss = 0;
  friend bool operator==(const ZGPixelFormat&, const ZGPixelFormat&) = default;
};

// Derives bits, shift and loss of each channel from the three masks.
ZGPixelFormat MakePixelFormat(int32_t bitsPerPixel, int32_t redMask, int32_t greenMask,
                              int32_t blueMask);
// 16 bits: 5-5-5 with the top bit unused; 24 and 32 bits: 8-8-8. Other depths give a
// format with bitsPerPixel 0.
ZGPixelFormat PixelFormatForDepth(int32_t bitsPerPixel);
// Each 8-bit channel shifted right by its loss and left by its shift; alpha is ignored.
uint32_t ColorToPixel(const ZGPixelFormat& format, ZGColor color);

// The frame buffer format every drawing operation works in.
constexpr uint16_t kRedMask555 = 0x7C00;
constexpr uint16_t kGreenMask555 = 0x03E0;
constexpr uint16_t kBlueMask555 = 0x001F;
constexpr uint16_t ColorTo555(ZGColor c) {
  return static_cast<uint16_t>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
}
