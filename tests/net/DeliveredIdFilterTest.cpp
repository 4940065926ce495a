/*
 * Feeds message ids to a filter that recognises repeats, first through a table of arrival
 * sequences and then through its low-water mark. Each arrival is checked with Seen and marked only
 * when new, so a verdict rests on the marks that earlier arrivals of the same case left behind.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "net/ZGDeliveredIdFilter.h"
#include "support/CaseName.h"

namespace {

struct Arrival {
  uint32_t id;
  bool firstTime;  // expected verdict
};

struct FilterCase {
  const char* name;
  std::vector<Arrival> arrivals;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
  *os << c.name;
}

class DeliveredIds : public ::testing::TestWithParam<FilterCase> {};

TEST_P(DeliveredIds, NoFirstTimeMessageIsTakenForARepeatAndNoRepeatPasses) {
  ZGDeliveredIdFilter filter;
  for (const Arrival& a : GetParam().arrivals) {
    ASSERT_EQ(!filter.Seen(a.id), a.firstTime) << "id " << a.id;
    if (!filter.Seen(a.id)) filter.Mark(a.id);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeliveredIds,
    ::testing::Values(
        FilterCase{"InOrder", {{0, true}, {1, true}, {1, false}, {2, true}, {0, false}}},
        // A filter of the last two 128-id blocks loses 257 here: its half still holds id 1.
        FilterCase{"SkippedBlockKeepsNoStaleBits",
                   {{1, true}, {129, true}, {385, true}, {257, true}}},
        // ... and lets this repeat of 5 through after block 2 cleared its half.
        FilterCase{"OldRepeatStaysARepeat", {{5, true}, {300, true}, {5, false}}},
        FilterCase{"NewestFirst",
                   {{3, true}, {2, true}, {1, true}, {0, true}, {2, false}, {4, true}}},
        FilterCase{"FarApart", {{0, true}, {60000, true}, {1, true}, {60000, false}, {1, false}}}),
    CaseName());

// The low water is the lowest id not yet marked: 1 and 2 alone leave it at 0, and filling the gap
// with 0 carries it over all three to 3.
TEST(DeliveredIds, LowWaterFollowsTheContiguousRun) {
  ZGDeliveredIdFilter filter;
  filter.Mark(1);
  filter.Mark(2);
  EXPECT_EQ(filter.LowWater(), 0u);
  filter.Mark(0);
  EXPECT_EQ(filter.LowWater(), 3u);
  // With the low water at 3, an id kWindow above it is already out of reach, while 2 lies below it
  // and counts as behind.
  EXPECT_EQ(filter.Locate(3 + ZGDeliveredIdFilter::kWindow),
            ZGDeliveredIdFilter::Position::kTooFarAhead);
  EXPECT_EQ(filter.Locate(2), ZGDeliveredIdFilter::Position::kBehind);
  filter.Mark(3 + ZGDeliveredIdFilter::kWindow);  // cannot be held: ignored
  EXPECT_FALSE(filter.Seen(3 + ZGDeliveredIdFilter::kWindow));
}

}  // namespace
