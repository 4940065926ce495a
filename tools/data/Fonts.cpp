#include "Fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "FontRaster.h"
#include "Style.h"

namespace {

constexpr int kColumns = 16;

// How one of the game's fonts is drawn: its face, size, colours and spacing.
struct FontDesign {
  const char* type;
  const char* file;
  int pixelSize;
  bool fixedPitch;
  bool icons;    // list fonts carry the status, pack and room icons
  uint32_t top;  // gradient colours of the letters
  uint32_t bottom;
  bool outline;  // a dark outline for large display type
  int lineGap;   // offsety
};

constexpr FontDesign kFonts[] = {
    {"UIFont", "DejaVuSans.ttf", 13, false, false, 0xFFFFFF, 0xD8DEEA, false, 1},
    {"UIFontBold", "DejaVuSans-Bold.ttf", 14, false, false, 0xFFF8E4, 0xF2C14E, false, 1},
    {"SmallFont", "DejaVuSans.ttf", 11, false, false, 0xF0F2F8, 0xC8D0E0, false, 1},
    {"HeadingFont", "DejaVuSans-Bold.ttf", 20, false, false, 0xFFF4D6, 0xF2A93B, true, 2},
    {"TitleFont", "DejaVuSerif-Bold.ttf", 32, false, false, 0xFFF2C0, 0xD08A1E, true, 2},
    {"ScoreFont", "DejaVuSansMono-Bold.ttf", 16, true, false, 0xFFFFFF, 0x8FE3FF, false, 1},
    {"ListFont", "DejaVuSansMono.ttf", 12, true, true, 0xFFFFFF, 0xDDE4F0, false, 1},
    {"ListFontBold", "DejaVuSansMono-Bold.ttf", 13, true, true, 0xFFF8E4, 0xF2C14E, false, 1},
};

// Icon glyph codes drawn by list fonts. Two-cell icons name their left code.
enum Icon {
  kOnline,
  kOffline,
  kPlaying,
  kHosting,
  kChatRoom,
  kSpeaker,
  kMuted,
  kPackA,
  kPackB,
  kPackC,
  kRoomHere,
  kRoomInternet,
  kRoomLan
};
struct IconCode {
  int code;
  Icon icon;
  int cells;
};
constexpr IconCode kIcons[] = {
    {202, kOnline, 1},   {204, kOffline, 1}, {207, kPlaying, 1},  {208, kHosting, 1},
    {210, kChatRoom, 1}, {217, kSpeaker, 1}, {218, kMuted, 1},    {211, kPackA, 2},
    {213, kPackB, 2},    {215, kPackC, 2},   {220, kRoomHere, 2}, {222, kRoomInternet, 2},
    {224, kRoomLan, 2},
};

void DrawIcon(Canvas& c, Icon icon, float w, float h) {
  float cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.42f;
  Rgba outline{14, 16, 26, 255};
  switch (icon) {
    case kOnline:
    case kOffline: {
      Rgba fill = icon == kOnline ? FromHex(0x3BE07A) : FromHex(0x6A7284);
      c.Disc(cx, cy, r + 1, outline);
      c.Disc(cx, cy, r, fill);
      c.Disc(cx - r * 0.3f, cy - r * 0.35f, r * 0.35f, Mix(fill, style::kWhite, 0.7f));
      break;
    }
    case kPlaying:  // ball over a paddle
      c.Disc(cx, cy - r * 0.5f, r * 0.75f, FromHex(0xFFD060));
      c.FillRect(static_cast<int>(cx - r * 1.3f), static_cast<int>(cy + r * 0.7f),
                 static_cast<int>(r * 2.6f) + 1, 2, FromHex(0x8FE3FF));
      break;
    case kHosting:  // pennant flag
      c.Line(cx - r, cy - r * 1.4f, cx - r, cy + r * 1.4f, 1.2f, FromHex(0xC8D0E0));
      c.FillRect(static_cast<int>(cx - r), static_cast<int>(cy - r * 1.4f), static_cast<int>(r * 2),
                 static_cast<int>(r * 1.1f), FromHex(0xF2C14E));
      break;
    case kChatRoom:  // speech bubble
      c.Disc(cx, cy - 1, r * 1.15f, FromHex(0x8FE3FF));
      c.Line(cx - r * 0.6f, cy + r * 0.6f, cx - r * 1.1f, cy + r * 1.4f, 1.6f, FromHex(0x8FE3FF));
      break;
    case kSpeaker:
    case kMuted: {
      Rgba s = FromHex(0xD8DEEA);
      c.FillRect(static_cast<int>(cx - r * 1.1f), static_cast<int>(cy - r * 0.4f), 2,
                 static_cast<int>(r * 0.8f) + 1, s);
      for (int i = 0; i < 3; ++i)
        c.Line(cx - r * 0.6f + i, cy - r * (0.4f + i * 0.3f), cx - r * 0.6f + i,
               cy + r * (0.4f + i * 0.3f), 1.0f, s);
      if (icon == kMuted) {
        c.Line(cx + r * 0.2f, cy - r * 0.6f, cx + r * 1.2f, cy + r * 0.6f, 1.3f, FromHex(0xFF4040));
        c.Line(cx + r * 0.2f, cy + r * 0.6f, cx + r * 1.2f, cy - r * 0.6f, 1.3f, FromHex(0xFF4040));
      } else {
        c.Ring(cx - r * 0.2f, cy, r * 0.9f, 1.0f, Rgba{216, 222, 234, 160});
      }
      break;
    }
    case kPackA:
    case kPackB:
    case kPackC: {  // a little stack of bricks in the pack's colour
      Rgba col = icon == kPackA   ? FromHex(0xD7263D)
                 : icon == kPackB ? FromHex(0x2F6FDE)
                                  : FromHex(0x2E9F52);
      float bw = w * 0.36f, bh = h * 0.2f;
      for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 2; ++k) {
          float x = w * 0.12f + k * (bw + 1) + (row % 2) * bw * 0.5f,
                y = h * 0.22f + row * (bh + 1);
          c.FillRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(bw),
                     static_cast<int>(bh), Shade(col, 1.0f - row * 0.15f));
          c.FillRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(bw), 1,
                     Mix(col, style::kWhite, 0.5f));
        }
      break;
    }
    case kRoomHere: {  // house
      Rgba roof = FromHex(0xF2C14E), wall = FromHex(0xE8ECF4);
      c.Line(cx - r * 1.9f, cy, cx, cy - r * 1.5f, 1.6f, roof);
      c.Line(cx, cy - r * 1.5f, cx + r * 1.9f, cy, 1.6f, roof);
      c.FillRect(static_cast<int>(cx - r * 1.3f), static_cast<int>(cy), static_cast<int>(r * 2.6f),
                 static_cast<int>(r * 1.4f), wall);
      c.FillRect(static_cast<int>(cx - 1), static_cast<int>(cy + r * 0.4f), 2, static_cast<int>(r),
                 FromHex(0x9C6137));
      break;
    }
    case kRoomInternet: {  // globe
      float gr = std::min(w, h) * 0.38f;
      c.Disc(cx, cy, gr, FromHex(0x2F6FDE));
      c.Ring(cx, cy, gr, 1.0f, FromHex(0x8FE3FF));
      c.Line(cx - gr, cy, cx + gr, cy, 1.0f, FromHex(0x8FE3FF));
      c.Line(cx, cy - gr, cx, cy + gr, 1.0f, FromHex(0x8FE3FF));
      break;
    }
    case kRoomLan: {  // two linked screens
      Rgba s = FromHex(0x9BD33C);
      c.FillRect(static_cast<int>(w * 0.08f), static_cast<int>(cy - r), static_cast<int>(w * 0.3f),
                 static_cast<int>(r * 1.4f), s);
      c.FillRect(static_cast<int>(w * 0.62f), static_cast<int>(cy - r), static_cast<int>(w * 0.3f),
                 static_cast<int>(r * 1.4f), s);
      c.Line(w * 0.38f, cy, w * 0.62f, cy, 1.2f, FromHex(0xE8ECF4));
      break;
    }
  }
}

std::string CharsFor(bool icons) {
  std::string chars;
  chars += '\x7F';  // cell 0: blank; every code not in the sheet draws as it
  for (int c = 32; c < 127; ++c) chars += static_cast<char>(c);
  for (int c = 128; c < 256; ++c) {
    if (c < 160 && Cp1252ToUnicode(static_cast<uint8_t>(c)) == 0) continue;
    chars += static_cast<char>(c);
  }
  (void)icons;
  return chars;
}

// Writes the "chars" value so the definition reader gives back exactly these bytes: the
// leading DEL keeps a value starting in blanks intact, and backslashes are doubled.
std::string CharsValue(const std::string& chars) {
  std::string v;
  for (char c : chars) {
    if (c == '\\') v += '\\';
    v += c;
  }
  return v;
}

}  // namespace

std::vector<FontAsset> MakeFonts() {
  std::vector<FontAsset> fonts;
  for (const FontDesign& design : kFonts) {
    auto raster = FontRaster::Open(design.file, design.pixelSize);
    if (!raster) return {};
    FontAsset font;
    font.type = design.type;
    font.fixedPitch = design.fixedPitch;
    font.chars = CharsFor(design.icons);
    std::map<int, int> iconCell;  // code -> which cell of its icon (0 or 1)
    std::map<int, Icon> iconOf;
    if (design.icons)
      for (const IconCode& ic : kIcons)
        for (int k = 0; k < ic.cells; ++k) iconCell[ic.code + k] = k, iconOf[ic.code + k] = ic.icon;

    const int pad = design.outline ? 2 : 1;  // room for outline and shadow
    std::vector<GlyphBitmap> glyphs;
    int minLeft = 0, maxRight = 0, maxAdvance = 0;
    for (unsigned char ch : font.chars) {
      uint32_t cp = ch == 0x7F ? 0 : Cp1252ToUnicode(ch);
      GlyphBitmap g = cp ? raster->Render(cp) : GlyphBitmap{};
      if (iconOf.count(ch)) g = GlyphBitmap{};
      glyphs.push_back(g);
      if (!g.found) continue;
      minLeft = std::min(minLeft, g.left);
      maxRight = std::max(maxRight, g.left + g.width);
      if (ch < 127) maxAdvance = std::max(maxAdvance, g.advance);
    }
    GlyphBitmap m = raster->Render('M');
    int mono = design.fixedPitch ? m.advance : 0;
    int originX = pad - minLeft;
    font.charWidth = std::max(maxRight, design.fixedPitch ? mono : maxAdvance) + originX + pad;
    font.charHeight = raster->LineHeight() + pad * 2;
    int baseline = pad + raster->Ascender();
    int rows = (static_cast<int>(font.chars.size()) + kColumns - 1) / kColumns;
    font.sheet = Canvas(font.charWidth * kColumns, font.charHeight * rows);

    Rgba top = FromHex(design.top), bottom = FromHex(design.bottom);
    for (size_t i = 0; i < glyphs.size(); ++i) {
      int cellX = static_cast<int>(i % kColumns) * font.charWidth;
      int cellY = static_cast<int>(i / kColumns) * font.charHeight;
      Canvas cell(font.charWidth, font.charHeight);
      unsigned char code = static_cast<unsigned char>(font.chars[i]);
      if (iconOf.count(code)) {
        int cells = 1;
        for (const IconCode& ic : kIcons)
          if (code >= ic.code && code < ic.code + ic.cells) cells = ic.cells;
        Canvas wide(font.charWidth * 2, font.charHeight);
        DrawIcon(wide, iconOf[code], static_cast<float>(mono * cells),
                 static_cast<float>(font.charHeight));
        cell = wide.Crop(iconCell[code] * mono, 0, mono, font.charHeight);
      } else if (glyphs[i].found) {
        const GlyphBitmap& g = glyphs[i];
        // Every letter, above 127 too, advances by its own width (see the advances below).
        const int shift = 0;
        auto cov = [&](int x, int y) -> float {
          int gx = x - (originX + g.left + shift), gy = y - (baseline - g.top);
          if (gx < 0 || gy < 0 || gx >= g.width || gy >= g.height) return 0;
          return g.coverage[static_cast<size_t>(gy) * g.width + gx] / 255.0f;
        };
        for (int y = 0; y < font.charHeight; ++y)
          for (int x = 0; x < font.charWidth; ++x) {
            float shadow = cov(x - 1, y - 1);
            if (design.outline) {
              float o = 0;
              for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) o = std::max(o, cov(x - dx, y - dy));
              shadow = std::max(shadow * 0.8f, std::max(o, cov(x - 2, y - 2) * 0.6f));
            }
            cell.Blend(x, y, Rgba{12, 12, 26, 255}, shadow * (design.outline ? 0.95f : 0.7f));
            float t = std::clamp(static_cast<float>(y - (baseline - raster->Ascender())) /
                                     std::max(1, raster->Ascender()),
                                 0.0f, 1.0f);
            cell.Blend(x, y, Mix(top, bottom, t), cov(x, y));
          }
      }
      font.sheet.Blit(cell, cellX, cellY);
    }
    // The colour key must only appear where the mask is empty.
    for (Rgba& p : font.sheet.MutablePixels()) {
      if (p.a == 0)
        p = {0, 0, 0, 0};
      else if (p.r < 8 && p.g < 8 && p.b < 8)
        p.r = p.g = p.b = 10;
    }

    // Advances: the default is the widest glyph, so the game's redraw and click areas
    // (which count characters times the default advance) always cover the text; every
    // ASCII glyph then gets its own width.
    font.advance = design.fixedPitch ? mono : maxAdvance;
    font.advances.assign(256, font.advance);
    std::string widths;
    int count = 0;
    if (!design.fixedPitch) {
      for (size_t i = 0; i < font.chars.size(); ++i) {
        unsigned char code = static_cast<unsigned char>(font.chars[i]);
        // Braces would open and close blocks in the definition file, so "{" and "}" keep
        // the default advance.
        if (code < 32 || code > 126 || code == '{' || code == '}') continue;
        int adv = glyphs[i].found ? glyphs[i].advance : font.advance;
        font.advances[code] = adv;
        ++count;
        // A value cannot start with a blank or "=", so those two ride behind a no-break
        // space; the reader takes the first byte from 32 to 127.
        std::string ch = (code == ' ' || code == '=') ? std::string("\xA0") + char(code)
                                                      : std::string(1, char(code));
        // For the comma itself the number is written twice, so that it reads the same
        // whether the number is taken after the comma that follows the character or after
        // the first comma of the value.
        std::string value = ch + "," + std::to_string(adv);
        if (code == ',') value = "," + std::to_string(adv) + "," + std::to_string(adv);
        widths += "FontWidth" + std::to_string(count) + " " + value + "\r\n";
      }
    }
    for (size_t i = 0; i < font.chars.size(); ++i)
      if (font.chars[i] == '\x7F') font.advances[0x7F] = font.advance;
    // Letters from 128 up cannot be named in a "FontWidth" value: their advances go in one
    // list, codes 128 to 255 in order (icons and missing glyphs keep the default).
    std::string high;
    if (!design.fixedPitch) {
      for (int code = 128; code < 256; ++code) {
        const size_t i = font.chars.rfind(static_cast<char>(code));
        int adv = font.advance;
        if (i != std::string::npos && glyphs[i].found &&
            !iconOf.count(static_cast<unsigned char>(code)))
          adv = glyphs[i].advance;
        font.advances[code] = adv;
        high += (code == 128 ? "" : ",") + std::to_string(adv);
      }
    }

    std::string base = std::string("common/fonts/") + design.type;
    font.sheetPath = base + ".bmp";
    font.maskPath = base + "_a.bmp";
    font.entPath = base + ".ent";
    char head[512];
    std::snprintf(head, sizeof head,
                  "# %s: %s at %d pixels, rasterised from DejaVu.\r\n"
                  "class font\r\ntype %s\r\nimage %s\r\nalphaimage %s\r\ntransparent 1\r\n"
                  "charwidth %d\r\ncharheight %d\r\noffsetx %d\r\noffsety %d\r\n",
                  design.type, design.file, design.pixelSize, design.type, font.sheetPath.c_str(),
                  font.maskPath.c_str(), font.charWidth, font.charHeight,
                  font.advance - font.charWidth, design.lineGap);
    font.definition = head;
    font.definition += "chars " + CharsValue(font.chars) + "\r\n";
    font.definition += "numfontelements " + std::to_string(count) + "\r\n" + widths;
    if (!high.empty()) font.definition += "HighAdvances " + high + "\r\n";
    fonts.push_back(std::move(font));
  }
  return fonts;
}

void DrawFontText(Canvas& c, const FontAsset& font, int x, int y, const std::string& text) {
  int columns = font.sheet.Width() / font.charWidth;
  for (unsigned char ch : text) {
    size_t pos = font.chars.rfind(static_cast<char>(ch));
    size_t g = pos == std::string::npos ? 0 : pos;
    c.Draw(font.sheet.Crop(static_cast<int>(g % columns) * font.charWidth,
                           static_cast<int>(g / columns) * font.charHeight, font.charWidth,
                           font.charHeight),
           x, y);
    x += font.advances[ch];
  }
}
