// Windows bitmap decoding from arbitrary bytes, with every load flag.
#include <cstddef>
#include <cstdint>

#include "gfx/ZGBmpDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint32_t flags = size > 0 ? (data[size - 1] & 0x1E) : 0;
  ZGBitmap bitmap;
  if (LoadBMPBytes(bitmap, data, size, flags) == 1) {
    // A decoded bitmap must be as large as it claims.
    const size_t needed =
        static_cast<size_t>(bitmap.width) * bitmap.height * bitmap.BytesPerPixel();
    if (bitmap.pixels.size() < needed || bitmap.rows.size() != static_cast<size_t>(bitmap.height))
      __builtin_trap();
  }
  return 0;
}
