/*
 * Sizes a bitmap's zero-filled pixel store and rebuilds the row pointers into it, which dangle if
 * pixels is later reallocated by other means.
 */
#include "gfx/ZGBitmap.h"

void ZGBitmap::Allocate(int32_t newWidth, int32_t newHeight, int32_t newBitsPerPixel) {
  width = newWidth < 0 ? 0 : newWidth;
  height = newHeight < 0 ? 0 : newHeight;
  bitsPerPixel = newBitsPerPixel;
  size_t stride = size_t(width) * size_t(BytesPerPixel());
  pixels.assign(stride * size_t(height), 0);
  rows.resize(size_t(height));
  for (int32_t y = 0; y < height; ++y) rows[size_t(y)] = pixels.data() + stride * size_t(y);
}
