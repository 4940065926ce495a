/*
 * Draws the shared GUI pictures as canvases keyed by archive path; nothing here touches the disk.
 * MakeGuiPictures looks up the bold font once, crosses each label with four looks, and adds the
 * arrows, cursor and frame pieces. The public GuiButton overloads go through the same Button
 * function, so screens with buttons of their own get the same style.
 */
#include "GuiPictures.h"

#include <algorithm>
#include <cmath>

#include "Style.h"

namespace {

constexpr int kButtonW = 104;
constexpr int kButtonH = 26;

// The result points into the caller's vector and lasts only as long as that vector is unchanged.
// It is null when no type matches, and Button then leaves out the label.
const FontAsset* Find(const std::vector<FontAsset>& fonts, const std::string& type) {
  for (const FontAsset& f : fonts)
    if (f.type == type) return &f;
  return nullptr;
}

int TextWidth(const FontAsset& f, const std::string& text) {
  int w = 0;
  // The unsigned char matters: bytes from 128 up must index the upper half of the 256 advances,
  // not go negative.
  for (unsigned char c : text) w += f.advances[c];
  return w;
}

// A rounded panel with a vertical gradient and a bevel.
void Panel(Canvas& c, int x, int y, int w, int h, Rgba top, Rgba bottom, Rgba edge) {
  const float r = 6.0f;
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) {
      // dx and dy measure how far the pixel centre lies outside the rectangle inset by r, and are
      // 0 within it. With w = 104, column 0 gives 5.5 and column 50 gives 0. The corner pixel has
      // d of about 7.8, more than 6, and is skipped, which rounds the corner.
      const float dx = std::max({r - xx - 0.5f, xx + 0.5f - (w - r), 0.0f});
      const float dy = std::max({r - yy - 0.5f, yy + 0.5f - (h - r), 0.0f});
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d > r) continue;
      // Coverage falls to 0 over the last pixel, so the outermost column of a straight side, at d
      // = 5.5, is half covered.
      const float cover = std::clamp(r - d, 0.0f, 1.0f);
      // The max keeps a panel one pixel high from dividing by zero.
      Rgba col = Mix(top, bottom, static_cast<float>(yy) / std::max(1, h - 1));
      // The limit is 4.4, so a straight side gets two edge pixels, at d = 5.5 and 4.5.
      if (d > r - 1.6f) col = edge;
      c.Blend(x + xx, y + yy, col, cover);
    }
}

Canvas Button(const FontAsset* font, const std::string& label, int look, int width = kButtonW,
              int height = kButtonH) {
  Canvas c(width, height);
  switch (look) {
    case 0:
      Panel(c, 0, 0, width, height, style::kNightLight, style::kNight, style::kSteel);
      break;
    case 1:
      Panel(c, 0, 0, width, height, style::kGoldDeep, Shade(style::kGoldDeep, 0.6f), style::kGold);
      break;
    case 2:  // a gold ring drawn over the normal or pressed look
      // Two nested rings, with strips that stop 3 pixels short of each end to leave the rounded
      // corners free.
      for (int i = 0; i < 2; ++i) {
        c.FillRect(i, 3, 1, height - 6, style::kGold);
        c.FillRect(width - 1 - i, 3, 1, height - 6, style::kGold);
        c.FillRect(3, i, width - 6, 1, style::kGold);
        c.FillRect(3, height - 1 - i, width - 6, 1, style::kGold);
      }
      // Returns before the label step, so the ring carries no text and can lie over another look.
      return c;
    default:
      Panel(c, 0, 0, width, height, style::kSteelDark, Shade(style::kSteelDark, 0.7f),
            style::kSteelDark);
      break;
  }
  if (font) {
    // The label gets its own canvas so that the disabled look can cut its alpha to a third without
    // fading the panel.
    Canvas text(width, height);
    // The pressed look moves the text down one pixel. A label wider than the button gives a
    // negative x and runs over both sides.
    const int x = (width - TextWidth(*font, label)) / 2,
              y = (height - font->charHeight) / 2 + (look == 1 ? 1 : 0);
    DrawFontText(text, *font, x, y, label);
    if (look == 3)
      for (Rgba& p : text.MutablePixels()) p = {p.r, p.g, p.b, static_cast<uint8_t>(p.a / 3)};
    c.Draw(text, 0, 0);
  }
  return c;
}

Canvas Arrow(bool up) {
  Canvas c(14, 14);
  Panel(c, 0, 0, 14, 14, style::kNightLight, style::kNight, style::kSteel);
  // Rows are 2, 4, 6, 8 and 10 pixels wide, centred on the 14-pixel box. Up starts with the tip at
  // row 4, down with the tip at row 9.
  for (int row = 0; row < 5; ++row) {
    const int y = up ? 4 + row : 9 - row;
    c.FillRect(7 - row - 1, y, 2 * row + 2, 1, style::kGold);
  }
  return c;
}

Canvas Cursor() {
  Canvas c(14, 20);
  // The slanted side sits at y * 10 / 16, for example column 5 in row 8 and column 9 in row 15.
  // Both sides and the last row are dark, the inside is cream.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x <= y * 10 / 16; ++x)
      c.Set(x, y, x == 0 || x == y * 10 / 16 || y == 15 ? style::kShadow : style::kCream);
  c.Line(4, 13, 8, 19, 2.0f, style::kCream);
  return c;
}

}  // namespace

Canvas GuiButton(const FontAsset* font, const std::string& label, int look) {
  return Button(font, label, look);
}

Canvas GuiButton(const FontAsset* font, const std::string& label, int look, int width, int height) {
  return Button(font, label, look, width, height);
}

const std::vector<std::string>& GuiButtonLabels() {
  static const std::vector<std::string> labels = {"OK",    "Cancel",  "Yes",      "No", "Message",
                                                  "Timed", "Pressed", "Disabled", "On", "Off"};
  return labels;
}

std::map<std::string, Canvas> MakeGuiPictures(const std::vector<FontAsset>& fonts) {
  std::map<std::string, Canvas> out;
  const FontAsset* font = Find(fonts, "UIFontBold");
  // The order must match Button's look numbers 0 to 3, since the loop index serves as both.
  const char* looks[] = {"_Main", "_Down", "_Hover", "_Off"};
  for (const std::string& label : GuiButtonLabels())
    for (int look = 0; look < 4; ++look)
      out["common/gui/" + label + looks[look] + ".bmp"] = Button(font, label, look);
  out["common/gui/ArrowUp.bmp"] = Arrow(true);
  out["common/gui/ArrowDown.bmp"] = Arrow(false);
  out["common/gui/Cursor.bmp"] = Cursor();

  // The image frame: a night-blue tile, a gold title strip, corners and edges.
  Canvas background(32, 32);
  // The brighter diagonals repeat every 16 pixels and the tile is 32 wide, so they run on unbroken
  // when tiles are laid side by side.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      background.Set(x, y,
                     Mix(style::kNight, style::kNightLight, ((x + y) % 16 == 0) ? 0.5f : 0.18f));
  out["common/gui/FrameBack.bmp"] = background;
  Canvas title(32, 18);
  for (int y = 0; y < 18; ++y)
    title.FillRect(0, y, 32, 1, Mix(style::kGoldDeep, Shade(style::kGoldDeep, 0.45f), y / 17.0f));
  out["common/gui/FrameTitle.bmp"] = title;
  Canvas corner(8, 8);
  corner.Disc(3.5f, 3.5f, 3.5f, style::kGold);
  corner.Disc(3.5f, 3.5f, 1.6f, style::kGoldDeep);
  // The corner is a plain round stud, so one picture serves all four places.
  for (const char* name : {"TL", "TR", "BL", "BR"})
    out[std::string("common/gui/Frame") + name + ".bmp"] = corner;
  Canvas horizontal(8, 3), vertical(3, 8);
  horizontal.FillRect(0, 0, 8, 3, style::kGoldDeep);
  horizontal.FillRect(0, 1, 8, 1, style::kGold);
  vertical.FillRect(0, 0, 3, 8, style::kGoldDeep);
  vertical.FillRect(1, 0, 1, 8, style::kGold);
  out["common/gui/FrameTop.bmp"] = horizontal;
  out["common/gui/FrameBottom.bmp"] = horizontal;
  out["common/gui/FrameLeft.bmp"] = vertical;
  out["common/gui/FrameRight.bmp"] = vertical;
  return out;
}
