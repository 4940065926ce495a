#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "gameplay/CVPlayObject.h"

// The shaded glass-ball tables: for each colour variant (normal, fire, blitz, ice) and each
// ball size, one entry per pixel of the ball's square and of the soft dark rim around it.
// A drawn pixel is (own × keep + refracted sample × glass) / 256 + paint, where own is what
// the screen held there and the sample is read (dx, dy) away, or from the flame texture
// while fire or ice is on. The ball itself is bright paint with a highlight; a little of
// the bent picture behind still shows through it.
struct CVBallPixel {
  int32_t dx = 0, dy = 0;
  uint8_t r = 0, g = 0, b = 0;  // the paint, already weighted by its share
  int32_t glass = 0;            // share of the refracted sample, 0 to 256
  int32_t keep = 256;           // share of the pixel's own picture, 0 to 256

  bool IsClear() const { return keep == 256 && glass == 0 && r == 0 && g == 0 && b == 0; }
};

// The rim lies outside the ball's diameter, this many pixels on each side.
constexpr int32_t kBallRim = 2;

// The side of the square a ball of this size (0 to 2) draws into.
constexpr int32_t BallImageSide(int32_t size) {
  return kBallDiameters[size] + 2 * kBallRim;
}

struct CVBallImages {
  static constexpr int kNormal = 0, kFire = 1, kBlitz = 2, kIce = 3;
  // [variant][size] -> side x side entries, row by row (side = BallImageSide(size)).
  std::array<std::array<std::vector<CVBallPixel>, 3>, 4> tables;
};

// Computes all twelve tables.
void BuildBallImages(CVBallImages& images);
