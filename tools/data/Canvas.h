#pragma once
#include <cstdint>
#include <string>
#include <vector>

// An 8-bit red, green, blue, alpha colour as the generator draws with it.
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

Rgba Mix(Rgba a, Rgba b, float t);  // straight blend of all four channels
Rgba Shade(Rgba c, float factor);   // scales r, g, b (clamped), keeps alpha
Rgba FromHex(uint32_t rgb, uint8_t a = 255);

// A straight-alpha RGBA picture the generator draws into before a file is written.
class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  Rgba& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  Rgba At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const std::vector<Rgba>& Pixels() const { return pixels_; }
  std::vector<Rgba>& MutablePixels() { return pixels_; }

  void Set(int x, int y, Rgba c);
  // Source-over blend of c scaled by coverage (0..1).
  void Blend(int x, int y, Rgba c, float coverage = 1.0f);
  void Fill(Rgba c);
  void FillRect(int x, int y, int w, int h, Rgba c);
  // Anti-aliased filled disc and ring.
  void Disc(float cx, float cy, float radius, Rgba c);
  void Ring(float cx, float cy, float radius, float thickness, Rgba c);
  // Anti-aliased line of the given width.
  void Line(float x0, float y0, float x1, float y1, float width, Rgba c);
  // Draws `src` with its alpha over this canvas at (x, y).
  void Draw(const Canvas& src, int x, int y);
  // Copies `src` unchanged (alpha included) into this canvas at (x, y).
  void Blit(const Canvas& src, int x, int y);
  Canvas Crop(int x, int y, int w, int h) const;
  Canvas Scaled(int w, int h) const;  // box-filtered resample

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Rgba> pixels_;
};

// Signed distance from (px, py) to a rounded rectangle; negative inside.
float RoundRectDistance(float px, float py, float x, float y, float w, float h, float radius);
