#pragma once
#include <cmath>
#include <cstdint>

// Deterministic lattice noise for textures: the same inputs give the same values on every
// machine, so generated files never change between runs.
inline uint32_t HashU32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

inline float Hash2(int x, int y, uint32_t seed) {
  uint32_t h =
      HashU32(static_cast<uint32_t>(x) * 0x9E3779B1U ^ HashU32(static_cast<uint32_t>(y) + seed));
  return (h & 0xFFFFFF) / 16777216.0f;
}

// Smooth value noise in 0..1; `period` > 0 makes it tile every `period` lattice cells.
inline float ValueNoise(float x, float y, uint32_t seed, int period = 0) {
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float fx = x - xi, fy = y - yi;
  auto wrap = [period](int v) { return period > 0 ? ((v % period) + period) % period : v; };
  float a = Hash2(wrap(xi), wrap(yi), seed), b = Hash2(wrap(xi + 1), wrap(yi), seed);
  float c = Hash2(wrap(xi), wrap(yi + 1), seed), d = Hash2(wrap(xi + 1), wrap(yi + 1), seed);
  float u = fx * fx * (3 - 2 * fx), v = fy * fy * (3 - 2 * fy);
  return (a + (b - a) * u) * (1 - v) + (c + (d - c) * u) * v;
}

// Fractal sum of `octaves` layers of value noise, normalised to 0..1.
inline float Fbm(float x, float y, uint32_t seed, int octaves, int period = 0) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += ValueNoise(x, y, seed + i * 131, period) * amp;
    norm += amp;
    x *= 2, y *= 2, amp *= 0.5f;
    if (period > 0) period *= 2;
  }
  return sum / norm;
}
