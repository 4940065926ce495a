#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gfx/Screenshot.h"

// Reading back the pictures the game writes, for tests and fuzz targets. PNG goes through
// libpng, the library the game's encoder uses.

// An 8-bit RGB picture: rows top to bottom, 3 bytes a pixel.
struct RgbPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;
};

// Any PNG libpng reads (every colour type and depth, interlaced or not), turned into 8-bit
// RGB with the alpha channel dropped. Pictures larger than a test needs are refused. On
// failure returns false and says why in error.
bool DecodePngRgb(std::span<const uint8_t> data, RgbPicture& out, std::string& error);

// The files of WriteScreenshot back in 5-5-5 (PNG as above; BMP with 16, 24 or 32 bits).
bool DecodeScreenshotPNG(std::span<const uint8_t> data, ZGScreenshot& out, std::string& error);
bool DecodeScreenshotBMP(std::span<const uint8_t> data, ZGScreenshot& out, std::string& error);
// Reads a PNG or BMP file, telling them apart by their signature.
bool ReadScreenshot(const std::string& path, ZGScreenshot& out, std::string& error);
