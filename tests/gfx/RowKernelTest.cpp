// The eight-at-a-time row kernels give exactly the per-pixel formulas, in every lane and in
// the tail.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/BlitRows.h"
#include "gfx/ConvertRows.h"
#include "util/Random.h"

namespace {

std::vector<uint16_t> RandomRow(ZGRandom& random, int n) {
  std::vector<uint16_t> row(static_cast<size_t>(n));
  // About one pixel in four is forced to 0, the value that keyed copies treat as transparent, so
  // groups mix drawn and skipped pixels. The mask keeps bit 15 clear, as 5-5-5 requires.
  for (auto& p : row) p = uint16_t(random.Next() % 4 == 0 ? 0 : random.Next() & 0x7FFF);
  return row;
}

TEST(RowKernelTest, VectorKernelsMatchThePixelFormulas) {
  ZGRandom random;
  // A fixed seed gives the same rows on every run, so a failure can be repeated.
  random.Seed(20240601);
  // 1 and 7 run only the tail, 8 is exactly one group, 9 adds a single pixel, and 37 is four
  // groups and a tail of 5.
  for (int n : {1, 7, 8, 9, 37, 640}) {
    const auto s = RandomRow(random, n), d = RandomRow(random, n);
    // The kernels write over their destination, so each one starts from a fresh copy and d stays
    // available for the formula.
    auto out = d;
    blitrows::CopyKeyed(out.data(), s.data(), n);
    for (int i = 0; i < n; ++i) ASSERT_EQ(out[i], s[i] ? s[i] : d[i]);
    for (int a : {0, 1, 77, 128, 255, 256}) {
      for (bool keyed : {false, true}) {
        out = d;
        blitrows::Blend(out.data(), s.data(), n, a, keyed);
        for (int i = 0; i < n; ++i)
          ASSERT_EQ(out[i], (keyed && !s[i]) ? d[i] : pixel555::Blend(s[i], d[i], a))
              << "n " << n << " a " << a << " i " << i;
      }
      out = d;
      blitrows::BlendFill(out.data(), n, s[0], a);
      for (int i = 0; i < n; ++i) ASSERT_EQ(out[i], pixel555::Blend(s[0], d[i], a));
    }
    out = d;
    blitrows::AddSaturate(out.data(), s.data(), n);
    for (int i = 0; i < n; ++i) ASSERT_EQ(out[i], s[i] ? pixel555::AddSaturate(s[i], d[i]) : d[i]);
    out = d;
    blitrows::Fill(out.data(), n, 0x1234);
    for (int i = 0; i < n; ++i) ASSERT_EQ(out[i], 0x1234);
    std::vector<uint32_t> wide(static_cast<size_t>(n));
    convertrows::Rgb555ToXrgb8888(wide.data(), s.data(), n);
    for (int i = 0; i < n; ++i) ASSERT_EQ(wide[i], convertrows::Rgb555ToXrgb8888(s[i]));
  }
  // The full 5-bit value 31 must widen to 255, not 248, and the top byte is 0xFF even for black.
  EXPECT_EQ(convertrows::Rgb555ToXrgb8888(uint16_t(0x7FFF)), 0xFFFFFFFFu);
  EXPECT_EQ(convertrows::Rgb555ToXrgb8888(uint16_t(0x0000)), 0xFF000000u);
}

}  // namespace
