#pragma once
#include <cstdint>
#include <vector>

#include "gfx/ZGBitmap.h"

struct ZGBmpWriteOptions {
  bool topDown = false;  // store the rows top first (a negative height)
  // Palette entries written for 8-bit pictures (1 .. 256); 256 is stored as 0 colours used.
  int32_t paletteColours = 256;
};

// A Windows bitmap file with a 40-byte header: 8 bits with a palette (each entry blue,
// green, red and the colour's alpha in the reserved byte), 15 bits as an uncompressed 16-bit
// 5-5-5 file, 16 bits as 5-6-5 bit fields, 24 and 32 bits uncompressed. Empty for any other
// depth or a bitmap whose pixels do not match its size.
std::vector<uint8_t> WriteBMP(const ZGBitmap& bitmap, const ZGBmpWriteOptions& options = {});
