/*
 * Precomputes the look of a glass ball for each colour variant and size, treating every pixel as a
 * point on a lit half-sphere. The surface height at that point drives the refraction offset, the
 * brightness and, through the brightness, the coverage.
 */
#include "gameplay/CVBallImages.h"

#include <algorithm>
#include <cmath>

#include "gameplay/CVPlayObject.h"

void BuildBallImages(CVBallImages& images) {
  for (int size = 0; size < 3; ++size) {
    const int n = kBallDiameters[size];
    const float f = static_cast<float>(n) / 2.0f;
    for (int variant = 0; variant < 4; ++variant) {
      std::vector<CVBallPixel>& table =
          images.tables[static_cast<size_t>(variant)][static_cast<size_t>(size)];
      table.assign(static_cast<size_t>(n) * static_cast<size_t>(n), CVBallPixel{});
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
          const float gx = static_cast<float>(j) + 0.5f - f;
          const float gy = static_cast<float>(i) + 0.5f - f;
          // Distance from the centre in radii: 0 in the middle, 1 on the rim.
          const float m = std::sqrt(gx * gx + gy * gy) / std::max(1.0f, f);
          // Outside the ball's circle (the corners of its square) there is no surface.
          const float o = m <= 1.0f ? std::sqrt(1.0f - m * m) : 0.0f;
          CVBallPixel& p = table[static_cast<size_t>(i * n + j)];
          // The offset vanishes at the centre and at the rim and peaks near n pixels at about 0.7
          // of the radius.
          p.dx = static_cast<int32_t>(gx / f * o * static_cast<float>(n) * 2.0f);
          p.dy = static_cast<int32_t>(o * gy / f * static_cast<float>(n) * 2.0f);
          // Light falls from the upper left, so negative gx and gy brighten the pixel.
          const float l = o * 0.71f - (gy / f * 0.5041f + gx / f * 0.5041f);
          // At the centre l is 0.71, giving 173; facing the light the sum slightly exceeds 255,
          // hence the clamp.
          const int32_t v = std::clamp(static_cast<int32_t>(l * l * l * 128.0f + 128.0f), 0, 255);
          switch (variant) {
            case CVBallImages::kNormal:
              p.r = p.g = p.b = static_cast<uint8_t>(v);
              break;
            case CVBallImages::kFire:
              p.r = static_cast<uint8_t>(v);
              p.g = static_cast<uint8_t>(3 * v / 4);
              p.b = 0;
              break;
            case CVBallImages::kBlitz:
              p.r = 0;
              p.g = p.b = static_cast<uint8_t>(v);
              break;
            default:
              p.r = p.g = static_cast<uint8_t>(v / 2);
              p.b = static_cast<uint8_t>(v);
              break;
          }
          // Brighter pixels cover less: 173 gives 114, 255 gives 73.
          p.coverage = m <= 1.0f ? 200 - v / 2 : 0;
        }
      }
    }
  }
}
