#pragma once
#include <string>
#include <vector>

#include "Canvas.h"

// The program's icon for desktops and menus: a night-blue tile with a wall of bricks, the
// gold ball and the paddle. The icon is one list of shapes drawn two ways: rasterised into
// the fixed sizes of the hicolor theme, and written out as SVG for the scalable one. Small
// sizes get a simpler wall with larger bricks, so they stay readable at 16 pixels.

// One filled shape on the icon's 256 x 256 grid, with a top-to-bottom colour gradient.
struct IconShape {
  enum class Kind { kRoundRect, kCircle } kind = Kind::kRoundRect;
  float x = 0, y = 0, w = 0, h = 0;  // the bounding box (for a circle too)
  float radius = 0;                  // corner radius of a rounded rectangle
  Rgba top, bottom;
};

constexpr float kIconGrid = 256;
// The fixed sizes of the hicolor theme, in pixels.
inline const std::vector<int>& IconSizes() {
  static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
  return sizes;
}

// The shapes, back to front; `small` is the design for 24 pixels and below.
std::vector<IconShape> IconDesign(bool small);
// The icon rasterised at size x size pixels, straight alpha outside the tile's corners.
Canvas DrawIcon(int size);
// The scalable icon as an SVG document.
std::string IconSvg();

// Writes DIR/hicolor/<N>x<N>/apps/NAME.png for every size and
// DIR/hicolor/scalable/apps/NAME.svg. False with a reason when a file cannot be written.
bool WriteIcons(const std::string& dir, const std::string& name, std::string& error);

// The size the window icon is compiled in at.
constexpr int kWindowIconSize = 64;
// Writes the C++ source that compiles the icon into the game's window (WindowIconPixels()
// of the SDL front end). False with a reason when it cannot be written.
bool WriteWindowIconSource(const std::string& path, std::string& error);
