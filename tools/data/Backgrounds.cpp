/*
 * Paints ten 640 by 480 palette pictures from formulas. Each painter hands Field a colour ramp and
 * a function that turns a pixel position into a brightness, where 0 is the first colour and 1 the
 * last. Field darkens the corners, dithers and stores the result as a palette index, so a painter
 * never touches pixels itself. MakeBackgroundList runs the painters and names their pictures.
 */
#include "Backgrounds.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Noise.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr float kPi = 3.14159265f;

// A palette of 256 entries through the given colour stops (evenly spaced).
std::array<Rgba, 256> Ramp(std::initializer_list<uint32_t> stops) {
  // Needs at least two stops, because size() - 2 below would wrap around with fewer.
  std::vector<Rgba> s;
  for (uint32_t c : stops) s.push_back(FromHex(c));
  std::array<Rgba, 256> pal{};
  for (int i = 0; i < 256; ++i) {
    float t = i / 255.0f * (s.size() - 1);
    // With six stops, entry 128 gives t = 2.51 and blends stops 2 and 3 about half and half. Entry
    // 255 gives t = 5; the limit holds k at 4, so the blend reaches the last stop without reading
    // past it.
    size_t k = std::min(static_cast<size_t>(t), s.size() - 2);
    pal[i] = Mix(s[k], s[k + 1], t - k);
    pal[i].a = 0;  // the palette's fourth byte
  }
  return pal;
}

PalettePicture Field(std::array<Rgba, 256> palette, const std::function<float(float, float)>& f) {
  PalettePicture p;
  p.width = kW, p.height = kH, p.palette = palette;
  p.indices.resize(static_cast<size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      float v = f(static_cast<float>(x), static_cast<float>(y));
      // Vignette: darker towards the corners, keeps the eye on the board.
      float dx = (x - kW / 2.0f) / kW, dy = (y - kH / 2.0f) / kH;
      // The factor is 1 in the centre, 0.775 at the middle of an edge and 0.55 in a corner.
      v *= 1.0f - 0.9f * (dx * dx + dy * dy);
      // Ordered dither hides banding between neighbouring palette steps.
      v += ((x & 1) * 2 + (y & 1) * 3) % 4 / 4.0f / 255.0f - 0.5f / 255.0f;
      // The dither shifts the value by -0.5 to +0.25 of a palette step. The clamp comes before the
      // cast because converting a float outside the range of uint8_t is undefined.
      p.indices[static_cast<size_t>(y) * kW + x] =
          static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  return p;
}

// Splits the picture into 6-pixel cells and lets the hash decide which hold a star. The same hash
// sets its brightness, from 0 at 0.985 to full at 1; two further seeds place it within the cell.
float Stars(float x, float y, uint32_t seed) {
  int cx = static_cast<int>(x) / 6, cy = static_cast<int>(y) / 6;
  float h = Hash2(cx, cy, seed);
  if (h < 0.985f) return 0;
  float sx = cx * 6 + Hash2(cx, cy, seed + 1) * 6, sy = cy * 6 + Hash2(cx, cy, seed + 2) * 6;
  float d = std::hypot(x - sx, y - sy);
  return std::max(0.0f, 1.0f - d / 1.6f) * (h - 0.985f) / 0.015f;
}

PalettePicture Nebula() {
  return Field(Ramp({0x05030F, 0x1A0B3A, 0x4A1A6B, 0xA23D7E, 0xF0A868, 0xFFF4E0}),
               [](float x, float y) {
                 // One noise field shifts the sampling point of the next, which bends the clouds
                 // into swirls.
                 float w = Fbm(x / 180, y / 180, 3, 4);
                 float v = Fbm(x / 140 + w * 2.2f, y / 140 - w, 4, 5);
                 // max keeps the base of pow from going negative, which would give NaN. A noise
                 // value of 0.75 becomes about 0.42, and 0.25 or less becomes black.
                 v = std::pow(std::max(0.0f, v - 0.25f) * 1.5f, 1.8f) * 0.7f;
                 // Takes the brighter of the two, so a star does not add to the cloud behind it.
                 return std::max(v, Stars(x, y, 5) * 0.95f);
               });
}

PalettePicture Ocean() {
  return Field(Ramp({0x020816, 0x06244A, 0x0E4E73, 0x2A8C9E, 0x9EE6E0}), [](float x, float y) {
    float w = Fbm(x / 90, y / 90, 7, 3);
    float c = std::fabs(std::sin((x / 38 + w * 5) + std::sin(y / 51 + w * 3)));
    // The sixth power leaves thin bright lines where the sine crosses zero: c = 0 gives 1, c = 0.5
    // only 0.016.
    float caustic = std::pow(1.0f - c, 6.0f);
    // Falls from 0.55 at the top to about 0.2 at the bottom and dims the caustics as well.
    float depth = 0.55f - y / kH * 0.35f;
    return depth * 0.7f + caustic * 0.35f * depth + Fbm(x / 200, y / 60, 8, 3) * 0.12f;
  });
}

PalettePicture Circuit() {
  return Field(Ramp({0x020A06, 0x06281A, 0x0E4A2C, 0x2E8C4E, 0xC8F0A0}), [](float x, float y) {
    constexpr int kCell = 20;
    int cx = static_cast<int>(x) / kCell, cy = static_cast<int>(y) / kCell;
    float fx = std::fmod(x, kCell), fy = std::fmod(y, kCell);
    float base = 0.22f + Fbm(x / 150, y / 150, 9, 3) * 0.12f;
    float h = Hash2(cx, cy, 10);
    // The two ranges do not overlap, so a cell has a trace in one direction at most, and hashes
    // from 0.45 to 0.55 leave it without one.
    bool horiz = h<0.45f, vert = h> 0.55f;
    float trace = 0;
    if (horiz && std::fabs(fy - kCell / 2) < 1.5f) trace = 0.45f;
    if (vert && std::fabs(fx - kCell / 2) < 1.5f) trace = 0.45f;
    // Comes after the traces so that a pad covers the line beneath it.
    if (Hash2(cx, cy, 11) > 0.86f && std::hypot(fx - kCell / 2, fy - kCell / 2) < 3.5f)
      trace = 0.75f;
    // The integer division gives each block of 4 by 4 cells, 80 pixels wide, a common trace
    // brightness.
    return base + trace * (0.6f + 0.4f * Hash2(cx / 4, cy / 4, 12));
  });
}

PalettePicture Marble() {
  return Field(Ramp({0x0A0E1A, 0x1E2A44, 0x3E5274, 0x8496B8, 0xE4ECF6}), [](float x, float y) {
    float n = Fbm(x / 120, y / 120, 13, 5);
    float vein = std::fabs(std::sin((x + y * 0.6f) / 70 + n * 7));
    return 0.16f + n * 0.2f + std::pow(1.0f - vein, 10.0f) * 0.32f;
  });
}

PalettePicture Ember() {
  return Field(
      Ramp({0x050101, 0x2A0604, 0x6E1408, 0xC2400E, 0xFFB040, 0xFFF0B0}), [](float x, float y) {
        // Cracked crust: distance to the nearest cell border of a jittered grid.
        constexpr float kCell = 56;
        float gx = x / kCell, gy = y / kCell;
        int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
        // Holds the distances to the nearest and second nearest cell points, in cell widths; 9 is
        // a start value for the search to undercut.
        float d1 = 9, d2 = 9;
        for (int j = -1; j <= 1; ++j)
          for (int i = -1; i <= 1; ++i) {
            float px = ix + i + Hash2(ix + i, iy + j, 14), py = iy + j + Hash2(ix + i, iy + j, 15);
            float d = std::hypot(gx - px, gy - py);
            if (d < d1)
              d2 = d1, d1 = d;
            else if (d < d2)
              d2 = d;
          }
        // The two distances are equal on a border, so edge is 0 there and reaches 1 once they
        // differ by a sixth of a cell.
        float edge = std::clamp((d2 - d1) * 6.0f, 0.0f, 1.0f);
        float glow = std::pow(1.0f - edge, 3.0f) * (0.55f + Fbm(x / 60, y / 60, 16, 3) * 0.4f);
        return 0.1f + Fbm(x / 40, y / 40, 17, 3) * 0.1f + glow * 0.48f;
      });
}

PalettePicture Aurora() {
  return Field(Ramp({0x02040C, 0x061A2A, 0x0A4A4A, 0x1E9C70, 0x9CF0B0, 0xF0FFF0}),
               [](float x, float y) {
                 // The fixed second noise coordinate makes the wave depend on x alone, so each
                 // column shifts the band as a whole, by up to 40 pixels.
                 float wave = std::sin(x / 90 + Fbm(x / 200, 0.5f, 18, 3) * 6) * 40;
                 float band = std::exp(-std::pow((y - 150 - wave) / 70, 2.0f));
                 // x changes the noise far faster than y, which draws it out into vertical
                 // streaks.
                 float curtain = Fbm(x / 14, y / 160, 19, 3);
                 float v = band * (0.3f + curtain * 0.6f) + 0.08f + y / kH * 0.06f;
                 return std::max(v, Stars(x, y, 20) * 0.8f);
               });
}

PalettePicture HexPlate() {
  return Field(Ramp({0x06080E, 0x141C2C, 0x2A3A56, 0x56709A, 0xB0C4E0}), [](float x, float y) {
    constexpr float kSize = 26;
    float qx = x / (kSize * 1.732f), qy = y / (kSize * 1.5f);
    int row = static_cast<int>(std::floor(qy));
    float off = (row & 1) ? 0.5f : 0.0f;
    float cx = (std::floor(qx - off) + 0.5f + off) * kSize * 1.732f,
          cy = (row + 0.5f) * kSize * 1.5f;
    float best = 1e9f, bx = 0, by = 0;
    for (int j = -1; j <= 1; ++j)
      for (int i = -1; i <= 1; ++i) {
        // Odd rows sit half a hexagon to the side, so the offset is worked out for each row
        // searched.
        float ox = ((row + j) & 1) ? 0.5f : 0.0f;
        float hx = (std::floor(qx - ox) + i + 0.5f + ox) * kSize * 1.732f,
              hy = (row + j + 0.5f) * kSize * 1.5f;
        float d = std::hypot(x - hx, y - hy);
        if (d < best) best = d, bx = hx, by = hy;
      }
    (void)cx, (void)cy;
    float a = std::atan2(y - by, x - bx);
    // Distance from the centre to the hexagon's side in direction a. The fmod folds the angle into
    // -30 to 30 degrees around the nearest side: 22.5 pixels straight at a side, 26 at a corner.
    float hexR = kSize * 0.866f / std::cos(std::fmod(std::fabs(a) + kPi / 6, kPi / 3) - kPi / 6);
    float edge = hexR - best;
    float shade = 0.3f + 0.12f * std::sin(a - 2.3f) * std::min(1.0f, best / kSize);
    // Tested from the rim inwards: a dark groove 2 pixels wide, then a bevel lit by direction,
    // then the plate.
    if (edge < 2.0f) return 0.08f;
    if (edge < 4.0f) return 0.42f + 0.2f * std::sin(a - 2.3f);
    // Hashing the centre instead of the pixel gives a plate one tone throughout.
    return shade + Hash2(static_cast<int>(bx), static_cast<int>(by), 21) * 0.08f;
  });
}

PalettePicture Dunes() {
  return Field(Ramp({0x0C0604, 0x2E1A0E, 0x66401E, 0xB07A3E, 0xF0D09A}), [](float x, float y) {
    float n = Fbm(x / 160, y / 160, 22, 4);
    // The noise and the slow sine displace y before the fast sine, which bends the layers, about
    // 57 pixels apart, into dunes.
    float strata = std::sin((y + n * 90 + std::sin(x / 110) * 25) / 9);
    return 0.3f + n * 0.2f + strata * 0.06f;
  });
}

PalettePicture Plasma() {
  return Field(Ramp({0x04020E, 0x14104A, 0x3A1E8C, 0x7040D0, 0xC0A0FF}), [](float x, float y) {
    float v = std::sin(x / 47) + std::sin(y / 33) + std::sin((x + y) / 61) +
              std::sin(std::hypot(x - 320, y - 240) / 29);
    // Four sines add up to between -4 and 4, so this term stays within 0.24 of the base.
    return 0.28f + v * 0.06f + Fbm(x / 90, y / 90, 23, 3) * 0.1f;
  });
}

PalettePicture Carbon() {
  return Field(Ramp({0x040406, 0x101218, 0x242830, 0x4C5262, 0xA0A8B8}), [](float x, float y) {
    constexpr int kWeave = 12;
    int cx = static_cast<int>(x) / kWeave, cy = static_cast<int>(y) / kWeave;
    float fx = std::fmod(x, kWeave) / kWeave, fy = std::fmod(y, kWeave) / kWeave;
    // Cells alternate like a chessboard between threads running across and threads running down;
    // the sine below rounds each one, brightest along its middle.
    bool over = ((cx + cy) & 1) == 0;
    float s = over ? std::sin(fy * kPi) : std::sin(fx * kPi);
    float sheen = 0.5f + 0.5f * std::sin((x - y) / 140);
    return 0.22f + s * 0.2f * (0.6f + 0.4f * sheen);
  });
}

}  // namespace

ImageList MakeBackgroundList() {
  ImageList list;
  list.Add("nebula", Nebula());
  list.Add("ocean", Ocean());
  list.Add("circuit", Circuit());
  list.Add("marble", Marble());
  list.Add("ember", Ember());
  list.Add("aurora", Aurora());
  list.Add("hexplate", HexPlate());
  list.Add("dunes", Dunes());
  list.Add("plasma", Plasma());
  list.Add("carbon", Carbon());
  return list;
}
