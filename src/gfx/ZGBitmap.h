#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "util/ZGGeometry.h"

// Load flags shared by the picture decoders, the conversion into the screen format and the
// resource cache.
enum ZGLoadFlags : uint32_t {
  kLoadMirror = 2,          // mirror each row left to right
  kLoadFlip = 4,            // reverse the row order
  kLoadHalfBrightness = 8,  // halve every palette byte (8-bit pictures)
  kLoadDither = 16,         // convert 8-bit pictures with error diffusion
};

// A decoded picture before conversion into the screen format: rows top to bottom without
// padding, (bitsPerPixel + 1) / 8 bytes a pixel. 8-bit pictures carry a 256-entry palette.
struct ZGBitmap {
  std::vector<uint8_t> pixels;
  std::vector<uint8_t*> rows;  // height pointers into pixels
  int32_t bitsPerPixel = 0;    // 8, 15, 16, 24 or 32
  int32_t width = 0;
  int32_t height = 0;
  std::vector<ZGColor> palette;  // 256 entries for 8 bits, else empty
  std::string name;

  int32_t BytesPerPixel() const { return (bitsPerPixel + 1) / 8; }
  // Sizes pixels for the given geometry and points rows at them.
  void Allocate(int32_t newWidth, int32_t newHeight, int32_t newBitsPerPixel);
};
