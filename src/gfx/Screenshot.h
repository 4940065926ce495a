#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/ZGScreen.h"

// A picture of the frame buffer in its own 5-5-5 pixels, as written to and read back from
// screenshot files.
struct ZGScreenshot {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint16_t> pixels;  // rows top to bottom, 5-5-5

  uint16_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Copies a 16-bit frame (a lock info of the screen or of an image) into a screenshot.
bool CaptureScreenshot(const ZGLockInfo& frame, ZGScreenshot& out);

// PNG: 8-bit RGB, each 5-bit channel widened to 8 bits by repeating its top bits, so reading
// it back gives the same 5-5-5 pixels; compressed (see PngEncoder.h). Empty when the picture
// cannot be encoded.
std::vector<uint8_t> EncodeScreenshotPNG(const ZGScreenshot& shot);
// BMP: 16 bits a pixel in 5-5-5, rows bottom up.
std::vector<uint8_t> EncodeScreenshotBMP(const ZGScreenshot& shot);

// Writes a frame to a file; the format follows the extension (".png", else ".bmp"). The file
// is written to a temporary name and renamed over the target.
bool WriteScreenshot(const std::string& path, const ZGLockInfo& frame);
bool WriteScreenshotFile(const std::string& path, const ZGScreenshot& shot);
