// The program's icon: one design drawn into every hicolor size and written as SVG.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "IconPictures.h"
#include "frontend/sdl/WindowIcon.h"

namespace {

TEST(IconPictures, EverySizeIsATileWithTransparentCornersAndAnOpaqueInside) {
  for (int size : IconSizes()) {
    SCOPED_TRACE(size);
    const Canvas icon = DrawIcon(size);
    ASSERT_EQ(icon.Width(), size);
    ASSERT_EQ(icon.Height(), size);
    // The four corners are compared exactly: alpha must be 0, not merely low.
    for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
      EXPECT_EQ(icon.At(x, y).a, 0) << x << "," << y;
    // The tile's field is opaque from a quarter in to three quarters in.
    for (int y = size / 4; y < size * 3 / 4; ++y)
      for (int x = size / 4; x < size * 3 / 4; ++x)
        ASSERT_EQ(icon.At(x, y).a, 255) << x << "," << y;
  }
}

TEST(IconPictures, SmallSizesDrawTheSimplerDesign) {
  // The flag true asks for the small design, which must have fewer shapes.
  EXPECT_LT(IconDesign(true).size(), IconDesign(false).size());
  // 24 pixels is the largest small size; 32 already shows the full wall.
  const Canvas small = DrawIcon(24), large = DrawIcon(32);
  // Brought to the same size, so that the pixels can be compared one to one.
  const Canvas largeAt24 = large.Scaled(24, 24);
  int differing = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const Rgba a = small.At(x, y), b = largeAt24.At(x, y);
      // The three channel differences are added up, and a pixel counts above 60. Differences of
      // 20, 20 and 20 are still put down to scaling; 21, 20 and 20 count.
      differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
    }
  // More than 20 of the 576 pixels, so a few blurred edges do not pass for another design.
  EXPECT_GT(differing, 20);
}

TEST(IconPictures, TheSvgHasOneElementAShapeAndEveryGradientItUses) {
  const std::string svg = IconSvg();
  const std::regex element("<(rect|circle) ");
  const auto count =
      std::distance(std::sregex_iterator(svg.begin(), svg.end(), element), std::sregex_iterator());
  // The SVG is held against the full design, not the small one.
  EXPECT_EQ(count, static_cast<long>(IconDesign(false).size()));

  std::set<std::string> defined, used;
  const std::regex definition("<linearGradient id=\"([a-z0-9]+)\""), use("url\\(#([a-z0-9]+)\\)");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), definition);
       it != std::sregex_iterator(); ++it)
    defined.insert((*it)[1].str());
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), use); it != std::sregex_iterator();
       ++it)
    used.insert((*it)[1].str());
  EXPECT_FALSE(used.empty());
  // Equality catches both a gradient that is used but not defined and one that is defined but
  // never used.
  EXPECT_EQ(defined, used);
  // The closing tag and its line break are 7 characters, so nothing may follow them.
  EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
}

TEST(IconPictures, TheWindowIconCompiledIntoTheGameIsTheCurrentDesign) {
  const ZGWindowIconPixels compiled = WindowIconPixels();
  ASSERT_EQ(compiled.size, kWindowIconSize);
  const Canvas drawn = DrawIcon(kWindowIconSize);
  int differing = 0;
  for (int y = 0; y < kWindowIconSize; ++y)
    for (int x = 0; x < kWindowIconSize; ++x) {
      // Four bytes a pixel, row after row, in the order red, green, blue, alpha.
      const uint8_t* p = compiled.rgba + (y * kWindowIconSize + x) * 4;
      const Rgba c = drawn.At(x, y);
      differing += p[0] != c.r || p[1] != c.g || p[2] != c.b || p[3] != c.a;
    }
  // Not one pixel may differ, so a change to the design fails here until the compiled pixels are
  // made anew.
  EXPECT_EQ(differing, 0);
}

}  // namespace
