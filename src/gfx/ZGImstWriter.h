#pragma once
#include <cstdint>
#include <vector>

#include "gfx/ZGBitmap.h"

struct ZGImstWriteOptions {
  uint32_t version = 2;              // 0 and 1 can only hold 8-bit images
  std::vector<ZGColor> fillColours;  // colour k completes the palette of image k
};

// An "IMST" image list: 8-bit images with as many palette entries as their palette holds,
// 15-bit (5-5-5) and 16-bit (5-6-5) images as their pixels. Empty when an image has
// another depth, pixels that do not match its size, or a depth version 0/1 cannot hold.
std::vector<uint8_t> WriteIMST(const std::vector<ZGBitmap>& images,
                               const ZGImstWriteOptions& options = {});
