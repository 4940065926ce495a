/*
 * Paints the menu backdrop, the buttons in four looks and the banners and cards of eight packs,
 * and files them in the caller's maps under their archive paths. AddStandardGamePictures drives it
 * all: it walks the button table and the pack numbers and calls one painter for each picture. The
 * painters layer shapes back to front on a fresh canvas, so the order of their calls decides what
 * stays visible. A pack number picks its colour from one shared table, which keeps a pack's
 * button, banner and card alike.
 */
#include "StdGamePictures.h"

#include <algorithm>
#include <cmath>

#include "GuiPictures.h"
#include "PackNames.h"
#include "Style.h"

namespace {

const std::string kDir = "common/gui/StdGame/";

// One jewel tone a pack, shared by its button, banner and card.
const Rgba kPackColours[8] = {FromHex(0xE0533D), FromHex(0xF2A93B), FromHex(0x58C46C),
                              FromHex(0x3FB6D9), FromHex(0x5F74E8), FromHex(0xA45FE0),
                              FromHex(0xE05FA8), FromHex(0x9AA7BE)};

// The first font of that type wins. The pointer goes into the caller's vector, so it holds as long
// as that vector is not changed; null means no such font, and callers have to check for it.
const FontAsset* Find(const std::vector<FontAsset>& fonts, const std::string& type) {
  for (const FontAsset& f : fonts)
    if (f.type == type) return &f;
  return nullptr;
}

int TextWidth(const FontAsset& f, const std::string& text) {
  int w = 0;
  // Reading the bytes as unsigned keeps codes above 127 from turning into negative indexes into
  // `advances`.
  for (unsigned char c : text) w += f.advances[c];
  return w;
}

// With `centred`, x is the middle of the text and not its left edge: a text 101 wide at x 128
// starts at 128 - 50 = 78. A null font draws nothing, so a picture can still be made without its
// words.
void Text(Canvas& c, const FontAsset* f, int x, int y, const std::string& s, bool centred = false) {
  if (!f) return;
  DrawFontText(c, *f, centred ? x - TextWidth(*f, s) / 2 : x, y, s);
}

// A faceted gem: a disc with a light upper facet and a dark rim.
void Gem(Canvas& c, float cx, float cy, float r, Rgba colour) {
  // Each disc covers part of the one before, so the order matters. For r = 10 the shadow has
  // radius 11.2 and the dark rim 10; the face of 7.2 sits 1.5 up and left, which still leaves a
  // rim all round, and the highlight of 2.5 sits further the same way.
  c.Disc(cx, cy, r + 1.2f, style::kShadow);
  c.Disc(cx, cy, r, Shade(colour, 0.65f));
  c.Disc(cx - r * 0.15f, cy - r * 0.15f, r * 0.72f, colour);
  c.Disc(cx - r * 0.35f, cy - r * 0.4f, r * 0.25f, Mix(colour, style::kWhite, 0.7f));
}

}  // namespace

// A sunken panel with a thin gold rule and a steel inner line.
void InsetWell(Canvas& c, int x, int y, int w, int h) {
  for (int yy = 0; yy < h; ++yy)
    c.FillRect(x, y + yy, w, 1, Mix(Shade(style::kNight, 0.6f), style::kNight, yy / float(h)));
  // The frame lies outside the given rectangle, so a caller must leave two pixels free on every
  // side. The well at 14, 60 of 116 x 262 gets its gold at columns 12 and 131 and rows 58 and 323.
  c.FillRect(x - 2, y - 2, w + 4, 1, style::kGoldDeep);
  c.FillRect(x - 2, y + h + 1, w + 4, 1, style::kGoldDeep);
  c.FillRect(x - 2, y - 2, 1, h + 4, style::kGoldDeep);
  c.FillRect(x + w + 1, y - 2, 1, h + 4, style::kGoldDeep);
  // Steel runs along the top and left edges only; at the bottom and right the pixel between well
  // and gold keeps what was there before.
  c.FillRect(x - 1, y - 1, w + 2, 1, style::kSteelDark);
  c.FillRect(x - 1, y - 1, 1, h + 2, style::kSteelDark);
}

namespace {

Canvas MenuBackdrop(const std::vector<FontAsset>& fonts) {
  Canvas c(640, 480);
  for (int y = 0; y < 480; ++y) {
    const float t = y / 479.0f;
    for (int x = 0; x < 640; ++x) {
      // A soft light from the upper middle over the night gradient.
      const float dx = (x - 320) / 420.0f, dy = (y - 60) / 380.0f;
      // The glow is 1 at (320, 60) and falls to 0 on an ellipse; the clamp keeps it from going
      // negative beyond. At (320, 250) dy is 0.5, so the glow is 0.5 and the light is mixed in at
      // 0.175.
      const float glow = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
      Rgba base = Mix(style::kNightLight, Shade(style::kNight, 0.55f), t);
      c.Set(x, y, Mix(base, Shade(style::kNightLight, 1.5f), glow * 0.35f));
    }
  }
  // Faint bricks along the bottom, as if the field went on under the menu.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 22; ++col) {
      // The middle row starts half a brick to the left, at -15, and its last brick begins at 615,
      // so 22 columns still reach the right edge. Bricks overrun the canvas at the sides, and the
      // clipping is left to FillRect.
      const int x = col * 30 - (row % 2) * 15, y = 404 + row * 16;
      // Each row starts three colours further on, so equal tones do not stack up in columns.
      Rgba tone = Mix(style::kNight, kPackColours[(col + row * 3) % 8], 0.16f);
      c.FillRect(x + 1, y + 1, 28, 14, tone);
      c.FillRect(x + 1, y + 1, 28, 1, Mix(tone, style::kWhite, 0.12f));
    }
  // Gold rule under the heading.
  c.FillRect(20, 46, 600, 1, style::kGoldDeep);
  c.FillRect(20, 47, 600, 1, Shade(style::kGoldDeep, 0.5f));
  // Wells for the pack column, the list and the preview.
  InsetWell(c, 14, 60, 116, 262);
  InsetWell(c, 140, 104, 212, 252);
  InsetWell(c, 364, 64, 256, 192);
  return c;
}

// `look` is the index into the suffixes of AddStandardGamePictures: 0 main, 1 down, 2 hover, 3
// off. The hover picture is the bare button, without gem or name.
Canvas PackButton(const std::vector<FontAsset>& fonts, int pack, int look) {
  Canvas c = GuiButton(Find(fonts, "UIFontBold"), "", look);
  if (look == 2) return c;
  const Rgba colour =
      look == 3 ? Mix(kPackColours[pack], style::kSteelDark, 0.7f) : kPackColours[pack];
  Gem(c, 14.0f, 13.0f, 6.0f, colour);
  const FontAsset* font = Find(fonts, "UIFontBold");
  if (font) {
    // The name gets a canvas of its own so that the off look can thin it without touching the
    // button and the gem already drawn.
    Canvas label(c.Width(), c.Height());
    const std::string name = PackName(pack);
    // A pressed button shows its name one pixel lower. The name starts at 26, clear of the gem,
    // whose shadow ends at about 21.
    DrawFontText(label, *font, 26, (c.Height() - font->charHeight) / 2 + (look == 1 ? 1 : 0), name);
    if (look == 3)
      for (Rgba& p : label.MutablePixels()) p = {p.r, p.g, p.b, static_cast<uint8_t>(p.a / 3)};
    c.Draw(label, 0, 0);
  }
  return c;
}

Canvas PackBanner(const std::vector<FontAsset>& fonts, int pack) {
  Canvas c(212, 36);
  const Rgba colour = kPackColours[pack];
  for (int y = 0; y < 36; ++y)
    c.FillRect(0, y, 212, 1, Mix(Shade(colour, 0.55f), Shade(style::kNight, 0.8f), y / 35.0f));
  // These two edge lines replace the first and last rows of the gradient, so they have to come
  // after it.
  c.FillRect(0, 0, 212, 1, Mix(colour, style::kWhite, 0.4f));
  c.FillRect(0, 35, 212, 1, Shade(colour, 0.3f));
  Gem(c, 18.0f, 18.0f, 10.0f, colour);
  Text(c, Find(fonts, "HeadingFont"), 36, 6, PackName(pack));
  return c;
}

Canvas NotInstalledCard(const std::vector<FontAsset>& fonts, int pack) {
  Canvas c(256, 192);
  const Rgba colour = kPackColours[pack];
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 256; ++x) {
      // A ghost of a brick wall behind the words.
      const bool mortar = (y % 16 == 0) || ((x + ((y / 16) % 2) * 16) % 32 == 0);
      // Joints fall on every 16th row and every 32nd column, shifted by half a brick in every
      // other course: x = 0, 32 in the first, x = 16, 48 in the second.
      c.Set(x, y, Mix(Shade(style::kNight, 0.7f), Shade(colour, 0.35f), mortar ? 0.05f : 0.22f));
    }
  Gem(c, 128.0f, 62.0f, 22.0f, Mix(colour, style::kSteelDark, 0.45f));
  Text(c, Find(fonts, "HeadingFont"), 128, 100, PackName(pack), true);
  Text(c, Find(fonts, "UIFont"), 128, 130, "is not installed", true);
  Text(c, Find(fonts, "SmallFont"), 128, 160, "Put its board sets in the Boards folder", true);
  return c;
}

// `file` becomes part of the picture's path and `label` is what the button shows, so a label can
// be reworded without moving the picture.
struct LabelledButton {
  const char* file;
  const char* label;
};

const LabelledButton kButtons[] = {{"Back", "Back"},        {"Start", "Start"},
                                   {"Resume", "Resume"},    {"HotSeat", "Hot Seat"},
                                   {"Options", "Options"},  {"HighScore", "High Scores"},
                                   {"Add", "Add"},          {"Delete", "Delete"},
                                   {"MoveUp", "Move Up"},   {"MoveDown", "Move Down"},
                                   {"Easy", "Easy"},        {"Medium", "Medium"},
                                   {"Hard", "Hard"},        {"Impossible", "Impossible"},
                                   {"NoLimit", "No Limit"}, {"Min5", "5 Minutes"},
                                   {"Min10", "10 Minutes"}, {"Min15", "15 Minutes"},
                                   {"Min20", "20 Minutes"}, {"Min30", "30 Minutes"},
                                   {"Editor", "Editor"}};

}  // namespace

void AddStandardGamePictures(const std::vector<FontAsset>& fonts,
                             std::map<std::string, Canvas>& pictures,
                             std::map<std::string, ImageList>& lists) {
  // The order is fixed by the look numbers that GuiButton and PackButton take; swapping two
  // suffixes would file pictures under the wrong names.
  const char* looks[] = {"_Main", "_Down", "_Hover", "_Off"};
  pictures[kDir + "MenuBack.bmp"] = MenuBackdrop(fonts);
  for (const LabelledButton& b : kButtons)
    for (int look = 0; look < 4; ++look)
      pictures[kDir + b.file + looks[look] + ".bmp"] =
          GuiButton(Find(fonts, "UIFontBold"), b.label, look);
  ImageList banners, cards;
  for (int pack = 0; pack < 8; ++pack) {
    // Names count from 1 while pack numbers count from 0: pack 0 is "Pack1". Both lists are filled
    // in pack order, so a frame's position matches its pack.
    const std::string name = "Pack" + std::to_string(pack + 1);
    for (int look = 0; look < 4; ++look)
      pictures[kDir + name + looks[look] + ".bmp"] = PackButton(fonts, pack, look);
    banners.Add(name, PackBanner(fonts, pack));
    cards.Add(name, NotInstalledCard(fonts, pack));
  }
  lists[kDir + "PackBanners.img"] = banners;
  lists[kDir + "NotInstalled.img"] = cards;
}
