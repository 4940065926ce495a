#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/PixelRow555.h"

namespace {

// A channel of 5 bits in 8: the top bits repeated below, as a display maps it.
uint32_t Widen(uint32_t v) { return (v << 3) | (v >> 2); }

}  // namespace

// Every colour, in every layout a window surface may have, odd row lengths (the vector
// steps and their tails) and the top bit of a frame-buffer pixel set or not.
TEST(PixelRow555, EveryColourConvertsToItsChannelsInEveryLayout) {
  const ZGPixelLayout8888 layouts[] = {
      {16, 8, 0, 0},           {16, 8, 0, 0xFF000000u}, {0, 8, 16, 0xFF000000u},
      {24, 16, 8, 0x000000FFu}, {8, 16, 24, 0},          {16, 8, 0, 0x00000001u},
  };
  std::vector<uint16_t> in(65536);
  for (uint32_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint16_t>(i);
  for (const ZGPixelLayout8888& layout : layouts) {
    for (size_t length : {size_t(65536), size_t(1), size_t(7), size_t(33)}) {
      std::vector<uint32_t> out(length + 1, 0xDEADBEEFu);
      const size_t first = 65536 - length;
      ConvertRow555To8888(in.data() + first, out.data(), length, layout);
      for (size_t i = 0; i < length; ++i) {
        const uint32_t c = in[first + i];
        const uint32_t want = (Widen((c >> 10) & 31) << layout.redShift) |
                              (Widen((c >> 5) & 31) << layout.greenShift) |
                              (Widen(c & 31) << layout.blueShift) | layout.alwaysSet;
        ASSERT_EQ(out[i], want) << "colour " << c << ", red at " << layout.redShift;
      }
      EXPECT_EQ(out[length], 0xDEADBEEFu) << "wrote past the row";
    }
  }
}
