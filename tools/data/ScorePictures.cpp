/*
 * Draws the high-score screen's pictures in code and files them in the content's picture and
 * image-list maps under their archive paths. AddScorePictures looks up two fonts, then builds the
 * buttons, banners, ornaments and backdrops. Buttons, banners and backdrops start from the same
 * rounded panel, and lettering is laid over it through a layer of its own. A missing font costs
 * only the lettering, as the shapes are still drawn.
 */
#include "ScorePictures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "PackNames.h"
#include "Style.h"

namespace {

// The pointer refers into the caller's vector, so it holds only while that vector is not resized;
// null means no font has this type.
const FontAsset* Find(const std::vector<FontAsset>& fonts, const std::string& type) {
  for (const FontAsset& f : fonts)
    if (f.type == type) return &f;
  return nullptr;
}

int TextWidth(const FontAsset& f, const std::string& text) {
  int w = 0;
  // The unsigned char keeps bytes above 127 from becoming negative indexes.
  for (unsigned char c : text) w += f.advances[c];
  return w;
}

// A rounded panel with a vertical gradient and an edge line, as the shared buttons have.
void Panel(Canvas& c, int x, int y, int w, int h, Rgba top, Rgba bottom, Rgba edge,
           float r = 6.0f) {
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) {
      // Distance from the pixel's centre to the inner rectangle left after trimming r from each
      // side. With r = 6, column 0 away from the corners gives 5.5, so it is edge colour at half
      // cover; column 1 gives 4.5, still edge at full cover; column 2 gives 3.5 and shows the
      // gradient.
      const float dx = std::max({r - xx - 0.5f, xx + 0.5f - (w - r), 0.0f});
      const float dy = std::max({r - yy - 0.5f, yy + 0.5f - (h - r), 0.0f});
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d > r) continue;
      const float cover = std::clamp(r - d, 0.0f, 1.0f);
      // The last row reaches the bottom colour exactly; the max avoids dividing by zero for a
      // panel one pixel high.
      Rgba col = Mix(top, bottom, static_cast<float>(yy) / std::max(1, h - 1));
      if (d > r - 1.6f) col = edge;
      c.Blend(x + xx, y + yy, col, cover);
    }
}

void CentredText(Canvas& c, const FontAsset* font, const std::string& text, int dy = 0) {
  if (!font) return;
  Canvas layer(c.Width(), c.Height());
  DrawFontText(layer, *font, (c.Width() - TextWidth(*font, text)) / 2,
               (c.Height() - font->charHeight) / 2 + dy, text);
  c.Draw(layer, 0, 0);
}

// One look of a labelled button: 0 normal, 1 pressed, 2 the hover ring, 3 disabled.
Canvas Button(const FontAsset* font, const std::string& label, int w, int h, int look) {
  Canvas c(w, h);
  switch (look) {
    case 0:
      Panel(c, 0, 0, w, h, style::kNightLight, style::kNight, style::kSteel);
      break;
    case 1:
      Panel(c, 0, 0, w, h, style::kGoldDeep, Shade(style::kGoldDeep, 0.6f), style::kGold);
      break;
    case 2:
      // Two-pixel bars that stop three pixels short of the corners. The look returns without panel
      // or label, so it has to be laid over the normal look.
      for (int i = 0; i < 2; ++i) {
        c.FillRect(i, 3, 1, h - 6, style::kGold);
        c.FillRect(w - 1 - i, 3, 1, h - 6, style::kGold);
        c.FillRect(3, i, w - 6, 1, style::kGold);
        c.FillRect(3, h - 1 - i, w - 6, 1, style::kGold);
      }
      return c;
    default:
      Panel(c, 0, 0, w, h, style::kSteelDark, Shade(style::kSteelDark, 0.7f), style::kSteelDark);
      break;
  }
  // The label gets its own layer so that the disabled look can cut the text's alpha to a third
  // (255 becomes 85) without fading the panel.
  Canvas text(w, h);
  CentredText(text, font, label, look == 1 ? 1 : 0);
  if (look == 3)
    for (Rgba& p : text.MutablePixels()) p = {p.r, p.g, p.b, static_cast<uint8_t>(p.a / 3)};
  c.Draw(text, 0, 0);
  return c;
}

void AddButton(GameContent& content, const FontAsset* font, const std::string& name,
               const std::string& label, int w, int h) {
  // The order must match the look numbers that Button takes.
  const char* looks[] = {"_Main", "_Down", "_Hover", "_Off"};
  for (int look = 0; look < 4; ++look)
    content.guiPictures["common/scores/" + name + looks[look] + ".bmp"] =
        Button(font, label, w, h, look);
}

// The jewel colour of each pack's bricks.
Rgba PackColour(int pack) {
  static const uint32_t colours[] = {0xE0523F, 0xF29A3B, 0xF2C14E, 0x5BC26A,
                                     0x3FB6D9, 0x5D6FE8, 0xB565D9, 0x8A9BB8};
  return FromHex(colours[std::clamp(pack, 0, 7)]);
}

// A small brick with a light top edge and a dark bottom edge.
void Brick(Canvas& c, int x, int y, int w, int h, Rgba colour) {
  c.FillRect(x, y, w, h, colour);
  c.FillRect(x, y, w, 1, Mix(colour, style::kWhite, 0.5f));
  c.FillRect(x, y + h - 1, w, 1, Shade(colour, 0.5f));
  c.FillRect(x + w - 1, y, 1, h, Shade(colour, 0.6f));
}

// The banner of one pack: its bricks in a wall and its name across them.
Canvas PackBanner(const FontAsset* font, int pack) {
  constexpr int kW = 200, kH = 64;
  Canvas c(kW, kH);
  Panel(c, 0, 0, kW, kH, style::kNightLight, style::kNight, style::kGold, 8.0f);
  const Rgba colour = PackColour(pack);
  for (int row = 0; row < 3; ++row)
    for (int col = -1; col < 10; ++col) {
      const int x = 10 + col * 20 + (row % 2) * 10, y = 8 + row * 9;
      // Bricks are cut to the columns 8 to 191 and slivers under 4 pixels dropped. In the shifted
      // row, col -1 starts at x = 0 and keeps 10 of its 18 pixels; in row 0, col 9 would keep only
      // 2 and is skipped.
      const int left = std::max(x, 8), right = std::min(x + 18, kW - 8);
      if (right - left < 4) continue;
      const float fade = 0.55f + 0.15f * static_cast<float>((col + row + pack) % 3);
      Brick(c, left, y, right - left, 7, Shade(colour, fade));
    }
  Canvas text(kW, kH);
  // Moved down 13 pixels, which centres the name near y = 45, below the last brick row ending at y
  // = 32.
  CentredText(text, font, PackName(pack), 13);
  c.Draw(text, 0, 0);
  return c;
}

Canvas Arrow() {
  Canvas c(14, 13);
  for (int y = 0; y < 13; ++y) {
    // Rows widen from 1 pixel at the top to 13 in the middle row and back, giving a triangle that
    // points right.
    const int reach = 13 - std::abs(6 - y) * 2;
    for (int x = 0; x < reach; ++x)
      c.Set(x, y, x == reach - 1 || y == 0 || y == 12 ? style::kGoldDeep : style::kGold);
  }
  return c;
}

Canvas Hourglass() {
  Canvas c(18, 24);
  c.FillRect(1, 0, 16, 3, style::kGoldDeep);
  c.FillRect(1, 21, 16, 3, style::kGoldDeep);
  for (int y = 3; y < 21; ++y) {
    // Multiplying before the integer division keeps the slope: half is 7 at y = 3, 1 at the neck
    // (y = 12) and 6 at y = 20.
    const int half = 1 + std::abs(12 - y) * 6 / 9;
    const int left = 9 - half, width = 2 * half;
    c.FillRect(left, y, width, 1, style::kSteel);
    // Sand: the lower half filled, a thin stream through the neck.
    if (y > 14 || (y > 8 && y < 12))
      c.FillRect(left + 1, y, std::max(1, width - 2), 1, style::kCream);
  }
  c.FillRect(8, 12, 2, 4, style::kCream);
  return c;
}

// The dark panels behind the table and behind a text page.
Canvas Backdrop(int w, int h) {
  Canvas c(w, h);
  Panel(c, 0, 0, w, h, Mix(style::kNight, style::kNightLight, 0.55f), style::kNight,
        style::kSteelDark, 10.0f);
  return c;
}

}  // namespace

void AddScorePictures(GameContent& content) {
  const FontAsset* bold = Find(content.fonts, "UIFontBold");
  const FontAsset* heading = Find(content.fonts, "HeadingFont");
  // File names count packs from 1, while PackName and PackBanner count from 0.
  for (int p = 0; p < 8; ++p)
    AddButton(content, bold, "Pack" + std::to_string(p + 1), PackName(p), 72, 24);
  AddButton(content, bold, "Done", "Done", 104, 26);
  ImageList banners;
  for (int p = 0; p < 8; ++p) banners.Add(PackName(p), PackBanner(heading, p));
  content.imageLists["common/scores/BoardPacksBig.img"] = banners;
  content.guiPictures["common/scores/Arrow.bmp"] = Arrow();
  content.guiPictures["common/scores/Hourglass.bmp"] = Hourglass();
  content.guiPictures["common/scores/TablePanel.bmp"] = Backdrop(612, 182);
  content.guiPictures["common/scores/TextPanel.bmp"] = Backdrop(600, 404);
}
