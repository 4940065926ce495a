/*
 * Widens a row eight pixels at a time, then finishes the last n % 8 with the one-pixel overload,
 * which uses the same formula.
 */
#include "gfx/ConvertRows.h"

namespace convertrows {

namespace {
typedef uint16_t U16x8 __attribute__((vector_size(16)));
// The lower alignment lets a row start at any pixel.
typedef uint16_t U16x8Unaligned __attribute__((vector_size(16), aligned(2), may_alias));
typedef uint32_t U32x8 __attribute__((vector_size(32)));
typedef uint32_t U32x8Unaligned __attribute__((vector_size(32), aligned(4), may_alias));
}  // namespace

void Rgb555ToXrgb8888(uint32_t* out, const uint16_t* in, int32_t n) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const U16x8 p = *reinterpret_cast<const U16x8Unaligned*>(in + i);
    const U16x8 r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    // The 8-bit result still fits a 16-bit lane, so widening waits until here: 16 becomes 128 | 4
    // = 132.
    const U32x8 r8 = __builtin_convertvector((r << 3) | (r >> 2), U32x8);
    const U32x8 g8 = __builtin_convertvector((g << 3) | (g >> 2), U32x8);
    const U32x8 b8 = __builtin_convertvector((b << 3) | (b >> 2), U32x8);
    *reinterpret_cast<U32x8Unaligned*>(out + i) = 0xFF000000u | (r8 << 16) | (g8 << 8) | b8;
  }
  for (; i < n; ++i) out[i] = Rgb555ToXrgb8888(in[i]);
}

}  // namespace convertrows
