#include "gfx/PixelRow555.h"

// Red at bit 16, green at 8, blue at 0 (the usual X11 and Wayland surface). Each channel is
// widened in 16-bit lanes by a multiply the vector units do eight at a time: blue
// (b * 33) >> 2, green ((g << 5) * 66) with its low byte dropped, red the high half of
// (r << 10) * 528; each is (v << 3) | (v >> 2) exactly.
// Built twice, for AVX2 (sixteen lanes a step) and for every x86-64; the loader picks.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void ConvertRow555ToRgbLayout(const uint16_t* __restrict in, uint32_t* __restrict out, size_t count,
                           uint32_t alwaysSet) {
  const uint16_t high = static_cast<uint16_t>(alwaysSet >> 16);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t c = in[i];
    const uint16_t blue = static_cast<uint16_t>(((c & 0x1Fu) * 33u) >> 2);
    const uint16_t green = static_cast<uint16_t>(((c & 0x3E0u) * 66u) & 0xFF00u);
    const uint16_t red = static_cast<uint16_t>(((c & 0x7C00u) * 528u) >> 16);
    out[i] = uint32_t(uint16_t(green | blue)) | (uint32_t(uint16_t(red | high)) << 16);
  }
}

void ConvertRow555To8888(const uint16_t* __restrict in, uint32_t* __restrict out, size_t count,
                         const ZGPixelLayout8888& layout) {
  if (layout.redShift == 16 && layout.greenShift == 8 && layout.blueShift == 0 &&
      (layout.alwaysSet & 0x00FFFFFFu) == 0) {
    ConvertRow555ToRgbLayout(in, out, count, layout.alwaysSet);
    return;
  }
  const ZGPixelLayout8888 l = layout;  // a local copy: the stores cannot change it
  for (size_t i = 0; i < count; ++i) out[i] = Pixel555To8888(in[i], l);
}
