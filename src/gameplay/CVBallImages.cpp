#include "gameplay/CVBallImages.h"

#include <algorithm>
#include <cmath>

namespace {

struct Tone {
  float r, g, b;
};

// Each kind's colours: the bright body, the deeper tone it takes toward its edge, and how
// much of the sampled picture shows through the body (the bent backdrop; for fire and ice,
// their swirling flames). The bodies are pale enough to stay bright on every backdrop; the
// edges tell the kinds apart.
struct Palette {
  Tone body, edge;
  float glass;
};

constexpr Palette kPalettes[4] = {
    {{255, 255, 255}, {150, 168, 200}, 0.08f},  // normal: silver
    {{255, 250, 200}, {255, 128, 24}, 0.2f},    // fire: white-hot yellow to orange
    {{220, 255, 255}, {0, 196, 230}, 0.08f},    // blitz: pale cyan
    {{236, 246, 255}, {96, 156, 255}, 0.2f},    // ice: frost to blue
};

// How dark the rim makes what lies under it, at its darkest.
constexpr float kRimShade = 0.6f;

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

float SmoothStep(float a, float b, float v) {
  const float t = Clamp01((v - a) / (b - a));
  return t * t * (3.0f - 2.0f * t);
}

uint8_t Channel(float v) {
  return static_cast<uint8_t>(std::clamp(std::lround(v), 0l, 255l));
}

CVBallPixel Shade(const Palette& palette, float gx, float gy, float f, int32_t n) {
  CVBallPixel p;
  const float d = std::sqrt(gx * gx + gy * gy);
  // The share of the pixel the disc covers, and the rim's darkening, both smoothed over a
  // pixel or so so that the edge reads round.
  const float cover = Clamp01(f + 0.5f - d);
  const float rim = kRimShade * Clamp01((f + 2.0f - d) / 1.5f);
  if (cover <= 0.0f && rim <= 0.0f) return p;
  const float m = std::min(1.0f, d / std::max(1.0f, f));
  const float o = std::sqrt(1.0f - m * m);
  if (d <= f) {
    // The refraction of a glass ball: the picture behind, bent outward from the centre.
    p.dx = static_cast<int32_t>(gx / f * o * static_cast<float>(n) * 2.0f);
    p.dy = static_cast<int32_t>(o * gy / f * static_cast<float>(n) * 2.0f);
  }
  // Lit from the upper left: a gentle shading, the kind's colour deepening toward the edge,
  // and a white highlight.
  const float light = Clamp01(o * 0.71f - (gy / f * 0.5041f + gx / f * 0.5041f));
  const float shade = 0.93f + 0.07f * light;
  const float edge = 0.9f * SmoothStep(0.7f, 1.0f, m);
  const float hx = gx / f + 0.32f, hy = gy / f + 0.32f;
  const float spot = std::max(0.34f, 1.0f / f);
  const float highlight = Clamp01(1.0f - std::sqrt(hx * hx + hy * hy) / spot);
  const float h = highlight * highlight * (3.0f - 2.0f * highlight);
  auto tone = [&](float body, float deep) {
    const float c = (body + (deep - body) * edge) * shade;
    return c + (255.0f - c) * h;
  };
  const float glass = palette.glass * (1.0f - h);
  const float paint = cover * (1.0f - glass);
  p.r = Channel(tone(palette.body.r, palette.edge.r) * paint);
  p.g = Channel(tone(palette.body.g, palette.edge.g) * paint);
  p.b = Channel(tone(palette.body.b, palette.edge.b) * paint);
  p.glass = static_cast<int32_t>(std::lround(cover * glass * 256.0f));
  p.keep = static_cast<int32_t>(std::lround((1.0f - cover) * (1.0f - rim) * 256.0f));
  return p;
}

}  // namespace

void BuildBallImages(CVBallImages& images) {
  for (int32_t size = 0; size < 3; ++size) {
    const int32_t n = kBallDiameters[size];
    const int32_t side = BallImageSide(size);
    const float f = static_cast<float>(n) / 2.0f;
    const float centre = static_cast<float>(side) / 2.0f;
    for (int variant = 0; variant < 4; ++variant) {
      std::vector<CVBallPixel>& table =
          images.tables[static_cast<size_t>(variant)][static_cast<size_t>(size)];
      table.assign(static_cast<size_t>(side) * static_cast<size_t>(side), CVBallPixel{});
      for (int32_t i = 0; i < side; ++i) {
        for (int32_t j = 0; j < side; ++j) {
          const float gx = static_cast<float>(j) + 0.5f - centre;
          const float gy = static_cast<float>(i) + 0.5f - centre;
          table[static_cast<size_t>(i * side + j)] = Shade(kPalettes[variant], gx, gy, f, n);
        }
      }
    }
  }
}
