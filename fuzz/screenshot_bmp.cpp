// Screenshot BMP reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "support/ScreenshotReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZGScreenshot shot;
  std::string error;
  if (DecodeScreenshotBMP(std::span<const uint8_t>(data, size), shot, error)) {
    // Accepted pixels must number exactly width times height; both sides widen to size_t first, so
    // the product is not computed in int.
    if (shot.pixels.size() != size_t(shot.width) * size_t(shot.height)) __builtin_trap();
  }
  return 0;
}
