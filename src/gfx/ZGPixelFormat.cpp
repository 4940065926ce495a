/*
 * Describes pixel layouts by their channel masks and packs colours into them. Bits, shift and loss
 * are derived from the masks, and ColorToPixel works from shift and loss alone.
 */
#include "gfx/ZGPixelFormat.h"

#include <bit>

namespace {

void DeriveChannel(int32_t mask, int32_t& bits, int32_t& shift, int32_t& loss) {
  uint32_t m = uint32_t(mask);
  bits = std::popcount(m);
  // An empty mask would count 32 trailing zeros, an invalid shift for 32 bits, so it gets 0.
  shift = m == 0 ? 0 : std::countr_zero(m);
  // Mask 0x3E0 gives 5 bits, shift 5 and loss 3.
  loss = 8 - bits;
}

}  // namespace

ZGPixelFormat MakePixelFormat(int32_t bitsPerPixel, int32_t redMask, int32_t greenMask,
                              int32_t blueMask) {
  ZGPixelFormat f;
  f.bitsPerPixel = bitsPerPixel;
  f.redMask = redMask;
  f.greenMask = greenMask;
  f.blueMask = blueMask;
  DeriveChannel(redMask, f.redBits, f.redShift, f.redLoss);
  DeriveChannel(greenMask, f.greenBits, f.greenShift, f.greenLoss);
  DeriveChannel(blueMask, f.blueBits, f.blueShift, f.blueLoss);
  return f;
}

ZGPixelFormat PixelFormatForDepth(int32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 16:
      return MakePixelFormat(16, 0x7C00, 0x3E0, 0x1F);
    case 24:
    case 32:
      return MakePixelFormat(bitsPerPixel, 0xFF0000, 0xFF00, 0xFF);
    default:
      return ZGPixelFormat{};
  }
}

uint32_t ColorToPixel(const ZGPixelFormat& f, ZGColor c) {
  auto channel = [](uint8_t v, int32_t loss, int32_t shift) {
    // A mask wider than 8 bits has a negative loss: 10 bits give -2, so the value moves up by 2.
    // Red 255 in 5-5-5 becomes 31 << 10 = 0x7C00.
    return loss >= 0 ? (uint32_t(v) >> loss) << shift : (uint32_t(v) << -loss) << shift;
  };
  return channel(c.r, f.redLoss, f.redShift) | channel(c.g, f.greenLoss, f.greenShift) |
         channel(c.b, f.blueLoss, f.blueShift);
}
