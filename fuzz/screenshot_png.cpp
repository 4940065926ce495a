// The PNG reader the tests use (libpng, the library of the game's encoder) on arbitrary
// bytes; whatever it accepts must survive a round trip through the game's encoder.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "gfx/PngEncoder.h"
#include "support/ScreenshotReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RgbPicture picture;
  std::string error;
  if (!DecodePngRgb(std::span<const uint8_t>(data, size), picture, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (picture.rgb.size() != size_t(picture.width) * size_t(picture.height) * 3) __builtin_trap();
  std::vector<uint8_t> png;
  if (!EncodePngRgb(picture.width, picture.height, picture.rgb, png)) __builtin_trap();
  RgbPicture back;
  if (!DecodePngRgb(png, back, error) || back.width != picture.width ||
      back.height != picture.height || back.rgb != picture.rgb)
    __builtin_trap();
  return 0;
}
