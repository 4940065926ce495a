#pragma once
#include <cstdint>

// An MT19937 generator (1998 seeding, multiplier 69069). Each owner keeps its own: the game
// one for the menus and the settings, each play engine the one it is given.
class ZGRandom {
 public:
  // The seed of a generator used before it was seeded.
  static constexpr uint32_t kDefaultSeed = 4357;
  void Seed(uint32_t seed);
  uint32_t Next();
  bool IsSeeded() const { return index_ != 625; }
  // A draw modulo n; n = 0 gives 0 rather than a division by zero.
  uint32_t Int(uint32_t n);
  // A float in -x .. x, computed in single precision.
  float Float(float x);

 private:
  void Regenerate();
  uint32_t state_[624] = {};
  uint32_t index_ = 625;
};
