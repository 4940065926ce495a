#pragma once
#include <cstdint>

// The program-wide MT19937 generator (1998 seeding, multiplier 69069). Main thread only.
class ZGRandom {
 public:
  void Seed(uint32_t seed);
  uint32_t Next();
  bool IsSeeded() const { return index_ != 625; }

 private:
  void Regenerate();
  uint32_t state_[624] = {};
  uint32_t index_ = 625;
};

// The shared generator behind the free functions below.
ZGRandom& SharedRandom();

void SeedRandom(uint32_t seed);
// A draw modulo n; n = 0 gives 0 rather than a division by zero.
uint32_t RandomInt(uint32_t n);
// A float in -x .. x, computed in single precision.
float RandomFloat(float x);
