/*
 * Turns canvases and palette pictures into named bitmaps of 15, 24 or 8 bits. Each function
 * allocates its bitmap first, then fills it through the row pointers. Partial alpha survives only
 * in the mask; the canvas colour conversions just test for zero.
 */
#include "Bitmaps.h"

#include <algorithm>

namespace {
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
}

ZGBitmap ToBitmap15(const Canvas& c, const std::string& name) {
  ZGBitmap b;
  b.Allocate(c.Width(), c.Height(), 15);
  b.name = name;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      Rgba p = c.At(x, y);
      uint16_t v = 0;
      if (p.a != 0) {
        int d = kBayer[y & 3][x & 3] / 2;  // 0..7, below one five-bit step
        // Adding the threshold before the shift rounds some pixels up: 100 gives 12 while d is
        // below 4, else 13. Without the cap, 255 + 7 would give 32 and spill into the next
        // channel.
        auto ch = [d](uint8_t v8) { return std::min(31, (v8 + d) >> 3); };
        v = static_cast<uint16_t>((ch(p.r) << 10) | (ch(p.g) << 5) | ch(p.b));
        if (v == 0) v = (1 << 10) | (1 << 5) | 1;  // opaque pixels never fall on the key
      }
      uint8_t* out = b.rows[y] + x * 2;
      out[0] = static_cast<uint8_t>(v);
      out[1] = static_cast<uint8_t>(v >> 8);
    }
  return b;
}

ZGBitmap ToBitmap24(const Canvas& c, const std::string& name) {
  ZGBitmap b;
  b.Allocate(c.Width(), c.Height(), 24);
  b.name = name;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      Rgba p = c.At(x, y);
      // Drops any colour left under zero alpha.
      if (p.a == 0) p = {0, 0, 0, 0};
      uint8_t* out = b.rows[y] + x * 3;
      out[0] = p.b, out[1] = p.g, out[2] = p.r;
    }
  return b;
}

ZGBitmap ToBitmap8(const PalettePicture& p, const std::string& name) {
  ZGBitmap b;
  b.Allocate(p.width, p.height, 8);
  b.name = name;
  b.palette.resize(256);
  for (int i = 0; i < 256; ++i)
    b.palette[i] = ZGColor::FromRGBA(p.palette[i].r, p.palette[i].g, p.palette[i].b, 255);
  // Indices are packed without padding, so row y starts at y * width.
  for (int y = 0; y < p.height; ++y)
    std::copy_n(p.indices.begin() + static_cast<size_t>(y) * p.width, p.width, b.rows[y]);
  return b;
}

ZGBitmap ToAlphaMask(const Canvas& c, const std::string& name) {
  ZGBitmap b;
  b.Allocate(c.Width(), c.Height(), 8);
  b.name = name;
  b.palette.resize(256);
  // Entry i is grey i, so pixels display their alpha directly.
  for (int i = 0; i < 256; ++i) {
    uint8_t v = static_cast<uint8_t>(i);
    b.palette[i] = ZGColor::FromRGBA(v, v, v, 255);
  }
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) b.rows[y][x] = c.At(x, y).a;
  return b;
}
