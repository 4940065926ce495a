#include "gfx/ConvertRows.h"

namespace convertrows {

void Rgb555ToXrgb8888(uint32_t* out, const uint16_t* in, int32_t n) {
  for (int32_t i = 0; i < n; ++i) out[i] = Rgb555ToXrgb8888(in[i]);
}

}  // namespace convertrows
