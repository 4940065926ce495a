#pragma once
#include <cstdint>
#include <cstring>

#include "gfx/Pixel555.h"

// Row kernels of the drawing operations: n destination pixels d, n source pixels s.
namespace blitrows {

inline void Copy(uint16_t* d, const uint16_t* s, int32_t n) {
  std::memmove(d, s, size_t(n) * sizeof(uint16_t));
}

inline void CopyKeyed(uint16_t* d, const uint16_t* s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) d[i] = s[i] ? s[i] : d[i];
}

inline void Blend(uint16_t* d, const uint16_t* s, int32_t n, int32_t a, bool keyed) {
  for (int32_t i = 0; i < n; ++i)
    if (!keyed || s[i]) d[i] = pixel555::Blend(s[i], d[i], a);
}

inline void AddSaturate(uint16_t* d, const uint16_t* s, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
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

inline void Fill(uint16_t* d, int32_t n, uint16_t c) {
  for (int32_t i = 0; i < n; ++i) d[i] = c;
}

inline void BlendFill(uint16_t* d, int32_t n, uint16_t c, int32_t a) {
  for (int32_t i = 0; i < n; ++i) d[i] = pixel555::Blend(c, d[i], a);
}

inline void ModulateInPlace(uint16_t* d, int32_t n, const pixel555::Factors& k) {
  for (int32_t i = 0; i < n; ++i)
    if (d[i]) d[i] = pixel555::Modulate(d[i], k);
}

}  // namespace blitrows
