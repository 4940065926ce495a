/*
 * Implements the drawing operations on a straight-alpha pixel grid. The shapes and Draw end in
 * Blend, which clips to the canvas and mixes by alpha, while Blit goes through Set, which clips
 * and overwrites. Shapes measure from pixel centres, at x + 0.5 and y + 0.5, and turn the distance
 * to their edge into coverage. At does no bounds check, so code that calls it directly has to stay
 * inside.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace {
// Clamps before adding the half, so 255 becomes 255.5 and truncates to 255 instead of wrapping.
uint8_t Clamp8(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}
}  // namespace

Rgba Mix(Rgba a, Rgba b, float t) {
  return {Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t),
          Clamp8(a.b + (b.b - a.b) * t), Clamp8(a.a + (b.a - a.a) * t)};
}

Rgba Shade(Rgba c, float f) {
  return {Clamp8(c.r * f), Clamp8(c.g * f), Clamp8(c.b * f), c.a};
}

Rgba FromHex(uint32_t rgb, uint8_t a) {
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
          static_cast<uint8_t>(rgb), a};
}

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

void Canvas::Set(int x, int y, Rgba c) {
  if (Inside(x, y)) At(x, y) = c;
}

// Opaque white at coverage 0.5 over opaque black gives 128 with full alpha. Over a fully
// transparent pixel it stays white and gets alpha 128.
void Canvas::Blend(int x, int y, Rgba c, float coverage) {
  if (!Inside(x, y) || coverage <= 0.0f) return;
  Rgba& d = At(x, y);
  float sa = c.a / 255.0f * std::min(coverage, 1.0f);
  float da = d.a / 255.0f;
  float oa = sa + da * (1.0f - sa);
  // Both layers are fully transparent; the division by oa below would be by zero.
  if (oa <= 0.0f) {
    d = {0, 0, 0, 0};
    return;
  }
  auto ch = [&](uint8_t s, uint8_t dd) { return Clamp8((s * sa + dd * da * (1.0f - sa)) / oa); };
  d = {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), Clamp8(oa * 255.0f)};
}

void Canvas::Fill(Rgba c) {
  std::fill(pixels_.begin(), pixels_.end(), c);
}

// The loops are clipped first so that a large rectangle costs no more than its visible part. The
// colour is blended, so a translucent one tints what is there.
void Canvas::FillRect(int x, int y, int w, int h, Rgba c) {
  for (int j = std::max(0, y); j < std::min(height_, y + h); ++j)
    for (int i = std::max(0, x); i < std::min(width_, x + w); ++i) Blend(i, j, c);
}

void Canvas::Disc(float cx, float cy, float radius, Rgba c) {
  int x0 = static_cast<int>(std::floor(cx - radius - 1)), x1 = static_cast<int>(cx + radius + 1);
  int y0 = static_cast<int>(std::floor(cy - radius - 1)), y1 = static_cast<int>(cy + radius + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Coverage falls from 1 to 0 across one pixel centred on the edge: with radius 3, a pixel
      // centre at distance 2.5 is full, at 3 half covered and at 3.5 empty.
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      Blend(x, y, c, std::clamp(radius - d + 0.5f, 0.0f, 1.0f));
    }
}

void Canvas::Ring(float cx, float cy, float radius, float thickness, Rgba c) {
  int x0 = static_cast<int>(std::floor(cx - radius - thickness - 1));
  int x1 = static_cast<int>(cx + radius + thickness + 1);
  int y0 = static_cast<int>(std::floor(cy - radius - thickness - 1));
  int y1 = static_cast<int>(cy + radius + thickness + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // The radius runs to the middle of the band, with half the thickness on either side.
      float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius);
      Blend(x, y, c, std::clamp(thickness * 0.5f - d + 0.5f, 0.0f, 1.0f));
    }
}

void Canvas::Line(float x0, float y0, float x1, float y1, float width, Rgba c) {
  float minx = std::min(x0, x1) - width - 1, maxx = std::max(x0, x1) + width + 1;
  float miny = std::min(y0, y1) - width - 1, maxy = std::max(y0, y1) + width + 1;
  // The lower limit on the squared length keeps a line of zero length from dividing by zero; it is
  // drawn as a dot.
  float dx = x1 - x0, dy = y1 - y0, len2 = std::max(dx * dx + dy * dy, 1e-6f);
  for (int y = static_cast<int>(std::floor(miny)); y <= static_cast<int>(maxy); ++y)
    for (int x = static_cast<int>(std::floor(minx)); x <= static_cast<int>(maxx); ++x) {
      float px = x + 0.5f - x0, py = y + 0.5f - y0;
      // Clamping the projection to the segment makes pixels past an end measure to the end point,
      // which gives round caps.
      float t = std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f);
      float d = std::hypot(px - t * dx, py - t * dy);
      Blend(x, y, c, std::clamp(width * 0.5f - d + 0.5f, 0.0f, 1.0f));
    }
}

void Canvas::Draw(const Canvas& src, int x, int y) {
  for (int j = 0; j < src.height_; ++j)
    for (int i = 0; i < src.width_; ++i) Blend(x + i, y + j, src.At(i, j));
}

void Canvas::Blit(const Canvas& src, int x, int y) {
  for (int j = 0; j < src.height_; ++j)
    for (int i = 0; i < src.width_; ++i) Set(x + i, y + j, src.At(i, j));
}

// Parts of the rectangle outside this canvas stay fully transparent.
Canvas Canvas::Crop(int x, int y, int w, int h) const {
  Canvas out(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (Inside(x + i, y + j)) out.At(i, j) = At(x + i, y + j);
  return out;
}

Canvas Canvas::Scaled(int w, int h) const {
  Canvas out(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Shrinking width 5 to 2 averages source columns 0 to 1 and 2 to 4, without gap or overlap.
      // When enlarging, the max keeps at least one source pixel in the box.
      int sx0 = i * width_ / w, sx1 = std::max(sx0 + 1, (i + 1) * width_ / w);
      int sy0 = j * height_ / h, sy1 = std::max(sy0 + 1, (j + 1) * height_ / h);
      float r = 0, g = 0, b = 0, a = 0;
      int n = 0;
      for (int y = sy0; y < sy1; ++y)
        for (int x = sx0; x < sx1; ++x) {
          Rgba p = At(x, y);
          float pa = p.a / 255.0f;
          // Colours are weighted by alpha so that transparent pixels do not darken the edges;
          // hence colour is divided by the alpha sum and alpha by the pixel count.
          r += p.r * pa, g += p.g * pa, b += p.b * pa, a += pa;
          ++n;
        }
      if (a > 0) out.At(i, j) = {Clamp8(r / a), Clamp8(g / a), Clamp8(b / a), Clamp8(a / n * 255)};
    }
  return out;
}

// For a 10 x 10 square at the origin with radius 2, the centre gives -5 and the corner point (10,
// 10) about 0.83, outside because the corner is rounded off.
float RoundRectDistance(float px, float py, float x, float y, float w, float h, float radius) {
  float cx = x + w * 0.5f, cy = y + h * 0.5f;
  float qx = std::fabs(px - cx) - (w * 0.5f - radius);
  float qy = std::fabs(py - cy) - (h * 0.5f - radius);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}
