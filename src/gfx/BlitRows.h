#pragma once
#include <cstdint>
#include <cstring>

#include "gfx/Pixel555.h"

// Row kernels of the drawing operations: n destination pixels d, n source pixels s. The hot
// ones work on eight pixels at a time with the compiler's portable vector types (SSE2 or
// NEON underneath) and give exactly the results of the per-channel formulas in Pixel555.h.
namespace blitrows {

namespace simd {
typedef uint16_t U16x8 __attribute__((vector_size(16)));
typedef uint16_t U16x8Unaligned __attribute__((vector_size(16), aligned(2), may_alias));
inline U16x8 Load(const uint16_t* p) {
  return *reinterpret_cast<const U16x8Unaligned*>(p);
}
inline void Store(uint16_t* p, U16x8 v) {
  *reinterpret_cast<U16x8Unaligned*>(p) = v;
}
// All ones in the lanes where v is not 0.
inline U16x8 NonZero(U16x8 v) {
  return reinterpret_cast<U16x8>(v != 0);
}
inline U16x8 Select(U16x8 mask, U16x8 a, U16x8 b) {
  return (a & mask) | (b & ~mask);
}
}  // namespace simd

inline void Copy(uint16_t* d, const uint16_t* s, int32_t n) {
  std::memmove(d, s, size_t(n) * sizeof(uint16_t));
}

inline void CopyKeyed(uint16_t* d, const uint16_t* s, int32_t n) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const simd::U16x8 sv = simd::Load(s + i);
    simd::Store(d + i, simd::Select(simd::NonZero(sv), sv, simd::Load(d + i)));
  }
  for (; i < n; ++i) d[i] = s[i] ? s[i] : d[i];
}

// d + ((s - d) * a >> 8) per channel, computed as (d * (256 - a) + s * a) >> 8 on the
// channel values, which is the same number and stays inside 16 bits.
inline simd::U16x8 BlendVector(simd::U16x8 sv, simd::U16x8 dv, uint16_t a) {
  const uint16_t ia = uint16_t(256 - a);
  const simd::U16x8 r = ((((dv >> 10) & 31) * ia) + (((sv >> 10) & 31) * a)) >> 8;
  const simd::U16x8 g = ((((dv >> 5) & 31) * ia) + (((sv >> 5) & 31) * a)) >> 8;
  const simd::U16x8 b = (((dv & 31) * ia) + ((sv & 31) * a)) >> 8;
  return (r << 10) | (g << 5) | b;
}

inline void Blend(uint16_t* d, const uint16_t* s, int32_t n, int32_t a, bool keyed) {
  int32_t i = 0;
  const uint16_t a16 = uint16_t(a);
  if (keyed) {
    for (; i + 8 <= n; i += 8) {
      const simd::U16x8 sv = simd::Load(s + i), dv = simd::Load(d + i);
      simd::Store(d + i, simd::Select(simd::NonZero(sv), BlendVector(sv, dv, a16), dv));
    }
  } else {
    for (; i + 8 <= n; i += 8)
      simd::Store(d + i, BlendVector(simd::Load(s + i), simd::Load(d + i), a16));
  }
  for (; i < n; ++i)
    if (!keyed || s[i]) d[i] = pixel555::Blend(s[i], d[i], a);
}

inline void AddSaturate(uint16_t* d, const uint16_t* s, int32_t n) {
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const simd::U16x8 sv = simd::Load(s + i), dv = simd::Load(d + i);
    simd::U16x8 r = ((sv >> 10) & 31) + ((dv >> 10) & 31);
    simd::U16x8 g = ((sv >> 5) & 31) + ((dv >> 5) & 31);
    simd::U16x8 b = (sv & 31) + (dv & 31);
    r = r > 31 ? 31 : r;
    g = g > 31 ? 31 : g;
    b = b > 31 ? 31 : b;
    simd::Store(d + i, simd::Select(simd::NonZero(sv), (r << 10) | (g << 5) | b, dv));
  }
  for (; i < n; ++i)
    if (s[i]) d[i] = pixel555::AddSaturate(s[i], d[i]);
}

inline void Modulate(uint16_t* d, const uint16_t* s, int32_t n, const pixel555::Factors& k,
                     bool keyed) {
  for (int32_t i = 0; i < n; ++i)
    if (!keyed || s[i]) d[i] = pixel555::Modulate(s[i], k);
}

inline void AddWrap(uint16_t* d, const uint16_t* s, int32_t n, uint16_t p, bool keyed) {
  for (int32_t i = 0; i < n; ++i)
    if (!keyed || s[i]) d[i] = pixel555::AddWrap(s[i], p);
}

inline void Additive(uint16_t* d, const uint16_t* s, int32_t n, int32_t intensity) {
  for (int32_t i = 0; i < n; ++i)
    if (s[i]) d[i] = pixel555::Additive(s[i], d[i], intensity);
}

// Fills n pixels (a run may span several rows of an unpadded buffer).
void Fill(uint16_t* d, int64_t n, uint16_t c);

inline void BlendFill(uint16_t* d, int32_t n, uint16_t c, int32_t a) {
  int32_t i = 0;
  const simd::U16x8 cv = simd::U16x8{} + c;
  for (; i + 8 <= n; i += 8) simd::Store(d + i, BlendVector(cv, simd::Load(d + i), uint16_t(a)));
  for (; i < n; ++i) d[i] = pixel555::Blend(c, d[i], a);
}

inline void ModulateInPlace(uint16_t* d, int32_t n, const pixel555::Factors& k) {
  for (int32_t i = 0; i < n; ++i)
    if (d[i]) d[i] = pixel555::Modulate(d[i], k);
}

}  // namespace blitrows
