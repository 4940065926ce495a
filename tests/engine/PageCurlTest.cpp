#include <gtest/gtest.h>

#include <cstring>

#include "engine/PageCurl.h"

namespace {

constexpr int kW = 640;
constexpr int kH = 480;

// Every pixel names its frame and its line along the axis: rows or columns.
ZGFrameSnapshot Coded(uint16_t frameTag, bool byRow) {
  ZGFrameSnapshot s{2, kW, kH, kW * 2, std::vector<uint8_t>(kW * kH * 2)};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint16_t v = static_cast<uint16_t>(frameTag | (byRow ? y : x));
      std::memcpy(&s.pixels[(y * kW + x) * 2], &v, 2);
    }
  return s;
}

constexpr uint16_t kOld = 0x1000;
constexpr uint16_t kNew = 0x2000;

struct Expect {
  int line;        // row or column of the target
  uint16_t value;  // frame tag | source line
};

struct DirectionCase {
  int direction;
  std::vector<Expect> expects;
};

TEST(PageCurl, EachDirectionShowsTheFramesAroundABandThatMirrorsTheLinesBeyondIt) {
  // t = 0.5. Band 50: the band line at offset o shows line D + 100 - trunc(acos(1 - o/25)/pi*50).
  // Offsets 0, 25 and 49 map to D + 100, D + 75 and D + 55.
  const DirectionCase cases[] = {
      {0,
       {{0, kNew | 0},
        {239, kNew | 239},
        {240, kNew | 340},
        {265, kNew | 315},
        {289, kNew | 295},
        {290, kOld | 290},
        {479, kOld | 479}}},
      {1,
       {{0, kOld | 0},
        {239, kOld | 239},
        {240, kNew | 340},
        {265, kNew | 315},
        {289, kNew | 295},
        {290, kNew | 290},
        {479, kNew | 479}}},
      {2,
       {{0, kOld | 0},
        {319, kOld | 319},
        {320, kNew | 420},
        {345, kNew | 395},
        {369, kNew | 375},
        {370, kNew | 370},
        {639, kNew | 639}}},
      {3,
       {{0, kNew | 0},
        {319, kNew | 319},
        {320, kOld | 420},
        {345, kOld | 395},
        {369, kOld | 375},
        {370, kOld | 370},
        {639, kOld | 639}}},
  };
  for (const DirectionCase& c : cases) {
    SCOPED_TRACE(c.direction);
    const bool byRow = c.direction < 2;
    const ZGFrameSnapshot oldFrame = Coded(kOld, byRow);
    const ZGFrameSnapshot newFrame = Coded(kNew, byRow);
    std::vector<uint8_t> out(kW * kH * 2, 0xEE);
    DrawPageCurl({out.data(), kW, kH, kW * 2}, oldFrame, newFrame, c.direction, 0.5f);
    for (const Expect& e : c.expects) {
      SCOPED_TRACE(e.line);
      // Check the line along its whole length at both ends and the middle.
      for (int across : {0, (byRow ? kW : kH) / 2, (byRow ? kW : kH) - 1}) {
        const int x = byRow ? across : e.line;
        const int y = byRow ? e.line : across;
        uint16_t v;
        std::memcpy(&v, &out[(y * kW + x) * 2], 2);
        EXPECT_EQ(v, e.value) << "at " << x << "," << y;
      }
    }
  }
}

TEST(PageCurl, NearTheEndTheBandIsCutAtTheScreenEdgeAndReadsTheLastLine) {
  const ZGFrameSnapshot oldFrame = Coded(kOld, true);
  const ZGFrameSnapshot newFrame = Coded(kNew, true);
  std::vector<uint8_t> out(kW * kH * 2, 0);
  // t = 15/16: D = 450, band 450..479, every source line clamped to 479.
  DrawPageCurl({out.data(), kW, kH, kW * 2}, oldFrame, newFrame, 0, 0.9375f);
  uint16_t v;
  std::memcpy(&v, &out[(449 * kW) * 2], 2);
  EXPECT_EQ(v, kNew | 449);
  for (int y : {450, 470, 479}) {
    std::memcpy(&v, &out[(y * kW + 7) * 2], 2);
    EXPECT_EQ(v, kNew | 479) << y;
  }
}

}  // namespace
