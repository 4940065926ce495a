// IMST image-list decoding from arbitrary bytes, with every load flag.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/ZGImstDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The last byte doubles as flags while staying part of the image data; the mask keeps bits 1 to
  // 4, so 0xFF gives 0x1E.
  const uint32_t flags = size > 0 ? (data[size - 1] & 0x1E) : 0;
  int32_t count = 0;
  std::vector<ZGBitmap> bitmaps;
  if (LoadIMSTBytes(data, size, &count, &bitmaps, flags) == 1) {
    if (count <= 0 || static_cast<size_t>(count) != bitmaps.size()) __builtin_trap();
    for (const ZGBitmap& b : bitmaps) {
      // The cast comes first so the product is formed in size_t.
      const size_t needed = static_cast<size_t>(b.width) * b.height * b.BytesPerPixel();
      if (b.pixels.size() < needed) __builtin_trap();
    }
  }
  return 0;
}
