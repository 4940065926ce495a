// Rectangles and blits far outside the screen or the image draw exactly the part that exists
// and never touch a pixel outside the clip, the frame buffer or the image.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ScreenTestSupport.h"
#include "support/CaseName.h"

namespace {

// The image is smaller than the 200 x 120 screen the blit tests use, so a blit can lie wholly
// inside it or hang over an edge.
constexpr uint32_t kW = 64, kH = 48;
// Columns 3, 10, 17 and so on are 0, the colour the keyed blits leave out. All other pixels have
// their lowest bit set, so none of them is 0: (2, 0) gives 2 | 1 = 3. The largest sum is 63 + 47 *
// 64 = 3071, so the 0x7FFF mask cuts nothing off.
uint16_t Pattern(uint32_t x, uint32_t y) {
  return (x % 7 == 3) ? 0 : uint16_t(((x + y * kW) & 0x7FFF) | 1);
}

// x, y is the destination and sx, sy the start in the image. A w or h of -1 means up to the image
// edge; any other negative size draws nothing. The hot spot is subtracted from the destination and
// stays 0, 0 in cases that leave it out.
struct BlitCase {
  const char* name;
  int32_t x, y, sx, sy, w, h;
  int32_t hotX = 0, hotY = 0;
};

// GoogleTest finds this overload through the type's namespace and prints the case name in failure
// messages instead of the raw bytes.
void PrintTo(const BlitCase& c, std::ostream* os) {
  *os << c.name;
}

// What a blit must leave on a black, wholly dirty screen, pixel by pixel.
std::vector<uint16_t> Expected(const BlitCase& c, int32_t sw, int32_t shh, bool keyed,
                               bool flipped) {
  std::vector<uint16_t> frame(size_t(sw) * shh, 0);
  // The size is cut to what remains of the image after the start: sx = 10 with w = -1 gives 64 -
  // 10 = 54, and sx = 70 gives -6, which no column satisfies. A w of -7 also stays negative and
  // draws nothing. The sums are 64-bit because kW - sx with sx = INT32_MIN does not fit in 32
  // bits.
  const int64_t cw = c.w == -1 ? int64_t(kW) - c.sx : std::min<int64_t>(c.w, int64_t(kW) - c.sx);
  const int64_t ch = c.h == -1 ? int64_t(kH) - c.sy : std::min<int64_t>(c.h, int64_t(kH) - c.sy);
  // With hotX = INT32_MIN the left edge is 0 + 2147483648, one more than an int32_t can hold,
  // hence the 64-bit arithmetic.
  const int64_t left = int64_t(c.x) - c.hotX, top = int64_t(c.y) - c.hotY;
  for (int64_t py = 0; py < shh; ++py) {
    for (int64_t px = 0; px < sw; ++px) {
      // The loop runs over screen pixels and asks which source pixel lands there. That bounds the
      // work by the screen even for sizes of INT32_MAX, and nothing outside the frame can be
      // written.
      const int64_t ox = px - left, oy = py - top;
      if (ox < 0 || ox >= cw || oy < 0 || oy >= ch) continue;
      const int64_t srcX = c.sx + ox;
      // Flipped blits count sy from the bottom row: sy = 4 starts at row 48 - 1 - 4 = 43 and moves
      // up as oy grows.
      const int64_t srcY = flipped ? int64_t(kH) - 1 - c.sy - oy : c.sy + oy;
      // A negative source start is skipped over, not shifted: with sx = -10 and x = 100 the
      // columns 100 to 109 stay black and image column 0 lands on 110.
      if (srcX < 0 || srcX >= kW || srcY < 0 || srcY >= kH) continue;
      const uint16_t s = Pattern(uint32_t(srcX), uint32_t(srcY));
      if (keyed && s == 0) continue;
      frame[size_t(py) * sw + size_t(px)] = s;
    }
  }
  return frame;
}

// Pixels are read row by row, the same order in which Expected lays out its vector, so the two can
// be compared directly.
std::vector<uint16_t> Frame(ZGScreen2D& screen) {
  std::vector<uint16_t> out;
  for (int32_t y = 0; y < screen.GetHeight(); ++y)
    for (int32_t x = 0; x < screen.GetWidth(); ++x) out.push_back(PixelAt(screen, x, y));
  return out;
}

// Every BlitClipping test runs over this table. HugeSizePastCorner starts at 150, 90 and leaves 50
// x 30 visible pixels. MinimumSourceHugeSize covers source columns INT32_MIN to -2 and so draws
// nothing. HotSpotInside puts the left top corner at 10 - 40 = -30 and 10 - 30 = -20, the same
// place as NegativeOffsets.
const BlitCase kCases[] = {
    {"Inside", 10, 10, 0, 0, -1, -1},
    {"WidthToImageEdge", 0, 0, 10, 0, -1, 5},  // 54 columns
    {"NegativeSourceOffsets", 100, 100, -10, -5, 30, 30},
    {"SourceRightOfImage", 0, 0, 70, 0, -1, -1},
    {"SourceBelowImage", 0, 0, 0, 50, -1, -1},
    {"DestinationAtMinimum", INT32_MIN, 0, 0, 0, -1, -1},
    {"DestinationAtMaximum", INT32_MAX, INT32_MAX, 0, 0, -1, -1},
    {"HugeSizePastCorner", 150, 90, 0, 0, INT32_MAX, INT32_MAX},
    {"MinimumSourceHugeSize", 140, 100, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
    {"NegativeOffsets", -30, -20, 0, 0, -1, -1},
    {"PastBottomRight", 180, 110, 0, 0, -1, -1},
    {"NegativeWidth", 5, 5, 3, 4, -7, -1},
    {"ExtremeHotSpot", 0, 0, 0, 0, -1, -1, INT32_MIN, INT32_MAX},
    {"HotSpotInside", 10, 10, 0, 0, -1, -1, 40, 30},
};

// A screen whose drawing is clipped to kClip (its only dirty rectangle), every pixel kOutside.
constexpr ZGRect kClip{30, 150, 20, 90};
// Pattern gives only 0 or odd values and 0x1234 is even, so a plainly copied pixel that lands
// outside the clip cannot pass for an untouched one.
constexpr uint16_t kOutside = 0x1234;

std::unique_ptr<ZGMemoryScreen2D> ClippedScreen() {
  auto screen = MakeScreen(200, 120);
  // A new screen is wholly dirty. Without this call kClip would be merged into that full-screen
  // rectangle and would limit nothing.
  screen->ClearDirtyRects();
  // Passing false adds the rectangle without blanking its pixels. The order in ZGRect is left,
  // right, top, bottom, so the clip spans columns 30 to 149 and rows 20 to 89.
  screen->AddDirtyRect(kClip, false);
  FillFrame(*screen, kOutside);
  return screen;
}

// Pixels outside the clip rectangle that no longer hold kOutside.
int ChangedOutsideClip(ZGScreen2D& screen) {
  int changed = 0;
  // Each pixel is tested as a 1 x 1 rectangle because right and bottom are exclusive. The
  // comparison adds 1 for a changed pixel and 0 for an untouched one.
  for (int32_t y = 0; y < screen.GetHeight(); ++y)
    for (int32_t x = 0; x < screen.GetWidth(); ++x)
      if (!kClip.Contains(ZGRect{x, x + 1, y, y + 1})) changed += PixelAt(screen, x, y) != kOutside;
  return changed;
}

// The fixture holds nothing but the case; the tests build their own screens, so no drawing carries
// over from one to another.
class BlitClipping : public ::testing::TestWithParam<BlitCase> {};

TEST_P(BlitClipping, DrawsOnlyWhatLiesOnScreenAndInTheImage) {
  const BlitCase& c = GetParam();
  // The two low bits of the counter pick the options: 0 is plain, 1 keyed, 2 flipped and 3 both.
  for (int variant = 0; variant < 4; ++variant) {
    const bool keyed = variant & 1, flipped = variant & 2;
    auto screen = MakeScreen(200, 120);
    const ZGImageHandle h = AddImage(*screen, kW, kH, Pattern);
    screen->SetHotSpot(h, {c.hotX, c.hotY});
    const int result = flipped ? screen->BlitImageFlipped(h, c.x, c.y, c.sx, c.sy, c.w, c.h, keyed)
                               : screen->BlitImage(h, c.x, c.y, c.sx, c.sy, c.w, c.h, keyed);
    // A blit with nothing to show, such as the one at INT32_MAX, still counts as a success and
    // returns 1.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Frame(*screen), Expected(c, 200, 120, keyed, flipped))
        << "keyed " << keyed << " flipped " << flipped;
  }
}

// One screen serves four blits in turn. Expected assumes a black, wholly dirty screen, so Repaint
// has to come before each blit after the first; otherwise pixels of the previous one would remain
// in the comparison.
TEST_P(BlitClipping, OtherBlitsStayInsideToo) {
  const BlitCase& c = GetParam();
  auto screen = MakeScreen(200, 120);
  const ZGImageHandle h = AddImage(*screen, kW, kH, Pattern);
  screen->SetHotSpot(h, {c.hotX, c.hotY});
  // All of these draw the plain source here (full alpha, black added, full intensity),
  // colour key on.
  screen->BlitImageAlpha(h, c.x, c.y, c.sx, c.sy, c.w, c.h, 256, true);
  EXPECT_EQ(Frame(*screen), Expected(c, 200, 120, true, false));
  screen->Repaint();
  screen->BlitImageColored(h, c.x, c.y, c.sx, c.sy, c.w, c.h, true, ZGColor::FromRGBA(0, 0, 0));
  EXPECT_EQ(Frame(*screen), Expected(c, 200, 120, true, false));
  screen->Repaint();
  screen->BlitImageAdditive(h, c.x, c.y, c.sx, c.sy, c.w, c.h, 256);
  // Additive rounds: (s * 256 + mask / 2) >> 8 is s again for every channel.
  EXPECT_EQ(Frame(*screen), Expected(c, 200, 120, true, false));
  ZGImage* image = nullptr;
  screen->GetImage(h, image);
  // The surface only points at the pixels held by the screen's image, so it may be used no longer
  // than that image exists. The pitch of 0 stands for rows packed back to back, here 64 pixels of
  // 2 bytes, or 128 bytes.
  const ZGRawSurface raw{image->pixels.data(), 16, int32_t(kW), int32_t(kH), 0};
  screen->Repaint();
  screen->BlitSurface(raw, c.x, c.y, c.sx, c.sy, c.w, c.h, false);
  // A raw surface is drawn without an image handle, so the hot spot set on h plays no part and is
  // taken out of the expectation.
  BlitCase noHot = c;
  noHot.hotX = noHot.hotY = 0;
  EXPECT_EQ(Frame(*screen), Expected(noHot, 200, 120, false, false));
}

TEST_P(BlitClipping, EveryBlitLeavesThePixelsOutsideTheClipAlone) {
  const BlitCase& c = GetParam();
  ZGBitmap mask;
  // The mask must match the image's size and have 8 bits per pixel. Another shape is refused, and
  // the masked blits below would then pass without drawing anything.
  mask.Allocate(kW, kH, 8);
  std::fill(mask.pixels.begin(), mask.pixels.end(), uint8_t(200));
  const ZGColor k = ZGColor::FromRGBA(255, 128, 64);
  using Draw = std::function<void(ZGScreen2D&, ZGImageHandle)>;
  // The lambdas bring blits with different parameters under one signature, so a single loop can
  // run them all. They hold c, mask and k by reference, which works because they are called only
  // within this test. The name identifies the blit in a failure message.
  const std::pair<const char*, Draw> blits[] = {
      {"plain", [&](ZGScreen2D& s,
                    ZGImageHandle h) { s.BlitImage(h, c.x, c.y, c.sx, c.sy, c.w, c.h, false); }},
      {"flipped",
       [&](ZGScreen2D& s, ZGImageHandle h) {
         s.BlitImageFlipped(h, c.x, c.y, c.sx, c.sy, c.w, c.h, true);
       }},
      {"alpha",
       [&](ZGScreen2D& s, ZGImageHandle h) {
         s.BlitImageAlpha(h, c.x, c.y, c.sx, c.sy, c.w, c.h, 100, false);
       }},
      {"coloured",
       [&](ZGScreen2D& s, ZGImageHandle h) {
         s.BlitImageColored(h, c.x, c.y, c.sx, c.sy, c.w, c.h, false, k);
       }},
      {"additive",
       [&](ZGScreen2D& s, ZGImageHandle h) {
         s.BlitImageAdditive(h, c.x, c.y, c.sx, c.sy, c.w, c.h, 256);
       }},
      {"modulated",
       [&](ZGScreen2D& s, ZGImageHandle h) {
         s.BlitImageModulated(h, c.x, c.y, c.sx, c.sy, c.w, c.h, false, k);
       }},
      {"masked",
       [&](ZGScreen2D& s, ZGImageHandle h) {
         s.BlitImageMasked(h, c.x, c.y, c.sx, c.sy, c.w, c.h, &mask);
       }},
      {"masked alpha",
       [&](ZGScreen2D& s, ZGImageHandle h) {
         s.BlitImageMaskedAlpha(h, c.x, c.y, c.sx, c.sy, c.w, c.h, &mask, 100);
       }},
      {"masked modulated",
       [&](ZGScreen2D& s, ZGImageHandle h) {
         s.BlitImageMaskedModulated(h, c.x, c.y, c.sx, c.sy, c.w, c.h, &mask, k);
       }},
      {"masked coloured",
       [&](ZGScreen2D& s, ZGImageHandle h) {
         s.BlitImageMaskedColored(h, c.x, c.y, c.sx, c.sy, c.w, c.h, &mask, k);
       }},
      {"scaled",
       [&](ZGScreen2D& s, ZGImageHandle h) {
         // The case's w and h serve as the destination size here, while the source size is fixed
         // at 40 x 30. A w of -1 is therefore an extreme destination width in this call, not a
         // request for the rest of the image.
         s.BlitImageScaled(h, c.x, c.y, c.w, c.h, c.sx, c.sy, 40, 30, false);
       }},
      {"tiled",
       [&](ZGScreen2D& s, ZGImageHandle h) {
         // The case's source start becomes the offset into the first tile, and w and h the size of
         // the area to fill.
         s.TileImageOffset(h, c.sx, c.sy, c.x, c.y, c.w, c.h, false);
       }},
      {"tiled alpha",
       [&](ZGScreen2D& s, ZGImageHandle h) {
         // This call has no tile offset, so sx and sy of the case go unused.
         s.TileImageAlpha(h, c.x, c.y, c.w, c.h, 128, false);
       }},
  };
  for (const auto& [name, draw] : blits) {
    // Each blit gets its own screen, so a changed pixel can only come from the blit named in the
    // message. EXPECT rather than ASSERT lets the remaining blits run after a failure.
    auto screen = ClippedScreen();
    const ZGImageHandle h = AddImage(*screen, kW, kH, Pattern);
    screen->SetHotSpot(h, {c.hotX, c.hotY});
    draw(*screen, h);
    EXPECT_EQ(ChangedOutsideClip(*screen), 0) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BlitClipping, ::testing::ValuesIn(kCases), CaseName());

TEST(BlitClippingEdges, WidthMinusOneFromSourceTenDrawsFiftyFourColumns) {
  auto screen = MakeScreen(200, 120);
  // With an image one row high, the number of non-black pixels equals the number of columns drawn:
  // 64 - 10 = 54.
  const ZGImageHandle h = AddImage(*screen, 64, 1, [](auto, auto) { return 0x7FFF; });
  screen->BlitImage(h, 0, 0, 10, 0, -1, -1, false);
  EXPECT_EQ(CountOther(*screen, 0), 54);
}

// One mask is narrower than the 8 x 8 image, one has the right size but 16 bits per pixel, and one
// is null. Each call must return 0, and the last check confirms that no pixel was drawn before the
// refusal.
TEST(BlitClippingEdges, MasksOfTheWrongShapeAreRefused) {
  auto screen = MakeScreen(16, 16);
  const ZGImageHandle h = AddImage(*screen, 8, 8, [](auto, auto) { return 0x7FFF; });
  ZGBitmap small;
  small.Allocate(4, 8, 8);
  ZGBitmap deep;
  deep.Allocate(8, 8, 16);
  EXPECT_EQ(screen->BlitImageMasked(h, 0, 0, 0, 0, -1, -1, &small), 0);
  EXPECT_EQ(screen->BlitImageMasked(h, 0, 0, 0, 0, -1, -1, &deep), 0);
  EXPECT_EQ(screen->BlitImageMasked(h, 0, 0, 0, 0, -1, -1, nullptr), 0);
  EXPECT_EQ(CountOther(*screen, 0), 0);
}

TEST(BlitClippingEdges, RawSurfacesOfOtherDepthsOrShortPitchAreRefused) {
  auto screen = MakeScreen(16, 16);
  uint16_t pixels[16] = {};
  // The buffer holds 4 x 4 pixels of 16 bits. The first surface claims a depth of 32, the second a
  // pitch of 6 bytes where a row needs 4 x 2 = 8, and the third has no pixels.
  EXPECT_EQ(screen->BlitSurface({pixels, 32, 4, 4, 0}, 0, 0, 0, 0, -1, -1, false), 0);
  EXPECT_EQ(screen->BlitSurface({pixels, 16, 4, 4, 6}, 0, 0, 0, 0, -1, -1, false), 0);
  EXPECT_EQ(screen->BlitSurface({nullptr, 16, 4, 4, 0}, 0, 0, 0, 0, -1, -1, false), 0);
}

// The scaled blit's source rule: the first drawn column reads source column
// trunc((clip left - left + sx) x step), and every further column adds the step to that
// position before truncating (rows likewise). The start position is scaled along with
// the offset, and the step is accumulated, not multiplied.
std::vector<int32_t> RuleSourceIndices(int32_t count, int32_t start, float step) {
  std::vector<int32_t> indices;
  // For start 8 and step 0.5 the positions are 4, 4.5, 5 and so on, giving columns 4, 4, 5. The
  // sum must stay in float: its rounding errors decide which column is picked near whole numbers,
  // so a double could give other indices.
  float position = float(start) * step;
  for (int32_t i = 0; i < count; ++i, position += step) indices.push_back(int32_t(position));
  return indices;
}

TEST(BlitScaledTest, TheSourcePositionIsScaledWithTheOffset) {
  auto screen = MakeScreen(64, 16);
  // Every source pixel has its own value, from 1 to 128, so a drawn pixel reveals which column and
  // row it was read from, and none is black.
  const ZGImageHandle h =
      AddImage(*screen, 32, 4, [](uint32_t x, uint32_t y) { return uint16_t(1 + x + 32 * y); });
  // A 16 x 2 source at 8, 2 drawn at 32 x 8: x step 0.5, y step 0.25, so destination
  // (0, 0) takes column (0 + 8) x 0.5 = 4 and row (0 + 2) x 0.25 = 0.
  ASSERT_EQ(screen->BlitImageScaled(h, 0, 0, 32, 8, 8, 2, 16, 2, false), 1);
  EXPECT_EQ(PixelAt(*screen, 0, 0), 1 + 4);
  // Steps of 0.5 and 0.25 are exact in binary, so the running sum never rounds and integer
  // division gives the same result. Column 31 reads (8 + 31) / 2 = 19, and the eight rows read 0,
  // 0, 1, 1, 1, 1, 2, 2.
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 32; ++c)
      EXPECT_EQ(PixelAt(*screen, c, r), 1 + (8 + c) / 2 + 32 * ((2 + r) / 4)) << c << ", " << r;
  // These two pixels lie just past the right and bottom edges of the 32 x 8 destination.
  EXPECT_EQ(PixelAt(*screen, 32, 0), 0);
  EXPECT_EQ(PixelAt(*screen, 0, 8), 0);
}

// A pair of widths for which adding the step repeatedly and multiplying by it give different
// columns somewhere.
struct AccumulationCase {
  int32_t sourceWidth;
  int32_t destinationWidth;
  int differingFromMultiplied;  // columns where offset x step would pick another column
};

// Gives names such as 5To30, made only of letters and digits as GoogleTest requires for parameter
// names.
std::string AccumulationName(const AccumulationCase& c) {
  return std::to_string(c.sourceWidth) + "To" + std::to_string(c.destinationWidth);
}

void PrintTo(const AccumulationCase& c, std::ostream* os) {
  *os << AccumulationName(c);
}

class BlitScaledAccumulation : public ::testing::TestWithParam<AccumulationCase> {};

TEST_P(BlitScaledAccumulation, ColumnsFollowTheAccumulatedStep) {
  const AccumulationCase& c = GetParam();
  auto screen = MakeScreen(64, 2);
  // Column x holds 1 + x, so the drawn value minus 1 is the source column that was read.
  const ZGImageHandle h = AddImage(*screen, uint32_t(c.sourceWidth), 1,
                                   [](uint32_t x, auto) { return uint16_t(1 + x); });
  ASSERT_EQ(screen->BlitImageScaled(h, 0, 0, c.destinationWidth, 1, 0, 0, -1, -1, false), 1);
  const float step = float(c.sourceWidth) / float(c.destinationWidth);
  const std::vector<int32_t> expected = RuleSourceIndices(c.destinationWidth, 0, step);
  int differing = 0;
  for (int32_t x = 0; x < c.destinationWidth; ++x) {
    EXPECT_EQ(PixelAt(*screen, x, 0), 1 + expected[size_t(x)]) << "column " << x;
    // Both sides use the same float step, so a difference comes only from adding it up instead of
    // multiplying. Without at least one such column the case could not tell the two methods apart.
    differing += expected[size_t(x)] != int32_t(float(x) * step);
  }
  // The two readings truncate differently at whole numbers; this pins which one is drawn.
  EXPECT_EQ(differing, c.differingFromMultiplied);
}

// The steps are 5 / 30 = 1/6 and 7 / 49 = 1/7. Neither has an exact binary form, so the repeated
// sum drifts away from the product.
INSTANTIATE_TEST_SUITE_P(Widths, BlitScaledAccumulation,
                         ::testing::Values(AccumulationCase{5, 30, 1}, AccumulationCase{7, 49, 4}),
                         [](const auto& info) { return AccumulationName(info.param); });

TEST(BlitScaledTest, ClippedStartsContinueTheSameColumns) {
  // Drawn partly off the left edge, the visible columns are those of the whole drawing.
  auto whole = MakeScreen(64, 4);
  auto clipped = MakeScreen(64, 4);
  const auto pattern = [](uint32_t x, auto) { return uint16_t(1 + x); };
  const ZGImageHandle a = AddImage(*whole, 16, 1, pattern);
  const ZGImageHandle b = AddImage(*clipped, 16, 1, pattern);
  // The step is 10 / 40 = 0.25 and the source starts at 3.
  whole->BlitImageScaled(a, 0, 0, 40, 1, 3, 0, 10, 1, false);
  clipped->BlitImageScaled(b, -7, 0, 40, 1, 3, 0, 10, 1, false);
  // Moving the drawing 7 columns to the left leaves 40 - 7 = 33 visible. The first of them must
  // read column trunc((7 + 3) x 0.25) = 2, as column 7 of the whole drawing does.
  for (int x = 0; x < 33; ++x) EXPECT_EQ(PixelAt(*clipped, x, 0), PixelAt(*whole, x + 7, 0)) << x;
}

TEST(BlitScaledTest, FarOffAndOutOfImageSourcesStayInBounds) {
  auto screen = MakeScreen(64, 16);
  const ZGImageHandle h = AddImage(*screen, 8, 8, [](auto, auto) { return 0x7FFF; });
  // The values combine both integer limits with numbers just outside, inside and at the edge of
  // the 8 x 8 image. Every pair is tried, as position, source start and destination width.
  const int32_t values[] = {INT32_MIN, -9, -1, 0, 3, 8, 100, INT32_MAX};
  for (int32_t a : values)
    for (int32_t b : values) {
      auto clipped = ClippedScreen();
      const ZGImageHandle inClipped = AddImage(*clipped, 8, 8, [](auto, auto) { return 0x7FFF; });
      clipped->BlitImageScaled(inClipped, a, b, 20, 20, a, b, -1, -1, true);
      clipped->BlitImageScaled(inClipped, 3, 3, 20, 20, a, b, 5, 5, false);
      clipped->BlitImageScaled(inClipped, a, 0, b, 3, 0, 0, 8, 8, false);
      ASSERT_EQ(ChangedOutsideClip(*clipped), 0) << a << ", " << b;
    }
  // Negative source start, step 0.5: positions -2, -1.5, -1, -0.5, 0 ... truncate to
  // -2, -1, -1, 0, 0 ...; only the columns that exist in the image are drawn.
  screen->Repaint();
  screen->BlitImageScaled(h, 0, 0, 16, 8, -4, 0, 8, 8, false);
  // Column 2 stands at -1 and is left black. Column 3 stands at -0.5, which truncates towards zero
  // to column 0 and is drawn; rounding down would give -1 and leave it black.
  EXPECT_EQ(PixelAt(*screen, 2, 0), 0);
  EXPECT_EQ(PixelAt(*screen, 3, 0), 0x7FFF);
  EXPECT_EQ(PixelAt(*screen, 15, 0), 0x7FFF);
}

TEST(BlitScaledTest, EqualSizesBlitWithTheHotSpot) {
  auto screen = MakeScreen(16, 16);
  const ZGImageHandle h = AddImage(*screen, 4, 4, [](auto, auto) { return 0x7FFF; });
  screen->SetHotSpot(h, {2, 2});
  // The source size of -1 resolves to the image's 4 x 4, equal to the destination, so the hot spot
  // counts: the image covers 5 - 2 = 3 up to 6, and 7, 7 stays black.
  screen->BlitImageScaled(h, 5, 5, 4, 4, 0, 0, -1, -1, false);
  EXPECT_EQ(PixelAt(*screen, 3, 3), 0x7FFF);
  EXPECT_EQ(PixelAt(*screen, 7, 7), 0);
  // The first blit painted 4, 4, so the screen must be black again before that pixel can show
  // where the scaled image starts.
  screen->Repaint();
  screen->BlitImageScaled(h, 5, 5, 8, 8, 0, 0, -1, -1, false);  // scaling ignores the hot spot
  EXPECT_EQ(PixelAt(*screen, 5, 5), 0x7FFF);
  EXPECT_EQ(PixelAt(*screen, 4, 4), 0);
}

// An image of width 0 leaves no size to take an offset modulo of and no distance to step from tile
// to tile, so all three tiling calls must return 0.
TEST(TileTest, ZeroSizeImagesAreRefused) {
  auto screen = MakeScreen(16, 16);
  const ZGImageHandle empty = AddImage(*screen, 0, 5, [](auto, auto) { return 1; });
  EXPECT_EQ(screen->TileImage(empty, 0, 0, 16, 16, false), 0);
  EXPECT_EQ(screen->TileImageOffset(empty, 0, 0, 0, 0, 16, 16, false), 0);
  EXPECT_EQ(screen->TileImageAlpha(empty, 0, 0, 16, 16, 128, false), 0);
}

TEST(TileTest, FirstTileOffsetsAreTakenModuloTheImageSize) {
  auto screen = MakeScreen(64, 16);
  const ZGImageHandle h =
      AddImage(*screen, 10, 4, [](uint32_t x, uint32_t y) { return uint16_t(1 + x + 10 * y); });
  const int32_t firstXs[] = {3, 13, -7};  // each is 3 modulo 10
  for (int32_t firstX : firstXs) {
    screen->Repaint();
    ASSERT_EQ(screen->TileImageOffset(h, firstX, 5, 0, 0, 30, 8, false), 1);
    EXPECT_EQ(PixelAt(*screen, 0, 0), 1 + 3 + 10 * 1) << firstX;  // source (3, 5 mod 4)
    EXPECT_EQ(PixelAt(*screen, 7, 0), 1 + 0 + 10 * 1) << firstX;  // second tile starts at 0
    EXPECT_EQ(PixelAt(*screen, 0, 3), 1 + 3 + 10 * 0) << firstX;  // second row starts at 0
    // The last pixel of the area reads column (3 + 29) mod 10 = 2 and row (5 + 7) mod 4 = 0.
    EXPECT_EQ(PixelAt(*screen, 29, 7), 1 + 2 + 10 * 0) << firstX;
    EXPECT_EQ(PixelAt(*screen, 30, 0), 0) << firstX;
  }
  screen->Repaint();
  screen->TileImageOffset(h, INT32_MIN + 7, INT32_MAX, 0, 0, 30, 8, false);
  // The remainder of a negative number is negative in C++, so 10 is added before the second
  // modulo: -2147483641 % 10 is -1, which becomes 9. INT32_MAX % 4 is 3, so the expected value is
  // 1 + 9 + 30 = 40.
  EXPECT_EQ(PixelAt(*screen, 0, 0), 1 + ((INT32_MIN + 7) % 10 + 10) % 10 + 10 * (INT32_MAX % 4));
}

// Nothing here measures time. With a 1 x 1 tile and an area of INT32_MAX in both directions, a
// loop over all tiles would simply not finish, so the tiling has to start from the visible part.
TEST(TileTest, HugeAreasCostNoMoreThanTheScreen) {
  auto screen = MakeScreen(64, 48);
  const ZGImageHandle h = AddImage(*screen, 1, 1, [](auto, auto) { return 0x7FFF; });
  auto clipped = ClippedScreen();
  const ZGImageHandle inClipped = AddImage(*clipped, 1, 1, [](auto, auto) { return 0x7FFF; });
  clipped->SetHotSpot(inClipped, {INT32_MAX, INT32_MIN});
  clipped->TileImage(inClipped, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, false);
  clipped->TileImageAlpha(inClipped, 0, 0, INT32_MAX, INT32_MAX, 128, true);
  EXPECT_EQ(ChangedOutsideClip(*clipped), 0);
  screen->Repaint();
  ASSERT_EQ(screen->TileImage(h, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, false), 1);
  EXPECT_EQ(CountOther(*screen, 0), 0);  // ends at -1: nothing on screen
  // From -5 the area reaches far past the right and bottom edges, so every pixel of the screen
  // must be filled.
  ASSERT_EQ(screen->TileImage(h, -5, -5, INT32_MAX, INT32_MAX, false), 1);
  EXPECT_EQ(CountOther(*screen, 0x7FFF), 0);
}

TEST(ShapeClipping, LinesFarOffTheScreenDrawOnlyTheirVisiblePart) {
  auto screen = MakeScreen(64, 48);
  const ZGColor white = ZGColor::FromRGBA(255, 255, 255);
  // The distance between the ends is 2^32 - 1, too large for 32 bits. Only the 64 pixels of row 0
  // are on screen.
  ASSERT_EQ(screen->Line({INT32_MIN, 0}, {INT32_MAX, 0}, white), 1);
  EXPECT_EQ(CountOther(*screen, 0), 64);
  screen->Repaint();
  screen->Line({INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, white);
  screen->Line({INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}, white);
  // The diagonals do not pass through 10, 0 or 10, 47, so the two checks that follow depend on
  // this vertical line alone, drawn here from bottom to top.
  screen->Line({10, INT32_MAX}, {10, INT32_MIN}, white);
  EXPECT_EQ(PixelAt(*screen, 10, 0), 0x7FFF);
  EXPECT_EQ(PixelAt(*screen, 10, 47), 0x7FFF);
}

TEST(ShapeClipping, RectanglesAtTheLimitsLeaveThePixelsOutsideTheClipAlone) {
  // The screen is shared by all pairs and never reset. Checking after each round makes the failure
  // name the first pair that changed a pixel outside the clip.
  auto screen = ClippedScreen();
  const ZGColor c = ZGColor::FromRGBA(255, 0, 0, 128);
  const int32_t v[] = {INT32_MIN, -1, 0, 5, 63, 64, 149, 150, INT32_MAX};
  for (int32_t a : v)
    for (int32_t b : v) {
      // Pairs with b below or equal to a produce inverted or empty rectangles, which must not
      // touch the outside either.
      screen->FillRect({a, b, a, b}, c);
      screen->ModulateRect(a, b, b, a, c);
      screen->ModulateRect(a, a, INT32_MAX, INT32_MAX, c);
      ASSERT_EQ(ChangedOutsideClip(*screen), 0) << a << ", " << b;
    }
  // The clip itself was drawn on.
  EXPECT_NE(PixelAt(*screen, kClip.left, kClip.top), kOutside);
}

// Straight lines and frames (made of them) ignore the dirty region; at the limits they draw
// exactly their pixels that lie on the screen.
TEST(ShapeClipping, StraightLinesAndFramesAtTheLimitsDrawOnlyTheirPixelsOnScreen) {
  const int32_t v[] = {INT32_MIN, -1, 0, 5, 63, 64, INT32_MAX};
  const ZGColor white = ZGColor::FromRGBA(255, 255, 255);
  // Whether (x, y) is on the horizontal line at row y0 from x1 to x2 (both included).
  auto onH = [](int64_t x, int64_t y, int64_t y0, int64_t x1, int64_t x2) {
    // Called with x and y exchanged, the same test describes a vertical line at column y0.
    return y == y0 && x >= x1 && x <= x2;
  };
  // Compares in both directions, so a missing pixel fails as well as an extra one, and reports the
  // first position that differs.
  auto check = [](ZGScreen2D& screen, const std::function<bool(int32_t, int32_t)>& expected) {
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x)
        if ((PixelAt(screen, x, y) == 0x7FFF) != expected(x, y))
          return ::testing::AssertionFailure() << "at " << x << ", " << y;
    return ::testing::AssertionSuccess();
  };
  // Besides b + 1, the end e takes the value ~b, which is -b - 1 and cannot overflow: 5 gives -6,
  // and INT32_MIN gives INT32_MAX. The ends therefore occur in rising and in falling order.
  for (int32_t a : v)
    for (int32_t b : v)
      for (int32_t e : {~b, b + (b < INT32_MAX ? 1 : 0)}) {
        auto screen = MakeScreen(64, 48);
        // A line whose end lies before its start draws nothing. The two calls pass their ends in
        // opposite order, so for b = 5 and e = 6 the horizontal line covers columns 5 and 6 while
        // the vertical one stays empty.
        screen->HLine(a, b, e, white);
        screen->VLine(a, e, b, white);
        ASSERT_TRUE(
            check(*screen,
                  [&](int32_t x, int32_t y) { return onH(x, y, a, b, e) || onH(y, x, a, e, b); }))
            << "lines: a " << a << " b " << b << " end " << e;
        // The frame needs a black screen of its own, since the lines just drawn would count as
        // extra pixels.
        screen = MakeScreen(64, 48);
        const ZGRect frame{a, e, b, e};
        screen->FrameRect(frame, white);
        ASSERT_TRUE(check(*screen,
                          [&](int32_t x, int32_t y) {
                            // A frame includes its right column and bottom row, unlike a filled
                            // area, where these are exclusive. When only one pair of edges is
                            // inverted, the two sides along the other direction remain.
                            return onH(y, x, frame.left, frame.top, frame.bottom) ||
                                   onH(y, x, frame.right, frame.top, frame.bottom) ||
                                   onH(x, y, frame.top, frame.left, frame.right) ||
                                   onH(x, y, frame.bottom, frame.left, frame.right);
                          }))
            << "frame: " << a << ", " << e << ", " << b << ", " << e;
      }
}

// A panel's borders are lines, so they ignore the dirty region too; a panel still draws
// nothing outside its own rectangle.
TEST(ShapeClipping, PanelsAtTheLimitsDrawOnlyInsideTheirRectangle) {
  const int32_t v[] = {INT32_MIN, -1, 0, 1, 5, 63, 64, INT32_MAX};
  const ZGColor fill = ZGColor::FromRGBA(255, 0, 0), light = ZGColor::FromRGBA(255, 255, 255);
  const ZGColor dark = ZGColor::FromRGBA(0, 0, 255);
  for (int32_t a : v)
    for (int32_t b : v)
      for (bool twoTone : {false, true}) {
        auto screen = MakeScreen(64, 48);
        const ZGRect rect{a, b, a, b};
        // Equal and different border colours are both tried, as the last argument switches between
        // light and dark.
        screen->Panel(rect, fill, light, twoTone ? dark : light);
        // When b is not greater than a, the rectangle contains no pixel, so the whole screen must
        // stay black.
        for (int32_t y = 0; y < 48; ++y)
          for (int32_t x = 0; x < 64; ++x)
            if (!rect.Contains(ZGRect{x, x + 1, y, y + 1})) {
              ASSERT_EQ(PixelAt(*screen, x, y), 0) << a << ", " << b << " at " << x << ", " << y;
            }
      }
}

}  // namespace
