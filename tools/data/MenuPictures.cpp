/*
 * Draws the main menu's buttons, backdrop and logo, with text rendered directly from font faces.
 * MakeMenuPictures opens three faces, then pairs every entry of the two label tables with four
 * looks and stores the canvases by path. Text goes through one routine that colours glyph
 * coverage; the logo runs it twice, first as a mask for its outline and shadow. A face that is
 * null costs only the text, and the shapes are still drawn.
 */
#include "MenuPictures.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "FontRaster.h"
#include "Noise.h"
#include "Style.h"

namespace {

constexpr int kMenuButtonW = 240;
constexpr int kMenuButtonH = 40;
constexpr int kValueButtonW = 150;
constexpr int kValueButtonH = 32;
constexpr int kBackdropHeight = 480;  // the whole screen: the menus' fire burns over it

// Text straight from a DejaVu face (the menus use sizes the bitmap fonts do not have).
int RasterTextWidth(const FontRaster& face, const std::string& text) {
  // Adds up the same advances that DrawRasterText steps by, so a label centred with this width
  // lands where it is expected.
  int w = 0;
  for (unsigned char c : text) w += face.Render(Cp1252ToUnicode(c)).advance;
  return w;
}

void DrawRasterText(Canvas& c, const FontRaster& face, int x, int baseline, const std::string& text,
                    Rgba top, Rgba bottom) {
  // The ascent divides the gradient below, so it is kept at 1 or more.
  const int ascent = std::max(1, face.Ascender());
  for (unsigned char ch : text) {
    const GlyphBitmap g = face.Render(Cp1252ToUnicode(ch));
    for (int gy = 0; gy < g.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx) {
        const uint8_t cover = g.coverage[static_cast<size_t>(gy) * g.width + gx];
        if (!cover) continue;
        // g.top counts upwards from the baseline to the glyph's first row: with baseline 30 and
        // top 13, drawing starts at row 17.
        const int py = baseline - g.top + gy;
        // The colour depends on the height in the line and not on the single glyph, so the
        // gradient lines up across letters. It is 0 one ascent above the baseline and 1 at the
        // baseline; parts below it keep the bottom colour.
        const float t = std::clamp(static_cast<float>(py - (baseline - ascent)) / ascent, 0.f, 1.f);
        c.Blend(x + g.left + gx, py, Mix(top, bottom, t), cover / 255.0f);
      }
    x += g.advance;
  }
}

// The same text with a dark outline and a drop shadow, for large type over pictures.
void DrawOutlinedText(Canvas& c, const FontRaster& face, int x, int baseline,
                      const std::string& text, Rgba top, Rgba bottom, int outline) {
  // The mask has the canvas's size, so both use the same coordinates. Only its alpha is read
  // later; the white does not matter.
  Canvas mask(c.Width(), c.Height());
  DrawRasterText(mask, face, x, baseline, text, style::kWhite, style::kWhite);
  Canvas under(c.Width(), c.Height());
  for (int y = 0; y < c.Height(); ++y)
    for (int xx = 0; xx < c.Width(); ++xx) {
      float a = 0.0f;
      // Takes the strongest text alpha within a small disc, which thickens the letters by the
      // outline width. The extra 1 rounds the disc: for outline 3 the limit is 10, so the offset
      // (3, 1) counts and (3, 2), at 13, does not. The Inside test must come before At near the
      // borders.
      for (int dy = -outline; dy <= outline; ++dy)
        for (int dx = -outline; dx <= outline; ++dx)
          if (mask.Inside(xx - dx, y - dy) && dx * dx + dy * dy <= outline * outline + 1)
            a = std::max(a, mask.At(xx - dx, y - dy).a / 255.0f);
      // The shadow is the mask moved 3 right and 4 down at 70 percent. It is blended before the
      // outline, which therefore covers it.
      const float shadow = mask.Inside(xx - 3, y - 4) ? mask.At(xx - 3, y - 4).a / 255.0f : 0.0f;
      if (shadow > 0.0f) under.Blend(xx, y, style::kShadow, shadow * 0.7f);
      if (a > 0.0f) under.Blend(xx, y, Shade(style::kShadow, 1.0f), a);
    }
  // The dark layer goes down first and the coloured text over it, so the outline shows only around
  // the letters.
  c.Draw(under, 0, 0);
  DrawRasterText(c, face, x, baseline, text, top, bottom);
}

// A rounded panel with a vertical gradient, a light top edge and a rim.
void Panel(Canvas& c, int w, int h, Rgba top, Rgba bottom, Rgba rim, Rgba shine) {
  const float r = 9.0f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The code uses d as a signed distance from the rim, negative inside. At d = 0 a pixel is
      // half covered, from -0.5 inwards it is full, and past 0.5 it is skipped.
      const float d = RoundRectDistance(x + 0.5f, y + 0.5f, 0, 0, w, h, r);
      if (d > 0.5f) continue;
      const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      Rgba col = Mix(top, bottom, static_cast<float>(y) / std::max(1, h - 1));
      // The rim takes the outer 1.6 pixels. The shine follows just inside it, down to 3 pixels
      // deep, and only in the upper half, as if lit from above.
      if (d > -1.6f)
        col = rim;
      else if (y < h / 2 && d > -3.0f)
        col = Mix(col, shine, 0.35f);
      c.Blend(x, y, col, cover);
    }
}

// A button in one of its four looks: 0 normal, 1 pressed, 2 the hover ring alone, 3 off.
Canvas Button(const FontRaster* face, int w, int h, const std::string& label, int look) {
  Canvas c(w, h);
  // The ring uses the same radius of 9 as Panel, so it follows the button's edge when laid over
  // another look. It has no face and no label.
  if (look == 2) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float d = RoundRectDistance(x + 0.5f, y + 0.5f, 0, 0, w, h, 9.0f);
        if (d <= 0.5f && d > -2.6f) c.Blend(x, y, style::kGold, std::clamp(0.5f - d, 0.f, 1.f));
      }
    return c;
  }
  switch (look) {
    case 0:
      Panel(c, w, h, style::kNightLight, style::kNight, style::kSteel, style::kSteel);
      break;
    case 1:
      Panel(c, w, h, style::kGoldDeep, Shade(style::kGoldDeep, 0.55f), style::kGold, style::kGold);
      break;
    default:
      Panel(c, w, h, style::kSteelDark, Shade(style::kSteelDark, 0.6f), style::kSteelDark,
            style::kSteelDark);
      break;
  }
  if (face) {
    const int x = (w - RasterTextWidth(*face, label)) / 2;
    // Centres the span from ascender to descender, with the descender negative. For h = 40,
    // ascender 17 and descender -4 the baseline is 26, so the text spans rows 9 to 30. The pressed
    // look sits one pixel lower.
    const int baseline = (h + face->Ascender() + face->Descender()) / 2 + (look == 1 ? 1 : 0);
    Rgba top = style::kCream, bottom = style::kGold;
    if (look == 1) top = style::kWhite, bottom = style::kCream;
    if (look == 3) top = bottom = Shade(style::kSteel, 0.8f);
    // The shadow is the same text one pixel right and down, and must be drawn before the label.
    DrawRasterText(c, *face, x + 1, baseline + 1, label, style::kShadow, style::kShadow);
    DrawRasterText(c, *face, x, baseline, label, top, bottom);
  }
  return c;
}

// Deep night blue darkening towards the horizon, with a faint starfield and a soft glow
// behind the title. It fills the screen: the menus' fire burns over its lower part and
// lets it show through where the flames are thin.
Canvas Backdrop() {
  Canvas c(640, kBackdropHeight);
  const Rgba horizon = Shade(style::kNight, 0.8f);
  for (int y = 0; y < kBackdropHeight; ++y)
    for (int x = 0; x < 640; ++x) {
      // t reaches 1 at row 400 and stays there. The cubic in the next step eases both ends: t =
      // 0.25 gives about 0.16, and t = 0.5 gives 0.5.
      const float t = std::clamp(y / 400.0f, 0.0f, 1.0f);
      Rgba col = Mix(style::kNightLight, horizon, t * t * (3 - 2 * t));
      // The glow is an ellipse around (320, 78), 300 pixels to each side and 90 up and down; it is
      // 0 beyond that.
      const float dx = (x - 320) / 300.0f, dy = (y - 78) / 90.0f;
      const float glow = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
      col = Mix(col, style::kGoldDeep, glow * glow * 0.22f * (1.0f - t));
      const float n = Fbm(x / 90.0f, y / 90.0f, 77, 4);
      col = Shade(col, 0.85f + 0.3f * n);
      // The hash depends only on the pixel's position, so the stars are the same in each run. One
      // in 1400 over 440 rows makes about 200. Their strength drops from 0.55 at the top to about
      // 0.17 at row 400.
      if (y < 440 && HashU32(static_cast<uint32_t>(y * 640 + x) ^ 0x5EC0u) % 1400 == 0)
        col = Mix(col, style::kCream, 0.55f * (1.0f - 0.7f * t));
      c.Set(x, y, col);
    }
  return c;
}

// The title with a thin gold rule under it.
Canvas Logo(const FontRaster* face) {
  Canvas c(440, 116);
  for (int x = 20; x < 420; ++x) {
    // The rule is at full strength within 75 pixels of the centre and fades to nothing at 200; at
    // x = 95 the factor is 0.6.
    const float edge = std::clamp((1.0f - std::fabs(x - 220.0f) / 200.0f) * 1.6f, 0.0f, 1.0f);
    c.Blend(x, 112, style::kGold, edge * 0.8f);
    c.Blend(x, 113, style::kGoldDeep, edge * 0.6f);
  }
  // Without a face the logo is still a valid picture that holds just the rule.
  if (!face) return c;
  const std::string text = "CORVENT";
  const int x = (440 - RasterTextWidth(*face, text)) / 2;
  DrawOutlinedText(c, *face, x, 78, text, style::kCream, style::kGoldDeep, 3);
  return c;
}

std::string Stem(const std::string& s) {
  return "common/gui/" + s;
}

}  // namespace

// Each pair is a file stem and the text drawn on the button. The list is built once, on the first
// call, so the returned reference stays valid.
const std::vector<std::pair<std::string, std::string>>& MenuButtonLabels() {
  static const std::vector<std::pair<std::string, std::string>> labels = {
      {"MenuStandardGame", "Standard Game"},
      {"MenuNetworkGame", "Network Game"},
      {"MenuSettings", "Settings"},
      {"MenuWebPage", "Web Page"},
      {"MenuQuit", "Quit"},
      {"MenuBack", "Back"},
      {"MenuPlay", "Play"}};
  return labels;
}

// These get the smaller value button. The stem, not the label, must be unique, because it becomes
// the path.
const std::vector<std::pair<std::string, std::string>>& MenuValueLabels() {
  static const std::vector<std::pair<std::string, std::string>> labels = {
      {"ValueOn", "On"},         {"ValueOff", "Off"},
      {"Value25", "25 %"},       {"Value50", "50 %"},
      {"Value75", "75 %"},       {"Value100", "100 %"},
      {"ValueNormal", "Normal"}, {"ValueReversed", "Reversed"},
      {"ValueWindow", "Window"}, {"ValueFullScreen", "Full Screen"},
      {"ValueFull", "Full"},     {"ValueDimmed", "Dimmed"},
      {"ValueNone", "None"},     {"ValueMouse", "Mouse"},
      {"ValueKeys", "Keys"},     {"ValueGamepad", "Gamepad"},
      {"Replays10", "10"},       {"Replays25", "25"},
      {"Replays50", "50"},       {"Replays100", "100"},
      {"Replays250", "250"},     {"Replays500", "500"}};
  return labels;
}

std::map<std::string, Canvas> MakeMenuPictures() {
  std::map<std::string, Canvas> out;
  // These faces live until the function returns, while the drawing functions only borrow them
  // through get().
  const std::unique_ptr<FontRaster> big = FontRaster::Open("DejaVuSans-Bold.ttf", 18);
  const std::unique_ptr<FontRaster> small = FontRaster::Open("DejaVuSans-Bold.ttf", 15);
  const std::unique_ptr<FontRaster> logo = FontRaster::Open("DejaVuSerif-Bold.ttf", 76);
  const char* looks[] = {"_Main", "_Down", "_Hover", "_Off"};
  // The entry MenuQuit, for example, yields common/gui/MenuQuit_Main.bmp and its _Down, _Hover and
  // _Off pictures.
  for (const auto& [stem, label] : MenuButtonLabels())
    for (int look = 0; look < 4; ++look)
      out[Stem(stem) + looks[look] + ".bmp"] =
          Button(big.get(), kMenuButtonW, kMenuButtonH, label, look);
  for (const auto& [stem, label] : MenuValueLabels())
    for (int look = 0; look < 4; ++look)
      out[Stem(stem) + looks[look] + ".bmp"] =
          Button(small.get(), kValueButtonW, kValueButtonH, label, look);
  out[Stem("MenuBackdrop.bmp")] = Backdrop();
  out[Stem("MenuLogo.bmp")] = Logo(logo.get());
  return out;
}
