#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ZGOrderedInbox.h"

namespace {

using Arrival = ZGOrderedInbox::Arrival;

Arrival Put(ZGOrderedInbox& inbox, uint32_t id, const std::string& text = "x") {
  return inbox.Receive(id, reinterpret_cast<const uint8_t*>(text.data()), int(text.size()));
}

std::vector<uint32_t> TakeAcks(ZGOrderedInbox& inbox) {
  std::vector<uint32_t> acks;
  while (inbox.HasAck()) {
    acks.push_back(inbox.FrontAck());
    inbox.PopAck();
  }
  return acks;
}

std::vector<std::string> TakeAll(ZGOrderedInbox& inbox) {
  std::vector<std::string> all;
  std::vector<uint8_t> payload;
  while (inbox.TakeNext(payload)) all.emplace_back(payload.begin(), payload.end());
  return all;
}

TEST(OrderedInbox, HoldsWhatFallsInsideTheWindowAndHandsItOverInOrder) {
  ZGOrderedInbox inbox;
  EXPECT_EQ(Put(inbox, 2, "two"), Arrival::kAccepted);
  EXPECT_EQ(Put(inbox, ZGOrderedInbox::kWindow - 1, "last"), Arrival::kAccepted);
  EXPECT_EQ(Put(inbox, ZGOrderedInbox::kWindow, "beyond"), Arrival::kRefused);
  EXPECT_TRUE(TakeAll(inbox).empty());
  EXPECT_EQ(Put(inbox, 0, "zero"), Arrival::kAccepted);
  EXPECT_EQ(Put(inbox, 1, "one"), Arrival::kAccepted);
  EXPECT_EQ(TakeAll(inbox), (std::vector<std::string>{"zero", "one", "two"}));
  EXPECT_EQ(inbox.NextExpected(), 3u);
  EXPECT_EQ(inbox.WaitingCount(), 1);
  // The window moved on with the delivery.
  EXPECT_EQ(Put(inbox, ZGOrderedInbox::kWindow, "beyond"), Arrival::kAccepted);
  EXPECT_EQ(TakeAcks(inbox),
            (std::vector<uint32_t>{2, ZGOrderedInbox::kWindow - 1, 0, 1, ZGOrderedInbox::kWindow}));
}

TEST(OrderedInbox, RepeatsAreAcknowledgedAgainButHandedOverOnce) {
  ZGOrderedInbox inbox;
  Put(inbox, 5);
  Put(inbox, 5);  // its first acknowledgement is not written yet: one is enough
  EXPECT_EQ(TakeAcks(inbox), std::vector<uint32_t>{5});
  EXPECT_EQ(Put(inbox, 5), Arrival::kRepeat);
  EXPECT_EQ(TakeAcks(inbox), std::vector<uint32_t>{5});
  Put(inbox, 0);
  EXPECT_EQ(TakeAll(inbox).size(), 1u);
  EXPECT_EQ(Put(inbox, 0), Arrival::kBehind);
  EXPECT_EQ(TakeAcks(inbox), (std::vector<uint32_t>{0, 0}));
  EXPECT_TRUE(TakeAll(inbox).empty());
}

}  // namespace
