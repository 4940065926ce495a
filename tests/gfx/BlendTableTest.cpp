#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "ScreenTestSupport.h"
#include "support/CaseName.h"

namespace {

// One source pixel s drawn over one frame-buffer pixel d by each operation. The expected
// values are worked out per channel (red, green, blue: 5 bits each) from the formulas:
//   alpha A:      d + ((s - d) * A >> 8)
//   saturate:     min(max, s + d)
//   modulate K:   (s * (K * a / 255) + mask / 2) >> 8
//   coloured K:   s + (K * a / 255), wrapping inside the channel
//   additive I:   d + ((s * I + mask / 2) >> 8), saturating
//   masked m:     alpha blend with m (scaled by alpha / 256 for the alpha form)
constexpr uint16_t kS = (20 << 10) | (10 << 5) | 31;  // 0x515F
constexpr uint16_t kD = (5 << 10) | (25 << 5) | 3;    // 0x1723
constexpr ZGColor kK = ZGColor::FromRGBA(200, 100, 50, 255);
constexpr ZGColor kHalfWhite = ZGColor::FromRGBA(255, 255, 255, 128);

struct BlendCase {
  std::string name;
  std::function<void(ZGScreen2D&, ZGImageHandle, const ZGBitmap*)> draw;
  uint16_t expected;
};

void PrintTo(const BlendCase& c, std::ostream* os) {
  *os << c.name;
}

class BlendTable : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendTable, GivesThePixelOfItsFormula) {
  auto screen = MakeScreen(4, 4);
  const ZGImageHandle image = AddImage(*screen, 1, 1, [](auto, auto) { return kS; });
  ZGBitmap mask;
  mask.Allocate(1, 1, 8);
  mask.pixels[0] = 100;
  FillFrame(*screen, kD);
  GetParam().draw(*screen, image, &mask);
  EXPECT_EQ(PixelAt(*screen, 1, 1), GetParam().expected)
      << std::hex << "got 0x" << PixelAt(*screen, 1, 1) << " want 0x" << GetParam().expected;
  EXPECT_EQ(PixelAt(*screen, 0, 0), kD);  // nothing else touched
}

#define DRAW(body)                                        \
  [](ZGScreen2D& s, ZGImageHandle h, const ZGBitmap* m) { \
    (void)m, (void)h;                                     \
    body;                                                 \
  }

INSTANTIATE_TEST_SUITE_P(
    Formulas, BlendTable,
    ::testing::Values(
        BlendCase{"Copy", DRAW(s.BlitImage(h, 1, 1, 0, 0, -1, -1, false)), kS},
        BlendCase{"Alpha128", DRAW(s.BlitImageAlpha(h, 1, 1, 0, 0, -1, -1, 128, false)), 0x3231},
        BlendCase{"Alpha0", DRAW(s.BlitImageAlpha(h, 1, 1, 0, 0, -1, -1, 0, true)), kD},
        BlendCase{"Alpha300IsCopy", DRAW(s.BlitImageAlpha(h, 1, 1, 0, 0, -1, -1, 300, false)), kS},
        BlendCase{"Alpha65535KeyedAdds", DRAW(s.BlitImageAlpha(h, 1, 1, 0, 0, -1, -1, 65535, true)),
                  0x67FF},
        BlendCase{"Alpha65535UnkeyedCopies",
                  DRAW(s.BlitImageAlpha(h, 1, 1, 0, 0, -1, -1, 65535, false)), kS},
        BlendCase{"Modulated", DRAW(s.BlitImageModulated(h, 1, 1, 0, 0, -1, -1, false, kK)),
                  0x3C66},
        BlendCase{"ModulatedHalfWhite",
                  DRAW(s.BlitImageModulated(h, 1, 1, 0, 0, -1, -1, true, kHalfWhite)), 0x28AF},
        BlendCase{"ModulatedWhite",
                  DRAW(s.BlitImageModulated(h, 1, 1, 0, 0, -1, -1, false,
                                            ZGColor::FromRGBA(255, 255, 255))),
                  0x4D5E},
        BlendCase{"Colored", DRAW(s.BlitImageColored(h, 1, 1, 0, 0, -1, -1, false, kK)), 0x36C5},
        BlendCase{"ColoredHalfWhite",
                  DRAW(s.BlitImageColored(h, 1, 1, 0, 0, -1, -1, false, kHalfWhite)), 0x134F},
        BlendCase{"Additive128", DRAW(s.BlitImageAdditive(h, 1, 1, 0, 0, -1, -1, 128)), 0x3FD2},
        BlendCase{"Additive300", DRAW(s.BlitImageAdditive(h, 1, 1, 0, 0, -1, -1, 300)), 0x67FF},
        BlendCase{"Masked", DRAW(s.BlitImageMasked(h, 1, 1, 0, 0, -1, -1, m)), 0x2A6D},
        BlendCase{"MaskedAlpha", DRAW(s.BlitImageMaskedAlpha(h, 1, 1, 0, 0, -1, -1, m, 128)),
                  0x1EC8},
        BlendCase{"MaskedModulated", DRAW(s.BlitImageMaskedModulated(h, 1, 1, 0, 0, -1, -1, m, kK)),
                  0x2204},
        BlendCase{"MaskedColored", DRAW(s.BlitImageMaskedColored(h, 1, 1, 0, 0, -1, -1, m, kK)),
                  0x22E3},
        BlendCase{"FillRectAlpha64",
                  DRAW(s.FillRect({1, 2, 1, 2}, ZGColor::FromRGBA(200, 100, 50, 64))), 0x2AA3},
        BlendCase{"HLineAlpha64", DRAW(s.HLine(1, 1, 1, ZGColor::FromRGBA(200, 100, 50, 64))),
                  0x2AA3},
        BlendCase{"ModulateRect", DRAW(s.ModulateRect(1, 1, 1, 1, kK)), 0x0D20}),
    CaseName());

}  // namespace
