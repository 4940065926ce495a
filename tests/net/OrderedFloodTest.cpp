// The ordered channel under a backlog: thousands of short messages queued at once on both
// sides of one connection all arrive, once each and in the order they were queued, over a
// clean and over a lossy network, and nobody is dropped.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "NetTestSupport.h"

using namespace nettest;
using M = ZGConnectionManager;

namespace {

struct FloodCase {
  const char* name;
  int lossPercent;
  int duplicatePercent;
  uint32_t jitterMs;
};

void PrintTo(const FloodCase& c, std::ostream* os) {
  *os << c.name;
}

class OrderedFlood : public ::testing::TestWithParam<FloodCase> {};

// A chat line of about the length players type.
std::string Line(int n) {
  return "chat line " + std::to_string(n) + " from the flood";
}

TEST_P(OrderedFlood, FourThousandMessagesEachWayArriveOnceAndInOrder) {
  const FloodCase& c = GetParam();
  SimulatedNet net(11);
  auto pair = net.ConnectPair(true);
  ZGLinkConditions link;
  link.lossPercent = c.lossPercent;
  link.duplicatePercent = c.duplicatePercent;
  link.delayMs = 20;
  link.jitterMs = c.jitterMs;
  net.network.SetConditions(link);

  constexpr int kCount = 4000;
  Host* ends[2] = {pair.client, pair.server};
  const int slots[2] = {pair.clientSlot, pair.serverSlot};
  for (int side = 0; side < 2; ++side) {
    for (int n = 0; n < kCount; ++n) {
      const std::string line = Line(n);
      ASSERT_TRUE(ends[side]->manager->QueueMessage(slots[side], M::kOrdered, line.data(),
                                                    static_cast<int>(line.size())));
    }
  }
  auto allArrived = [&] {
    return pair.client->callback.packets.size() >= size_t{kCount} &&
           pair.server->callback.packets.size() >= size_t{kCount};
  };
  // At the default rate of 7,500 bytes a second the flood needs about 25 s each way.
  EXPECT_TRUE(net.RunUntil(allArrived, 240000));
  net.network.SetConditions(ZGLinkConditions{});
  net.RunFor(5000);  // late repeats must not deliver anything twice

  for (int side = 0; side < 2; ++side) {
    const Host& receiver = *ends[1 - side];
    ASSERT_EQ(receiver.callback.packets.size(), size_t{kCount}) << "side " << side;
    for (int n = 0; n < kCount; ++n) ASSERT_EQ(receiver.callback.packets[n].bytes, Line(n));
    EXPECT_TRUE(receiver.callback.disconnected.empty());
    EXPECT_EQ(ends[side]->manager->GetOutgoingBytes(slots[side]), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, OrderedFlood,
                         ::testing::Values(FloodCase{"CleanLink", 0, 0, 0},
                                           FloodCase{"TenPercentLoss", 10, 5, 60},
                                           FloodCase{"QuarterLoss", 25, 10, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
