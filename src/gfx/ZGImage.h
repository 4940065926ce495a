#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One picture in the screen's image table: width x height 16-bit pixels in the screen
// format, rows top to bottom without padding. The hot spot is subtracted from every
// drawing position.
struct ZGImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint16_t> pixels;
  int32_t hotSpotX = 0;
  int32_t hotSpotY = 0;
  std::string name;
  int32_t lockCount = 0;
};

// Screen image handle; -1 means no image.
using ZGImageHandle = int32_t;
constexpr ZGImageHandle kNoImage = -1;
