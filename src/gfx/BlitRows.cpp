#include "gfx/BlitRows.h"

namespace blitrows {

// Plain cached stores on purpose: the frame buffer is small enough to stay in the cache, and
// the drawing that follows a clear reads it back at once (streaming stores measured 2.4 times
// slower for a whole-screen clear).
void Fill(uint16_t* d, int64_t n, uint16_t c) {
  int64_t i = 0;
  while (i < n && (reinterpret_cast<uintptr_t>(d + i) & 15) != 0) d[i++] = c;
  const simd::U16x8 cv = simd::U16x8{} + c;
  for (; i + 32 <= n; i += 32) {
    auto* p = reinterpret_cast<simd::U16x8*>(d + i);
    p[0] = cv;
    p[1] = cv;
    p[2] = cv;
    p[3] = cv;
  }
  for (; i + 8 <= n; i += 8) *reinterpret_cast<simd::U16x8*>(d + i) = cv;
  for (; i < n; ++i) d[i] = c;
}

}  // namespace blitrows
