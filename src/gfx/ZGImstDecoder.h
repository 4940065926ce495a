#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/ZGBitmap.h"

class ZGFile;

// Results of LoadIMST.
enum : int {
  kImstFailed = 0,  // missing arguments, or memory ran out
  kImstLoaded = 1,
  kImstNotAccepted = 2,  // not an IMST list this program can read
};

// Decodes an "IMST" image list (versions 0 to 2; 8-bit images with palettes, 15-bit 5-5-5
// and 16-bit 5-6-5 images). 8-bit images get the flip, mirror and half-brightness flags;
// palettes shorter than 256 entries are completed with the header's fill colour of the
// image's index. Every count and size is checked against the bytes left, and each image
// against the same width-plus-height limit as bitmaps; a list with a wrong signature, a
// version above 2, no images, an unknown depth or too few bytes is not accepted.
int LoadIMST(ZGFile* stream, int32_t* count, std::vector<ZGBitmap>* bitmaps, uint32_t flags);
int LoadIMSTBytes(const uint8_t* data, size_t size, int32_t* count, std::vector<ZGBitmap>* bitmaps,
                  uint32_t flags);
