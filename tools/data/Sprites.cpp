/*
 * Draws the play-field pictures pixel by pixel: bricks, paddles, power-up capsules and explosions.
 * Helper functions each paint one picture onto a canvas from distances, gradients and hashed
 * noise. The four Make functions call them in a fixed order and collect the results in image
 * lists, where the order of adding decides an image's place. Bricks, paddles and explosions pass
 * through KeyedForScreen as their last step, while capsules go in as plain rectangles.
 */
#include "Sprites.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "FontRaster.h"
#include "Noise.h"
#include "Style.h"

namespace {

constexpr float kPi = 3.14159265f;

struct NamedColour {
  const char* name;
  uint32_t rgb;
};

// Normal brick colours in list order (images 1 to 16).
constexpr NamedColour kBrickColours[] = {
    {"red", 0xD7263D},    {"orange", 0xF46036}, {"yellow", 0xF6C945},  {"lime", 0x9BD33C},
    {"green", 0x2E9F52},  {"teal", 0x1B998B},   {"cyan", 0x2EC4E6},    {"blue", 0x2F6FDE},
    {"indigo", 0x4B3FB8}, {"purple", 0x8E44C9}, {"magenta", 0xD13BA8}, {"pink", 0xF28DB2},
    {"white", 0xE8ECF4},  {"silver", 0x8D99AE}, {"gold", 0xE0A526},    {"brown", 0x9C6137},
};

// A glossy bevelled brick: dark rim, lit top-left bevel, shaded bottom-right bevel, a
// vertical body gradient and a soft highlight band across the upper half.
Canvas GlossyBrick(int w, int h, Rgba base, float gloss = 1.0f) {
  Canvas c(w, h);
  // A seventh of the shorter side, at least one pixel: 2 for both 30 x 15 and 16 x 16.
  int bevel = std::max(1, std::min(w, h) / 7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float fy = (y + 0.5f) / h;
      Rgba p = Shade(base, 1.12f - 0.38f * fy);
      // A bell curve centred 28% down. The highest gloss in use, 1.4, gives a mix of 0.63, so
      // white never fully hides the colour.
      float band = std::exp(-std::pow((fy - 0.28f) / 0.16f, 2.0f)) * 0.45f * gloss;
      p = Mix(p, style::kWhite, band);
      bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      // Distances count from just inside the rim. Comparing two of them cuts the top-right and
      // bottom-left corners diagonally where light meets dark. On a 30 x 15 brick, pixel (28, 1)
      // has 0 from both top and right and counts as top; (28, 2) has 1 and 0 and falls through to
      // the right side. The order of the tests decides such ties.
      int fromLeft = x - 1, fromTop = y - 1, fromRight = w - 2 - x, fromBottom = h - 2 - y;
      if (rim) {
        p = Shade(base, 0.32f);
      } else if (fromTop < bevel && fromTop <= fromRight) {
        p = Mix(Shade(base, 1.25f), style::kWhite, 0.45f);
      } else if (fromLeft < bevel && fromLeft <= fromBottom) {
        p = Mix(Shade(base, 1.15f), style::kWhite, 0.25f);
      } else if (fromBottom < bevel) {
        p = Shade(base, 0.55f);
      } else if (fromRight < bevel) {
        p = Shade(base, 0.65f);
      }
      c.At(x, y) = p;
    }
  return c;
}

// Painted back to front: an offset shadow, the metal, then a small highlight towards the upper
// left.
void Rivet(Canvas& c, float x, float y, float r) {
  c.Disc(x + 0.4f, y + 0.4f, r, Rgba{20, 24, 32, 200});
  c.Disc(x, y, r, FromHex(0xC9D2E0));
  c.Disc(x - r * 0.3f, y - r * 0.3f, r * 0.45f, style::kWhite);
}

// Each crack is a walk of three joined strokes. Hash2 gets a different second argument for each
// choice, so position, angle, lengths and turns vary independently, and the same seed redraws the
// same cracks.
void Crack(Canvas& c, uint32_t seed, int count, Rgba colour) {
  for (int i = 0; i < count; ++i) {
    float x = 2 + Hash2(i, 1, seed) * (c.Width() - 4), y = 2 + Hash2(i, 2, seed) * (c.Height() - 4);
    float a = Hash2(i, 3, seed) * 2 * kPi;
    for (int s = 0; s < 3; ++s) {
      float len = 2.5f + Hash2(i, 4 + s, seed) * c.Width() * 0.18f;
      float nx = x + std::cos(a) * len, ny = y + std::sin(a) * len;
      c.Line(x, y, nx, ny, 1.0f, colour);
      x = nx, y = ny;
      // Bends the next stroke by at most 0.8 radians either way for a hash of 0 to 1, so the crack
      // wanders without doubling back sharply.
      a += (Hash2(i, 9 + s, seed) - 0.5f) * 1.6f;
    }
  }
}

Canvas ExplosiveBrick(int w, int h, int frame) {
  // Gives 0.5, 1, 0.5 and 0 for frames 0 to 3, so the pulse loops smoothly back to frame 0.
  float glow = 0.5f + 0.5f * std::sin(frame * kPi / 2);
  Canvas c = GlossyBrick(w, h, Mix(FromHex(0x7A1010), FromHex(0xC0301A), glow * 0.6f), 0.6f);
  // Hazard stripes across the body.
  for (int y = 2; y < h - 2; ++y)
    for (int x = 2; x < w - 2; ++x)
      if (((x + y + frame) / 3) % 2 == 0) c.Blend(x, y, FromHex(0x200808), 0.35f);
  // A glowing core that pulses through the four frames.
  float r = std::min(w, h) * (0.22f + 0.08f * glow);
  // The translucent halo goes first, so that the solid core covers its middle.
  c.Disc(w / 2.0f, h / 2.0f, r + 1.5f, Rgba{255, 140, 30, static_cast<uint8_t>(90 + 90 * glow)});
  c.Disc(w / 2.0f, h / 2.0f, r, Mix(FromHex(0xFFB020), FromHex(0xFFF6C0), glow));
  return c;
}

Canvas SteelBrick(int w, int h, bool almost) {
  Rgba base = almost ? FromHex(0x9AA6BC) : FromHex(0x5C6478);
  Canvas c = GlossyBrick(w, h, base, 0.5f);
  for (int y = 2; y < h - 2; ++y)
    for (int x = 2; x < w - 2; ++x) {
      // The noise changes fast across and slowly down, which stretches it into vertical streaks
      // like brushed metal.
      float n = ValueNoise(x * 0.9f, y * 0.12f, almost ? 11 : 12);
      c.Blend(x, y, n > 0.5f ? style::kWhite : style::kShadow, std::fabs(n - 0.5f) * 0.25f);
    }
  float r = std::max(1.0f, std::min(w, h) * 0.1f);
  float m = std::min(w, h) * 0.26f;
  Rivet(c, m, m, r);
  Rivet(c, w - m, h - m, r);
  // Only a wide brick has room for four rivets. 30 x 15 passes (30 > 22.5); 16 x 16 keeps the two
  // on the diagonal.
  if (w > h * 1.5f) {
    Rivet(c, w - m, m, r);
    Rivet(c, m, h - m, r);
  }
  if (almost) Crack(c, 77, 2, Rgba{40, 44, 56, 220});
  return c;
}

Canvas ZappedBrick(int w, int h) {
  Canvas c = GlossyBrick(w, h, FromHex(0x5E7FA0), 0.8f);
  float cx = w / 2.0f, cy = h / 2.0f, s = std::min(w, h) * 0.32f;
  Rgba bolt = FromHex(0xFFF3A0);
  // Three strokes form the bolt, each starting exactly where the previous one ended. The middle
  // one climbs slightly to make the zigzag.
  c.Line(cx + s * 0.4f, cy - s, cx - s * 0.2f, cy + s * 0.1f, 1.3f, bolt);
  c.Line(cx - s * 0.2f, cy + s * 0.1f, cx + s * 0.3f, cy - s * 0.05f, 1.3f, bolt);
  c.Line(cx + s * 0.3f, cy - s * 0.05f, cx - s * 0.4f, cy + s, 1.3f, bolt);
  return c;
}

// Stage counts the hits taken, 0 to 2. Each one darkens the stone by 12%.
Canvas StoneBrick(int w, int h, int stage) {
  Canvas c = GlossyBrick(w, h, Shade(FromHex(0xB08A5A), 1.0f - stage * 0.12f), 0.35f);
  for (int y = 2; y < h - 2; ++y)
    for (int x = 2; x < w - 2; ++x) {
      float n = Fbm(x * 0.35f, y * 0.35f, 31, 3);
      c.Blend(x, y, n > 0.5f ? FromHex(0xE8D0A8) : FromHex(0x4A3520), std::fabs(n - 0.5f) * 0.7f);
    }
  // Pips show how many hits are left; cracks show the damage taken.
  int left = 3 - stage;
  for (int i = 0; i < left; ++i) {
    // Centres the row whatever the count: two pips sit at -0.5 and +0.5 steps, a single one at 0.
    // A step is 5.4 pixels on a brick 30 wide and 4 on one 16 wide.
    float px = w / 2.0f + (i - (left - 1) / 2.0f) * std::max(4.0f, w * 0.18f);
    c.Disc(px, h / 2.0f, std::max(1.3f, std::min(w, h) * 0.11f), FromHex(0xFFE9B0));
  }
  // Two cracks at stage 1 and four at stage 2. The seed changes with the stage, so the second set
  // is drawn afresh and does not extend the first.
  if (stage > 0) Crack(c, 50 + stage, stage * 2, Rgba{30, 20, 10, 230});
  return c;
}

Canvas HiddenBrick(int w, int h) {
  Canvas c = GlossyBrick(w, h, FromHex(0x9FE8F0), 1.4f);
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x)
      if ((x * 2 + y) % 11 == 0) c.Blend(x, y, style::kWhite, 0.6f);
  return c;
}

}  // namespace

// The order is sixteen colours, four explosive frames, the two steels, zapped, three stone stages
// and hidden. Inserting an image in the middle would shift all later ones.
ImageList MakeBrickList(int w, int h) {
  ImageList list;
  for (const NamedColour& nc : kBrickColours)
    list.Add(nc.name, KeyedForScreen(GlossyBrick(w, h, FromHex(nc.rgb))));
  for (int f = 0; f < 4; ++f) list.Add("explo", KeyedForScreen(ExplosiveBrick(w, h, f)));
  list.Add("almostinvin", KeyedForScreen(SteelBrick(w, h, true)));
  list.Add("invin", KeyedForScreen(SteelBrick(w, h, false)));
  list.Add("zapped", KeyedForScreen(ZappedBrick(w, h)));
  for (int s = 0; s < 3; ++s) list.Add("multi", KeyedForScreen(StoneBrick(w, h, s)));
  list.Add("hidden", KeyedForScreen(HiddenBrick(w, h)));
  return list;
}

namespace {

// A chrome paddle: rounded bar, gold end caps, state colour in the middle, and a glint that
// travels along it through the four animation frames.
Canvas PaddleFrame(int w, int state, int frame) {
  int h = kPaddleHeight;
  Canvas c(w, h);
  Rgba core = state == 0 ? FromHex(0x4F7CC9) : state == 1 ? FromHex(0x33C27A) : FromHex(0xE2532E);
  float radius = h / 2.0f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The distance is negative inside the shape. With a radius of half the height, the ends
      // become half circles.
      float d = RoundRectDistance(x + 0.5f, y + 0.5f, 0.5f, 0.5f, w - 1.0f, h - 1.0f, radius);
      // Turns the distance into edge coverage: full at half a pixel inside, none at half a pixel
      // outside, which smooths the outline.
      float cov = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (cov <= 0) continue;
      float fy = (y + 0.5f) / h;
      // Cylinder shading: bright band above the middle, dark at the bottom.
      float light = 0.55f + 0.75f * std::exp(-std::pow((fy - 0.32f) / 0.22f, 2.0f)) - 0.35f * fy;
      bool cap = x < h * 0.9f || x >= w - h * 0.9f;
      Rgba base = cap ? style::kGold : Mix(style::kSteel, core, 0.55f);
      if (!cap && (x == static_cast<int>(h * 0.9f) || x == static_cast<int>(w - h * 0.9f) - 1))
        base = Shade(style::kGoldDeep, 0.7f);
      Rgba p = Shade(base, light);
      // The glint's centre sits at 1/8, 3/8, 5/8 and 7/8 of the width, so a 120-pixel paddle has
      // it at 15, 45, 75 and 105.
      float glintX = (frame + 0.5f) / 4.0f * w;
      float glint = std::exp(-std::pow((x - glintX) / (w * 0.08f), 2.0f)) * (1.0f - fy);
      p = Mix(p, style::kWhite, std::min(0.8f, glint));
      if (d > -1.0f) p = Shade(p, 0.55f);  // outline
      p.a = static_cast<uint8_t>(cov * 255);
      c.At(x, y) = p;
    }
  if (state == 1) {  // magnet coils
    for (int i = 1; i < 4; ++i) {
      float x = w * i / 4.0f;
      // Adding the coil's number to the frame shifts each coil a quarter cycle from its neighbour,
      // so the brightness seems to run along the paddle.
      float pulse = 0.5f + 0.5f * std::sin((frame + i) * kPi / 2);
      c.Line(x, 2, x, h - 3, 1.2f, Mix(FromHex(0xB8FFD8), style::kWhite, pulse));
    }
  } else if (state == 2) {  // laser barrels near both caps
    // 17.5 pixels in from each end. Even on the 40-pixel paddle the two 4-pixel barrels stay
    // apart.
    for (float x : {h * 1.25f, w - h * 1.25f}) {
      c.FillRect(static_cast<int>(x) - 2, 1, 4, h / 2, FromHex(0x40302A));
      float pulse = 0.5f + 0.5f * std::sin(frame * kPi / 2);
      c.Disc(x, 3, 1.6f, Mix(FromHex(0xFF6020), FromHex(0xFFF0A0), pulse));
    }
  }
  return c;
}

}  // namespace

// Sixty images: state first, then size from widest to narrowest, then frame. Counting from 0, an
// image is at state * 20 + (4 - size) * 4 + frame, so state 1, size 2, frame 3 is at 31.
ImageList MakePaddleList() {
  ImageList list;
  for (int state = 0; state < 3; ++state)
    for (int size = 4; size >= 0; --size)
      for (int frame = 0; frame < 4; ++frame)
        list.Add("paddle", KeyedForScreen(PaddleFrame(kPaddleWidths[size], state, frame)));
  return list;
}

namespace {

struct CapsuleLook {
  const char* name;
  const char* label;  // UTF-8
  uint32_t colour;
};

// Power-ups 1 to 22 in number order; green helps, red hurts, gold changes the board.
constexpr CapsuleLook kCapsules[] = {
    {"ExtraLife", "+1", 0x2FB45A},
    {"BlitzBall", "B", 0x1FA6C4},
    {"IceBall", "\xE2\x9D\x84", 0x6FB8F0},  // snowflake
    {"Explode", "\xE2\x9C\xB8", 0xE0A526},  // heavy star
    {"Normalize", "N", 0xE0A526},
    {"FireBall", "F", 0xE8612C},
    {"SlowDown", "S", 0x2FB45A},
    {"Laser", "L", 0x2FB45A},
    {"MultExplosives", "X", 0xE0A526},
    {"Catch", "C", 0x2FB45A},
    {"GrowPaddle", "\xE2\x86\x94", 0x2FB45A},  // left right arrow
    {"ShrinkPaddle", "\xE2\x86\x92\xE2\x86\x90", 0xC62F3A},
    {"MultiBall", "\xE2\x97\x8F\xE2\x97\x8F", 0x2FB45A},
    {"Death", "\xE2\x98\xA0", 0x3A3A44},  // skull and crossbones
    {"ShrinkBall", "\xE2\x80\xA2", 0xC62F3A},
    {"SpeedUp", "\xC2\xBB", 0xC62F3A},
    {"MegaShrink", "\xE2\x86\x92|\xE2\x86\x90", 0xC62F3A},
    {"DropBricks", "\xE2\x86\x93", 0xE0A526},
    {"EightBall", "8", 0x2FB45A},
    {"GrowBall", "\xE2\x97\x8F", 0x2FB45A},
    {"ChainLightning", "\xE2\x9A\xA1", 0xE0A526},  // high voltage sign
    {"SkipBoard", "\xE2\x96\xB6\xE2\x96\xB6", 0x7A4FD0},
};

// The first byte of a character tells how many bytes follow, and each of those adds six bits. C3
// A9 gives 3, then 3 * 64 + 0x29 = 0xE9. The bytes are read as unsigned because the comparisons
// would fail on negative values.
std::vector<uint32_t> DecodeUtf8(const char* s) {
  std::vector<uint32_t> out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p;) {
    uint32_t c = *p;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    c &= extra == 0 ? 0x7F : (0x3F >> extra);
    ++p;
    // Testing for the terminator here keeps a character cut short from reading past the end of the
    // string.
    for (int i = 0; i < extra && *p; ++i, ++p) c = (c << 6) | (*p & 0x3F);
    out.push_back(c);
  }
  return out;
}

// Draws a UTF-8 label centred in the box with a dark drop shadow.
void CentredLabel(Canvas& c, const FontRaster& font, const char* text, Rgba colour) {
  // The glyphs are kept because the total width must be known before the first one can be placed,
  // and both passes then reuse them.
  std::vector<GlyphBitmap> glyphs;
  int width = 0;
  for (uint32_t cp : DecodeUtf8(text)) {
    glyphs.push_back(font.Render(cp));
    width += glyphs.back().advance;
  }
  int penX = (c.Width() - width) / 2;
  // Centres the span from ascender to descender, with the descender counted as negative. For a
  // height of 18, ascender 11 and descender -3, the baseline is 13, leaving 2 pixels free above
  // and below.
  int baseline = (c.Height() + font.Ascender() + font.Descender()) / 2;
  // The whole shadow is drawn before any letter, so no shadow falls on top of a neighbouring
  // letter.
  for (int pass = 0; pass < 2; ++pass) {
    int x = penX;
    for (const GlyphBitmap& g : glyphs) {
      for (int y = 0; y < g.height; ++y)
        for (int i = 0; i < g.width; ++i) {
          float cov = g.coverage[static_cast<size_t>(y) * g.width + i] / 255.0f;
          int px = x + g.left + i + (pass == 0 ? 1 : 0),
              py = baseline - g.top + y + (pass == 0 ? 1 : 0);
          c.Blend(px, py, pass == 0 ? Rgba{10, 10, 20, 200} : colour, cov);
        }
      x += g.advance;
    }
  }
}

}  // namespace

ImageList MakePowerUpList() {
  ImageList list;
  // The font may fail to open; the capsules are then still made, without labels.
  auto font = FontRaster::Open("DejaVuSans-Bold.ttf", 12);
  constexpr int w = 34, h = 18;
  for (const CapsuleLook& look : kCapsules) {
    // Drawn without colour key, so the whole rectangle shows: a dark frame around a glossy
    // rounded body.
    Canvas c(w, h, style::kShadow);
    Rgba base = FromHex(look.colour);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float d = RoundRectDistance(x + 0.5f, y + 0.5f, 0.5f, 0.5f, w - 1.0f, h - 1.0f, 6.0f);
        float cov = std::clamp(0.5f - d, 0.0f, 1.0f);
        float fy = (y + 0.5f) / h;
        float light = 0.6f + 0.8f * std::exp(-std::pow((fy - 0.3f) / 0.2f, 2.0f)) - 0.3f * fy;
        Rgba p = Shade(base, light);
        // The outermost pixel and a half becomes a gold border, darker towards the bottom.
        if (d > -1.5f) p = Mix(style::kGold, style::kGoldDeep, fy);
        c.Blend(x, y, p, cov);
      }
    if (font) CentredLabel(c, *font, look.label, style::kWhite);
    // Lifts near-black pixels so that none keeps all three channels below 8. It has to follow the
    // label, whose shadow can darken pixels again.
    for (Rgba& p : c.MutablePixels())
      if (p.r < 8 && p.g < 8 && p.b < 8) p = {8, 8, 12, 255};
    list.Add(look.name, c);
  }
  return list;
}

namespace {

// Four straight blends, each starting at the colour where the last one ended, so no seam shows.
// The divisors are the widths of the pieces: 0.5 gives (0.5 - 0.35) / 0.3, halfway from red to
// orange. Values above 1 stay at the hottest colour.
Rgba FireRamp(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  if (v < 0.35f) return Mix(FromHex(0x3A0604), FromHex(0xC2200E), v / 0.35f);
  if (v < 0.65f) return Mix(FromHex(0xC2200E), FromHex(0xFF9A1E), (v - 0.35f) / 0.3f);
  if (v < 0.88f) return Mix(FromHex(0xFF9A1E), FromHex(0xFFE27A), (v - 0.65f) / 0.23f);
  return Mix(FromHex(0xFFE27A), FromHex(0xFFFFF0), (v - 0.88f) / 0.12f);
}

Rgba IceRamp(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  if (v < 0.4f) return Mix(FromHex(0x0A1E52), FromHex(0x2F6FDE), v / 0.4f);
  if (v < 0.75f) return Mix(FromHex(0x2F6FDE), FromHex(0x8FE3FF), (v - 0.4f) / 0.35f);
  return Mix(FromHex(0x8FE3FF), FromHex(0xFFFFFF), (v - 0.75f) / 0.25f);
}

constexpr int kExplosionSize = 64;

Canvas ExplosionFrame(bool ice, int frame) {
  const int n = kExplosionSize;
  Canvas c(n, n);
  float t = frame / float(kExplosionFrames - 1);
  // The square root makes the blast open quickly and then slow down: a quarter of the way through,
  // it has done half its growth. The final radius of 31 just fits the 64-pixel picture.
  float radius = 6 + 25 * std::sqrt(t);
  uint32_t seed = ice ? 900 : 400;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
      float d = std::hypot(dx, dy) / radius;
      float a = std::atan2(dy, dx);
      float turb;
      if (ice) {  // crystalline spikes
        // The absolute cosine of four times the angle has eight peaks around the circle, and the
        // eighth power narrows them into spikes.
        float spikes = std::pow(std::fabs(std::cos(a * 4 + 0.3f)), 8.0f) * 0.45f;
        turb = Fbm(dx * 0.18f + t * 3, dy * 0.18f, seed, 3) * 0.35f + spikes;
      } else {  // rolling flame
        turb = Fbm(dx * 0.12f, dy * 0.12f - t * 4, seed, 4) * 0.6f;
      }
      // Positive inside the blast and falling to zero at its edge. The weight of the turbulence
      // grows from 0.6 to 1.6, so the edge becomes more ragged with time.
      float body = 1.0f - d + turb * (0.6f + t);
      // Cools the blast: the factor falls from 1.25 to 0.3, moving the colours down the ramp.
      float heat = body * (1.25f - t * 0.95f);
      if (body <= 0.05f || heat <= 0.02f) continue;
      Rgba p = ice ? IceRamp(heat) : FireRamp(heat);
      // The first factor softens the edge. The second stays at 1 until just past the middle and
      // then fades to 0, so the last frame is fully transparent.
      float alpha = std::clamp(body * 3.0f, 0.0f, 1.0f) * std::clamp((1.0f - t) * 2.2f, 0.0f, 1.0f);
      p.a = static_cast<uint8_t>(alpha * 255);
      c.At(x, y) = p;
    }
  return c;
}

// Image 46: a seamless texture that the fire and ice balls show through.
Canvas BallTexture(bool ice) {
  const int n = kExplosionSize;
  Canvas c(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The coordinates span 0 to 8 across the picture, and the last argument is the same 8, so
      // the pattern repeats exactly at the edges.
      float v = Fbm(x / 8.0f, y / 8.0f, ice ? 77 : 55, 4, n / 8);
      Rgba p = ice ? IceRamp(0.35f + v * 0.8f) : FireRamp(0.3f + v * 0.85f);
      c.At(x, y) = p;
    }
  return c;
}

}  // namespace

// The texture must be added after all the frames, because its place in the list equals the frame
// count.
ImageList MakeExplosionList(bool ice) {
  ImageList list;
  const char* name = ice ? "ice" : "fire";
  for (int f = 0; f < kExplosionFrames; ++f)
    list.Add(name, KeyedForScreen(ExplosionFrame(ice, f),
                                  ice ? Rgba{10, 24, 60, 255} : Rgba{40, 10, 4, 255}));
  list.Add(ice ? "icetexture" : "firetexture", KeyedForScreen(BallTexture(ice)));
  return list;
}
