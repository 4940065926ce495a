/*
 * Applies load flags to a decoded picture in place. Flip and mirror exchange bytes inside the
 * packed pixel store without resizing it, so the bitmap's row pointers stay valid. Half brightness
 * changes palette entries and leaves the pixel indexes alone.
 */
#include "gfx/ZGBitmapFlags.h"

#include <algorithm>

void FlipBitmapRows(ZGBitmap& bitmap) {
  const size_t stride = static_cast<size_t>(bitmap.width) * bitmap.BytesPerPixel();
  // With an odd height the middle row stays put: height 5 swaps rows 0 and 4, then 1 and 3.
  for (int32_t k = 0; k < bitmap.height / 2; ++k) {
    uint8_t* top = bitmap.pixels.data() + stride * k;
    uint8_t* bottom = bitmap.pixels.data() + stride * (bitmap.height - 1 - k);
    std::swap_ranges(top, top + stride, bottom);
  }
}

void MirrorBitmapRows(ZGBitmap& bitmap) {
  const size_t size = static_cast<size_t>(bitmap.BytesPerPixel());
  const size_t stride = static_cast<size_t>(bitmap.width) * size;
  for (int32_t y = 0; y < bitmap.height; ++y) {
    uint8_t* row = bitmap.pixels.data() + stride * y;
    for (int32_t k = 0; k < bitmap.width / 2; ++k) {
      // Whole pixels are exchanged, which keeps the byte order inside a multi-byte pixel.
      std::swap_ranges(row + size * k, row + size * (k + 1), row + size * (bitmap.width - 1 - k));
    }
  }
}

void HalveBitmapPalette(ZGBitmap& bitmap) {
  if (bitmap.bitsPerPixel != 8) return;
  for (ZGColor& c : bitmap.palette) {
    c.b >>= 1;
    c.g >>= 1;
    c.r >>= 1;
    c.a >>= 1;
  }
}

void ApplyLoadFlags(ZGBitmap& bitmap, uint32_t flags) {
  if (flags & kLoadFlip) FlipBitmapRows(bitmap);
  if (flags & kLoadMirror) MirrorBitmapRows(bitmap);
  if (flags & kLoadHalfBrightness) HalveBitmapPalette(bitmap);
}
