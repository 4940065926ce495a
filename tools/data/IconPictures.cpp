/*
 * Describes the icon once, as a list of gradient-filled shapes, and turns that list into files.
 * IconDesign builds the list in paint order; DrawIcon samples it into pixels and IconSvg writes
 * the same shapes as vector elements. Both must read a shape's box, radius and gradient alike, or
 * the fixed sizes and the scalable icon drift apart. WriteIcons saves the theme's files from both,
 * while WriteWindowIconSource turns one raster size into C++ source. Both report failure through a
 * bool and an error text.
 */
#include "IconPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Style.h"
#include "gfx/PngEncoder.h"

namespace {

namespace fs = std::filesystem;

// The braces fill IconShape by position, so the values must keep the order in which the struct
// declares its fields.
IconShape RoundRect(float x, float y, float w, float h, float radius, Rgba top, Rgba bottom) {
  return {IconShape::Kind::kRoundRect, x, y, w, h, radius, top, bottom};
}
// A circle is stored by its bounding box, so clipping and gradient work as for a rectangle: centre
// 150, 150 with radius 24 becomes a 48 x 48 box at 126, 126.
IconShape Circle(float cx, float cy, float r, Rgba top, Rgba bottom) {
  return {IconShape::Kind::kCircle, cx - r, cy - r, 2 * r, 2 * r, r, top, bottom};
}

// The wall's colours, from the brick palette of the play field.
constexpr uint32_t kWallColours[3][4] = {
    {0xD7263D, 0xF46036, 0xF6C945, 0x9BD33C},
    {0x2EC4E6, 0x2F6FDE, 0x4B3FB8, 0x8E44C9},
    {0xD13BA8, 0xF28DB2, 0x2E9F52, 0x1B998B},
};

// A glossy brick as the play field draws them: a dark rim, a lit body darkening downwards
// and a soft highlight across its upper part.
void AddBrick(std::vector<IconShape>& shapes, float x, float y, float w, float h, Rgba base,
              bool highlight) {
  // The rim scales with the brick but stays at least 2 grid units: a height of 22 gives 2.64 and a
  // height of 32 gives 3.84.
  const float rim = std::max(2.0f, h * 0.12f);
  // The dark shape fills the whole brick; the smaller body painted over it leaves only the rim
  // visible.
  shapes.push_back(RoundRect(x, y, w, h, rim * 1.5f, Shade(base, 0.32f), Shade(base, 0.32f)));
  shapes.push_back(RoundRect(x + rim, y + rim, w - 2 * rim, h - 2 * rim, rim,
                             Mix(Shade(base, 1.2f), style::kWhite, 0.2f), Shade(base, 0.7f)));
  if (highlight) {
    Rgba shine = style::kWhite;
    shine.a = 110;
    Rgba fade = shine;
    fade.a = 20;
    // The shine takes 40 percent of the body's height and fades from alpha 110 to 20, so the
    // brick's own colour shows through.
    shapes.push_back(RoundRect(x + 2 * rim, y + rim * 1.5f, w - 4 * rim, (h - 2 * rim) * 0.4f, rim,
                               shine, fade));
  }
}

// This is a plain clamp without easing, which keeps the gradient linear like the two-stop
// gradients of the SVG.
float Smooth(float x) {
  return std::clamp(x, 0.0f, 1.0f);
}

// Coverage of one sample point by a shape (the samples do the anti-aliasing).
bool Covers(const IconShape& s, float px, float py) {
  // The box test rejects most distant samples before the costlier shape tests. It must hold the
  // whole shape, as whatever lies outside it is never painted.
  if (px < s.x || py < s.y || px > s.x + s.w || py > s.y + s.h) return false;
  if (s.kind == IconShape::Kind::kCircle) {
    const float cx = s.x + s.w / 2, cy = s.y + s.h / 2;
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= s.radius * s.radius;
  }
  // The distance is negative inside the outline, so zero and below count as covered.
  return RoundRectDistance(px, py, s.x, s.y, s.w, s.h, s.radius) <= 0;
}

// Eight characters hold the hash sign, six digits and the terminator. Alpha is left out here, so
// callers have to write it as a separate opacity attribute.
std::string Hex(Rgba c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
  return text;
}

// Rounding to hundredths and printing with %g keeps the SVG short: 2.64 stays "2.64" and 32 has no
// trailing zeros.
std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", std::round(v * 100) / 100);
  return text;
}

// Maps 0 to 255 onto SVG's 0 to 1 with three significant digits, so 110 becomes 0.431.
std::string Opacity(uint8_t a) {
  char text[16];
  std::snprintf(text, sizeof text, "%.3g", a / 255.0);
  return text;
}

bool WriteFile(const fs::path& path, const void* data, size_t size, std::string& error) {
  std::error_code ec;
  // The result in ec is not examined: a folder that could not be made shows up as a failed write
  // below, and a bare file name, which has no parent folder, still works.
  fs::create_directories(path.parent_path(), ec);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Flushing pushes the buffered bytes out before the check, so a failure to open, write or flush
  // is reported here and not lost in the destructor.
  if (!file.flush()) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

// List order is paint order, so a shape moved earlier in this function may vanish behind a later
// one. Coordinates are grid units, not pixels.
std::vector<IconShape> IconDesign(bool small) {
  std::vector<IconShape> shapes;
  // The tile: a steel rim around the night-blue field the game is played on.
  shapes.push_back(RoundRect(8, 8, 240, 240, 48, style::kSteel, style::kSteelDark));
  shapes.push_back(RoundRect(16, 16, 224, 224, 40, style::kNightLight, style::kNight));

  // The second row starts one colour further along: row 0 uses entries 0 to 2 and row 1 entries 1
  // to 3. A third row or a fourth column would index past the four colours of a row.
  if (small) {
    // Two rows of three large bricks, a big ball and a wide paddle.
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 3; ++col)
        AddBrick(shapes, 30 + col * 68.0f, 34 + row * 40.0f, 60, 32,
                 FromHex(kWallColours[row][col + row]), false);
    shapes.push_back(Circle(150, 150, 24, style::kCream, style::kGoldDeep));
    shapes.push_back(RoundRect(52, 192, 152, 34, 17, style::kCream, style::kGoldDeep));
    return shapes;
  }

  // Three rows of four bricks with one knocked out where the ball broke through.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) {
      // The gap spans x 131 to 175 and y 92 to 114, above the ball, and shows the tile behind it.
      if (row == 2 && col == 2) continue;
      AddBrick(shapes, 31 + col * 50.0f, 36 + row * 28.0f, 44, 22, FromHex(kWallColours[row][col]),
               true);
    }
  // The ball's trail, fading towards the paddle it came from.
  const float trail[3][3] = {{126, 186, 11}, {108, 200, 8}, {94, 211, 5}};
  // Each step back is fainter as well as smaller: alpha runs 110, 80, 50.
  for (int i = 0; i < 3; ++i) {
    Rgba gold = style::kGold;
    gold.a = static_cast<uint8_t>(110 - 30 * i);
    shapes.push_back(Circle(trail[i][0], trail[i][1], trail[i][2], gold, gold));
  }
  // The ball: gold with a cream gleam.
  shapes.push_back(Circle(146, 164, 17, style::kGold, style::kGoldDeep));
  // The gleam sits 6 units up and left of the ball's centre; its far edge is about 14.5 units out,
  // inside the radius of 17.
  shapes.push_back(Circle(140, 158, 6, style::kCream, style::kCream));
  // The paddle: a steel bar with gold caps and a highlight.
  shapes.push_back(RoundRect(60, 212, 136, 22, 11, style::kShadow, style::kShadow));
  // The bar is inset in the shadow shape by 2 units at the sides and the bottom and 1 at the top,
  // which leaves a dark outline.
  shapes.push_back(RoundRect(62, 213, 132, 19, 9.5f, style::kSteel, style::kSteelDark));
  // The caps share the bar's height and corner radius and end where it ends, at x 62 and 194, so
  // the rounded ends coincide.
  shapes.push_back(RoundRect(62, 213, 26, 19, 9.5f, style::kCream, style::kGoldDeep));
  shapes.push_back(RoundRect(168, 213, 26, 19, 9.5f, style::kCream, style::kGoldDeep));
  Rgba shine = style::kWhite;
  shine.a = 90;
  shapes.push_back(RoundRect(70, 215, 116, 5, 2.5f, shine, shine));
  return shapes;
}

// The size must be positive, since the grid scale is divided by it.
Canvas DrawIcon(int size) {
  const std::vector<IconShape> shapes = IconDesign(size <= 24);
  // Small sizes take more samples a pixel, so thin rims still show as a blend.
  const int samples = size <= 32 ? 8 : 4;
  // Grid units per pixel: 4 at size 64, where four samples a side lie 1 unit apart, and 16 at size
  // 16, where eight lie 2 apart.
  const float scale = kIconGrid / static_cast<float>(size);
  Canvas icon(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Premultiplied sums over the samples, composited back to front.
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
          // The half step centres each sample in its own cell, so the samples lie evenly within
          // the pixel.
          const float px = (x + (sx + 0.5f) / samples) * scale;
          const float py = (y + (sy + 0.5f) / samples) * scale;
          // Every sample is composited on its own from transparent, and only the finished results
          // are averaged. Blending averaged coverage instead would let colours from behind bleed
          // through where edges meet.
          float cr = 0, cg = 0, cb = 0, ca = 0;
          for (const IconShape& s : shapes) {
            if (!Covers(s, px, py)) continue;
            // The gradient runs over the shape's own height, so each shape needs a height above
            // zero.
            const Rgba c = Mix(s.top, s.bottom, Smooth((py - s.y) / s.h));
            const float alpha = c.a / 255.0f;
            cr = c.r * alpha + cr * (1 - alpha);
            cg = c.g * alpha + cg * (1 - alpha);
            cb = c.b * alpha + cb * (1 - alpha);
            ca = alpha + ca * (1 - alpha);
          }
          r += cr, g += cg, b += cb, a += ca;
        }
      const float n = static_cast<float>(samples * samples);
      // A pixel that no shape touches keeps the canvas's initial value, and the divisions by a
      // below never see zero.
      if (a <= 0) continue;
      // Colour is divided by the summed alpha, alpha by the sample count. With 4 of 16 samples
      // covered by an opaque red of 200, r is 800 and a is 4: red stays 200 and alpha becomes 64,
      // so edges do not darken.
      icon.At(x, y) = Rgba{
          static_cast<uint8_t>(std::lround(r / a)), static_cast<uint8_t>(std::lround(g / a)),
          static_cast<uint8_t>(std::lround(b / a)), static_cast<uint8_t>(std::lround(a / n * 255))};
    }
  return icon;
}

// Uses the detailed design, as a scalable picture has no pixel size to choose by.
std::string IconSvg() {
  const std::vector<IconShape> shapes = IconDesign(false);
  std::string defs, body;
  for (size_t i = 0; i < shapes.size(); ++i) {
    const IconShape& s = shapes[i];
    std::string fill;
    // Equal end colours need no gradient, so the shape gets a plain fill and no entry in defs.
    if (s.top.r == s.bottom.r && s.top.g == s.bottom.g && s.top.b == s.bottom.b &&
        s.top.a == s.bottom.a) {
      fill = "fill=\"" + Hex(s.top) + "\"";
      if (s.top.a != 255) fill += " fill-opacity=\"" + Opacity(s.top.a) + "\"";
    } else {
      // The list index makes the id unique; flat shapes leave gaps in the numbering, which does no
      // harm.
      const std::string id = "g" + std::to_string(i);
      // SVG measures these coordinates against the shape's bounding box by default, so 0 to 1 runs
      // from its top to its bottom, as in DrawIcon.
      defs += "    <linearGradient id=\"" + id + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n";
      for (const auto& [offset, c] : {std::pair{"0", s.top}, std::pair{"1", s.bottom}}) {
        defs += std::string("      <stop offset=\"") + offset + "\" stop-color=\"" + Hex(c) + "\"";
        if (c.a != 255) defs += " stop-opacity=\"" + Opacity(c.a) + "\"";
        defs += "/>\n";
      }
      defs += "    </linearGradient>\n";
      fill = "fill=\"url(#" + id + ")\"";
    }
    if (s.kind == IconShape::Kind::kCircle) {
      body += "  <circle cx=\"" + Number(s.x + s.w / 2) + "\" cy=\"" + Number(s.y + s.h / 2) +
              "\" r=\"" + Number(s.radius) + "\" " + fill + "/>\n";
    } else {
      body += "  <rect x=\"" + Number(s.x) + "\" y=\"" + Number(s.y) + "\" width=\"" + Number(s.w) +
              "\" height=\"" + Number(s.h) + "\" rx=\"" + Number(s.radius) + "\" " + fill + "/>\n";
    }
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
         "viewBox=\"0 0 256 256\">\n"
         "  <title>Corvent</title>\n"
         "  <defs>\n" +
         defs + "  </defs>\n" + body + "</svg>\n";
}

// Stops at the first failure; sizes written before it stay on disk.
bool WriteIcons(const std::string& dir, const std::string& name, std::string& error) {
  const fs::path theme = fs::path(dir) / "hicolor";
  for (int size : IconSizes()) {
    const Canvas icon = DrawIcon(size);
    std::vector<uint8_t> rgba;
    rgba.reserve(icon.Pixels().size() * 4);
    // The encoder takes a flat byte list, four bytes a pixel in the order red, green, blue, alpha.
    for (const Rgba& p : icon.Pixels()) rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
    std::vector<uint8_t> png;
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    if (!EncodePngRgba(size, size, rgba, png)) {
      error = "cannot encode the " + folder + " icon";
      return false;
    }
    if (!WriteFile(theme / folder / "apps" / (name + ".png"), png.data(), png.size(), error))
      return false;
  }
  const std::string svg = IconSvg();
  return WriteFile(theme / "scalable" / "apps" / (name + ".svg"), svg.data(), svg.size(), error);
}

bool WriteWindowIconSource(const std::string& path, std::string& error) {
  const Canvas icon = DrawIcon(kWindowIconSize);
  std::string text = "// Written by corvent-data --window-icon: the window icon, " +
                     std::to_string(kWindowIconSize) + " x " + std::to_string(kWindowIconSize) +
                     " RGBA.\n"
                     "#include \"frontend/sdl/WindowIcon.h\"\n\n"
                     "namespace {\n"
                     "const uint8_t kPixels[] = {\n";
  int column = 0;
  for (const Rgba& p : icon.Pixels()) {
    for (uint8_t v : {p.r, p.g, p.b, p.a}) {
      // Sixteen values fill a line, which is four pixels. The 64 x 64 icon has 16384 values, so
      // the last line is complete and the closing brace starts on a line of its own.
      text += (column == 0 ? "    " : " ") + std::to_string(v) + ",";
      if (++column == 16) {
        text += "\n";
        column = 0;
      }
    }
  }
  text +=
      "};\n"
      "}  // namespace\n\n"
      "ZGWindowIconPixels WindowIconPixels() { return {" +
      std::to_string(kWindowIconSize) + ", kPixels}; }\n";
  // An unchanged source keeps its time, so the game is not rebuilt for nothing.
  std::ifstream old(path, std::ios::binary);
  const std::string current{std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>()};
  // The buffer iterators leave the stream's state alone, so old still tells whether the file could
  // be opened; a missing file always goes on to the write.
  if (old && current == text) return true;
  return WriteFile(path, text.data(), text.size(), error);
}
