#pragma once
#include <array>
#include <cstdint>
#include <vector>

// The shaded glass-ball tables: for each colour variant (normal, fire, blitz, ice) and each
// ball size, one entry per pixel of the ball's square with the refraction offset, the
// colour and the coverage (0 = transparent).
struct CVBallPixel {
  int32_t dx = 0, dy = 0;
  uint8_t r = 0, g = 0, b = 0;
  int32_t coverage = 0;
};

struct CVBallImages {
  static constexpr int kNormal = 0, kFire = 1, kBlitz = 2, kIce = 3;
  // [variant][size] -> diameter x diameter entries, row by row.
  std::array<std::array<std::vector<CVBallPixel>, 3>, 4> tables;
};

// Computes all twelve tables.
void BuildBallImages(CVBallImages& images);
