#pragma once
#include <cstdint>

// Widening of 5-5-5 pixels for presenting and screenshots. Each 5-bit channel becomes 8 bits
// by repeating its top bits below it, so 0 stays 0 and 31 becomes 255.
namespace convertrows {

constexpr uint32_t Widen5(uint32_t c) {
  return (c << 3) | (c >> 2);
}

constexpr uint32_t Rgb555ToXrgb8888(uint16_t p) {
  return 0xFF000000u | (Widen5((p >> 10) & 31u) << 16) | (Widen5((p >> 5) & 31u) << 8) |
         Widen5(p & 31u);
}

void Rgb555ToXrgb8888(uint32_t* out, const uint16_t* in, int32_t n);

}  // namespace convertrows
