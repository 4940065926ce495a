#pragma once
#include <algorithm>
#include <cstdint>

#include "gfx/ZGPixelFormat.h"
#include "util/ZGGeometry.h"

// Per-channel arithmetic on 5-5-5 pixels. Each channel is worked on in place inside its mask
// and masked again afterwards, so no result spills into a neighbouring channel.
namespace pixel555 {

constexpr int32_t kMasks[3] = {kRedMask555, kGreenMask555, kBlueMask555};

// d + ((s - d) * a >> 8) per channel; a in 0..256.
inline uint16_t Blend(uint32_t s, uint32_t d, int32_t a) {
  uint32_t out = 0;
  for (int32_t m : kMasks) {
    int32_t sc = int32_t(s) & m, dc = int32_t(d) & m;
    out |= uint32_t(dc + (((sc - dc) * a) >> 8)) & uint32_t(m);
  }
  return uint16_t(out);
}

// min(mask, s + d) per channel.
inline uint16_t AddSaturate(uint32_t s, uint32_t d) {
  uint32_t out = 0;
  for (int32_t m : kMasks)
    out |= uint32_t(std::min<int32_t>(m, (int32_t(s) & m) + (int32_t(d) & m)));
  return uint16_t(out);
}

// The factor a colour channel gives a modulation: channel x alpha / 255.
struct Factors {
  int32_t f[3];  // red, green, blue
};
inline Factors ModulationFactors(ZGColor c) {
  return {{c.r * c.a / 255, c.g * c.a / 255, c.b * c.a / 255}};
}

// (s * f + mask / 2) >> 8 per channel.
inline uint16_t Modulate(uint32_t s, const Factors& k) {
  uint32_t out = 0;
  for (int i = 0; i < 3; ++i) {
    int32_t m = kMasks[i];
    out |= uint32_t((((int32_t(s) & m) * k.f[i]) + m / 2) >> 8) & uint32_t(m);
  }
  return uint16_t(out);
}

// (s + p) per channel, wrapping inside the channel.
inline uint16_t AddWrap(uint32_t s, uint32_t p) {
  uint32_t out = 0;
  for (int32_t m : kMasks) out |= ((s & uint32_t(m)) + (p & uint32_t(m))) & uint32_t(m);
  return uint16_t(out);
}

// t = (s * i + mask / 2) >> 8, then min(mask, d + t) per channel; i in 0..256.
inline uint16_t Additive(uint32_t s, uint32_t d, int32_t i) {
  uint32_t out = 0;
  for (int32_t m : kMasks) {
    int32_t t = ((((int32_t(s) & m) * i) + m / 2) >> 8) & m;
    out |= uint32_t(std::min<int32_t>(m, (int32_t(d) & m) + t));
  }
  return uint16_t(out);
}

// The colour as a pixel with each channel scaled by its alpha first.
inline uint16_t AlphaScaledPixel(ZGColor c) {
  ZGColor k{uint8_t(c.b * c.a / 255), uint8_t(c.g * c.a / 255), uint8_t(c.r * c.a / 255), 255};
  return ColorTo555(k);
}

inline int32_t ClampAlpha(int32_t a) {
  return std::clamp<int32_t>(a, 0, 256);
}

}  // namespace pixel555
