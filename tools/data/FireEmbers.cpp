#include "FireEmbers.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"

PalettePicture MakeFireEmbers(int width, int height) {
  PalettePicture p;
  p.width = width;
  p.height = height;
  p.indices.assign(static_cast<size_t>(width) * height, 0);
  for (int i = 0; i < 256; ++i) p.palette[i] = Rgba{uint8_t(i), uint8_t(i), uint8_t(i), 255};
  for (int x = 0; x < width; ++x) {
    // Tongues of uneven strength: a slow swell with quicker flickers on it, weaker towards
    // the two ends so the fire thins out at the sides. The fire's heat rises from them and
    // cools as it climbs, so the hotter a tongue, the higher its flame.
    const float swell = ValueNoise(x / 40.0f, 0.5f, 0x3E1u);
    const float flicker = ValueNoise(x / 11.0f, 3.5f, 0x3E2u);
    const float end = std::clamp(std::min(x, width - 1 - x) / 60.0f, 0.0f, 1.0f);
    const float strength = std::clamp(swell * swell * 1.3f + 0.35f * flicker, 0.0f, 1.0f) * end;
    const float tongue = 3.0f + 16.0f * strength;
    for (int row = 0; row < height; ++row) {
      const float up = static_cast<float>(height - 3 - row);  // the bottom rows glow most
      if (up < 0.0f || up > tongue) continue;
      const float base = 40.0f + 215.0f * strength;
      const float heat = base * (1.0f - 0.35f * up / tongue);
      const float grain = 0.85f + 0.15f * Hash2(x, row, 0x3E3u);
      p.indices[static_cast<size_t>(row) * width + x] =
          static_cast<uint8_t>(std::clamp(heat * grain, 0.0f, 255.0f));
    }
  }
  return p;
}
