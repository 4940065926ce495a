/*
 * Produces random words in blocks of 624: Next scrambles one state word per call and renews the
 * block once index_ reaches 624, while 625 marks a generator not yet seeded.
 */
#include "util/Random.h"

void ZGRandom::Seed(uint32_t seed) {
  state_[0] = seed;
  for (int i = 1; i < 624; ++i) state_[i] = state_[i - 1] * 69069u;
  index_ = 624;
}

void ZGRandom::Regenerate() {
  constexpr uint32_t kUpper = 0x80000000u;
  constexpr uint32_t kLower = 0x7FFFFFFFu;
  for (int i = 0; i < 624; ++i) {
    // Words renewed earlier in this pass feed later ones, so the loop must run upward.
    const uint32_t next = state_[(i + 1) % 624];
    const uint32_t y = (state_[i] & kUpper) | (next & kLower);
    uint32_t v = state_[(i + 397) % 624] ^ (y >> 1);
    if (next & 1u) v ^= 0x9908B0DFu;
    state_[i] = v;
  }
  index_ = 0;
}

uint32_t ZGRandom::Next() {
  if (index_ >= 624) {
    if (index_ == 625) Seed(kDefaultSeed);
    Regenerate();
  }
  uint32_t y = state_[index_++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

uint32_t ZGRandom::Int(uint32_t n) {
  const uint32_t draw = Next();
  return n == 0 ? 0 : draw % n;
}

float ZGRandom::Float(float x) {
  // The highest draws round up to 4294967296 as a float, so unit can be 1.0 and the result x
  // itself; a draw of 0 gives -x.
  const float unit = static_cast<float>(Next()) * (1.0f / 4294967296.0f);
  return (unit - 0.5f) * 2.0f * x;
}
