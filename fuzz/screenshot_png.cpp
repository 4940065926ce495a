// Screenshot PNG reader (and the zlib inflater under it) on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "gfx/Inflate.h"
#include "gfx/Screenshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  ZGScreenshot shot;
  std::string error;
  if (DecodeScreenshotPNG(bytes, shot, error)) {
    if (shot.pixels.size() != size_t(shot.width) * size_t(shot.height)) __builtin_trap();
  }
  std::vector<uint8_t> out;
  ZlibInflate(bytes, 1 << 20, out, error);
  if (out.size() > (1 << 20)) __builtin_trap();
  return 0;
}
