/*
 * Runs ZGConnectionManager hosts over a simulated network and checks what the three channels
 * promise: reliable messages arrive once, ordered ones once and in order, unreliable ones at most
 * once. Many tests connect a client and a server, queue messages on one side, let simulated time
 * pass with Step or RunFor, and then read the packets collected by the other side's callback.
 * DataWatch records the datagrams on the wire, which shows resends and batching that the callbacks
 * cannot. HandDrivenPeer replaces the client with datagrams written by the test, so that ids can
 * arrive late, twice or out of order.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>

#include "NetTestSupport.h"
#include "support/CaseName.h"

using namespace nettest;
using M = ZGConnectionManager;

namespace {

std::string Payload(char channel, int n) {
  return std::string(1, channel) + std::to_string(n);
}

struct LossCase {
  int lossPercent;
  int duplicatePercent;
  uint32_t jitterMs;
};

// Jitter is left out, so two rows with equal loss and duplicate values would get the same test
// name, which gtest refuses.
std::string LossName(const LossCase& c) {
  return "Loss" + std::to_string(c.lossPercent) + "Dup" + std::to_string(c.duplicatePercent);
}

// gtest finds this through the argument's namespace and prints the row in failure messages with
// it; otherwise the row would appear as raw bytes.
void PrintTo(const LossCase& c, std::ostream* os) {
  *os << LossName(c);
}

class LossyLink : public ::testing::TestWithParam<LossCase> {};

// Both directions carry all three channels at once while the network loses, repeats and
// reorders datagrams.
TEST_P(LossyLink, ReliableOnceOrderedOnceInOrderUnreliableAtMostOnce) {
  const LossCase& c = GetParam();
  SimulatedNet net(42);
  // Connecting comes before the conditions are set, so the loss falls on the messages and not on
  // the handshake.
  auto pair = net.ConnectPair();
  ZGLinkConditions link;
  link.lossPercent = c.lossPercent;
  link.duplicatePercent = c.duplicatePercent;
  link.delayMs = 20;
  link.jitterMs = c.jitterMs;
  net.network.SetConditions(link);

  constexpr int kCount = 150;
  Host* ends[2] = {pair.client, pair.server};
  const int slots[2] = {pair.clientSlot, pair.serverSlot};
  for (int n = 0; n < kCount; ++n) {
    for (int side = 0; side < 2; ++side) {
      M& m = *ends[side]->manager;
      ASSERT_TRUE(m.QueueMessage(slots[side], M::kReliable, Payload('r', n).data(), 4 + n % 3));
      const std::string ordered = Payload('o', n);
      ASSERT_TRUE(m.QueueMessage(slots[side], M::kOrdered, ordered.data(), int(ordered.size())));
      const std::string unreliable = Payload('u', n);
      ASSERT_TRUE(
          m.QueueMessage(slots[side], M::kUnreliable, unreliable.data(), int(unreliable.size())));
    }
    if (n % 5 == 4) net.Step();
  }

  // Unreliable messages are left out, since they may be lost for good. Repeats would count here
  // too; the exact counts are checked further down.
  auto allArrived = [&] {
    for (Host* h : ends) {
      int reliable = 0, ordered = 0;
      for (const Delivery& d : h->callback.packets) {
        reliable += d.bytes[0] == 'r';
        ordered += d.bytes[0] == 'o';
      }
      if (reliable < kCount || ordered < kCount) return false;
    }
    return true;
  };
  ASSERT_TRUE(net.RunUntil(allArrived, 120000)) << "loss " << c.lossPercent;
  net.RunFor(5000);  // late repeats must not deliver anything twice

  for (Host* h : ends) {
    std::map<std::string, int> reliable, unreliable;
    std::vector<std::string> ordered;
    for (const Delivery& d : h->callback.packets) {
      if (d.bytes[0] == 'r') ++reliable[d.bytes];
      if (d.bytes[0] == 'u') ++unreliable[d.bytes];
      if (d.bytes[0] == 'o') ordered.push_back(d.bytes);
    }
    EXPECT_EQ(reliable.size(), size_t{kCount});
    for (auto& [bytes, times] : reliable) EXPECT_EQ(times, 1) << bytes;
    // A message that was lost has no entry, so this demands at most one delivery and not exactly
    // one.
    for (auto& [bytes, times] : unreliable) EXPECT_EQ(times, 1) << bytes;
    ASSERT_EQ(ordered.size(), size_t{kCount});
    for (int n = 0; n < kCount; ++n) EXPECT_EQ(ordered[n], Payload('o', n));
    if (c.lossPercent == 0 && c.duplicatePercent == 0) {
      EXPECT_EQ(unreliable.size(), size_t{kCount});
    }
  }
  // Everything was acknowledged: the outgoing queues are empty again.
  net.network.SetConditions(ZGLinkConditions{});
  // Data may have arrived while its acknowledgement was lost, so a resend and a fresh
  // acknowledgement may still be needed. The clean link gives them 3000 ms.
  net.RunFor(3000);
  EXPECT_EQ(pair.client->manager->GetOutgoingBytes(pair.clientSlot), 0);
  EXPECT_EQ(pair.server->manager->GetOutgoingBytes(pair.serverSlot), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, LossyLink,
                         ::testing::Values(LossCase{0, 0, 0}, LossCase{0, 20, 60},
                                           LossCase{10, 10, 60}, LossCase{50, 10, 60}),
                         [](const auto& info) { return LossName(info.param); });

// Collects the DATA datagrams one host sends.
struct DataWatch {
  struct Seen {
    uint64_t timeMs;
    ZGParsedDatagram parsed;
    std::vector<uint8_t> bytes;
  };
  std::vector<Seen> seen;

  // The observer keeps the this pointer, so the watch must stay where it is once attached. It
  // looks at datagrams sent from fromIp and keeps those that parse as DATA.
  void Attach(SimulatedNet& net, uint32_t fromIp) {
    net.network.SetObserver([this, &net, fromIp](const ZGNetAddress& from, const ZGNetAddress&,
                                                 const uint8_t* data, int length) {
      if (from.ip != fromIp) return;
      Seen s;
      s.timeMs = net.clock.NowMicroseconds() / 1000;
      s.bytes.assign(data, data + length);
      // Parses the stored copy and not data, so that parsed describes bytes which Seen owns;
      // moving s keeps the vector's buffer where it is.
      if (ParseDatagram(s.bytes.data(), length, s.parsed) &&
          s.parsed.kind == ZGDatagramKind::kData) {
        seen.push_back(std::move(s));
      }
    });
  }
  // wireChannel is a zgwire::kWire value, not one of the manager's channel constants. Times are
  // milliseconds of the simulated clock, one for each copy seen, in the order they were seen.
  std::vector<uint64_t> TimesCarrying(int wireChannel, uint32_t id) const {
    std::vector<uint64_t> times;
    for (const Seen& s : seen) {
      for (const ZGWireMessage& m : s.parsed.messages) {
        if (m.channel == wireChannel && m.id == id) times.push_back(s.timeMs);
      }
    }
    return times;
  }
};

TEST(Channels, ReliableMessageWhoseAckWasLostIsResentAfterTheIntervalAndDeliveredOnce) {
  SimulatedNet net;
  auto pair = net.ConnectPair();
  DataWatch watch;
  watch.Attach(net, ClientIp(1));
  // Cuts only the way from server to client: the message still arrives, but no acknowledgement
  // returns.
  net.network.SetLinkConditions(kServerIp, ClientIp(1), ZGLinkConditions{0, 0, 0, 0, true});

  ASSERT_TRUE(pair.client->manager->QueueMessage(pair.clientSlot, M::kReliable, "once", 4));
  net.RunFor(2500);
  const auto times = watch.TimesCarrying(zgwire::kWireReliable, 0);
  ASSERT_EQ(times.size(), 3u);  // first send, then one resend per interval
  // A resend has to wait for more than the interval; the 16 ms are slack for the moment it goes
  // out.
  EXPECT_GT(times[1] - times[0], M::kDefaultResendInterval);
  EXPECT_LE(times[1] - times[0], M::kDefaultResendInterval + 16);
  EXPECT_EQ(pair.server->callback.packets.size(), 1u);

  net.network.ClearLinkConditions();
  // The earlier acknowledgements are gone, so the queue empties only after one more resend is
  // answered. The wait has to cover a whole resend interval.
  net.RunFor(1100);
  EXPECT_EQ(pair.client->manager->GetOutgoingBytes(pair.clientSlot), 0);
  ASSERT_EQ(pair.server->callback.packets.size(), 1u);
  EXPECT_EQ(pair.server->callback.packets[0].bytes, "once");
  // Every copy that arrived is counted, delivered or not.
  const auto copies = watch.TimesCarrying(zgwire::kWireReliable, 0).size();
  EXPECT_EQ(pair.server->manager->GetBytesDelivered(pair.serverSlot, M::kReliable), 4u * copies);
}

TEST(Channels, OrderedMessagesGoOldestFirstAndOnlyWithinThePeersWindow) {
  SimulatedNet net;
  auto pair = net.ConnectPair();
  DataWatch watch;
  watch.Attach(net, ClientIp(1));
  // No acknowledgement comes back: everything sent stays unacknowledged.
  net.network.SetLinkConditions(kServerIp, ClientIp(1), ZGLinkConditions{0, 0, 0, 0, true});
  // Twice the window is queued, so half of it has to stay back: with id 0 unacknowledged, the last
  // id allowed out is kWindow - 1, even after 30 s.
  constexpr uint32_t kQueued = 2 * ZGOrderedInbox::kWindow;
  for (uint32_t n = 0; n < kQueued; ++n) {
    const std::string p = Payload('o', int(n));
    ASSERT_TRUE(
        pair.client->manager->QueueMessage(pair.clientSlot, M::kOrdered, p.data(), int(p.size())));
  }
  net.RunFor(30000);
  uint32_t highest = 0;
  for (const auto& s : watch.seen) {
    for (const ZGWireMessage& m : s.parsed.messages) highest = std::max(highest, m.id);
  }
  EXPECT_EQ(highest, ZGOrderedInbox::kWindow - 1);
  // Every resend round starts with the oldest message.
  const auto resends = watch.TimesCarrying(zgwire::kWireOrdered, 0);
  ASSERT_GE(resends.size(), 3u);
  for (const auto& s : watch.seen) {
    // Datagrams are tied to a round by their time: one sent in the same millisecond as id 0 must
    // have id 0 at its front.
    if (!s.parsed.messages.empty() && std::count(resends.begin(), resends.end(), s.timeMs) > 0) {
      EXPECT_EQ(s.parsed.messages.front().id, 0u);
    }
  }
}

// A server slot talking to a peer the test drives by hand.
struct HandDrivenPeer {
  SimulatedNet net;
  Host* server = nullptr;
  std::unique_ptr<RawPeer> peer;
  ZGNetAddress serverAddress{kServerIp, kServerPort};

  // Does the handshake by hand, with a step after each datagram so that the server can act on it:
  // request, challenge, then a reply made of the token XOR kMask. The token is the second 4-byte
  // word of the challenge. at(0) throws if the server stayed silent. The tests then expect the
  // peer in slot 0.
  HandDrivenPeer() {
    server = &net.AddHost(kServerIp, kServerPort, 4, true);
    peer = std::make_unique<RawPeer>(net.network, ClientIp(9), kClientPort);
    peer->RequestConnection(serverAddress);
    net.Step();
    const uint32_t token = zgwire::ReadU32(peer->Drain().at(0).data() + 4);
    peer->Send(serverAddress, WordPair(zgwire::kChallengeReply, token ^ kMask));
    net.Step();
  }
  void Send(const std::vector<WireMessage>& messages,
            const std::vector<uint32_t>& reliableAcks = {},
            const std::vector<uint32_t>& orderedAcks = {}) {
    peer->Send(serverAddress, DataDatagram(reliableAcks, orderedAcks, messages));
  }
  // Empties the callback's list, so the next call returns only what came after this one.
  std::vector<std::string> Delivered() {
    std::vector<std::string> all;
    for (const Delivery& d : server->callback.packets) all.push_back(d.bytes);
    server->callback.packets.clear();
    return all;
  }
  // Ordered acknowledgements in what the server sent since the last call.
  std::vector<uint32_t> OrderedAcks() {
    std::vector<uint32_t> acks;
    for (const auto& d : peer->Drain()) {
      ZGParsedDatagram parsed;
      if (!ParseDatagram(d.data(), int(d.size()), parsed) || parsed.kind != ZGDatagramKind::kData)
        continue;
      for (int i = 0; i < parsed.orderedAckCount; ++i)
        acks.push_back(zgwire::ReadU32(d.data() + parsed.orderedAckOffset + 4 * i));
    }
    return acks;
  }
};

TEST(Channels, OrderedTwoZeroOneIsDeliveredAsZeroOneTwoWhenOneArrives) {
  HandDrivenPeer h;
  ASSERT_EQ(h.server->manager->GetState(0), ZGConnection::kConnected);
  // An acknowledgement says that a message arrived, not that it was delivered: 2 is acknowledged
  // at once and held until 0 and 1 are there. When 1 comes, 1 and 2 are delivered together.
  h.Send({{zgwire::kWireOrdered, 2, "two"}});
  h.net.Step();
  EXPECT_TRUE(h.Delivered().empty());
  EXPECT_EQ(h.OrderedAcks(), std::vector<uint32_t>{2});
  h.Send({{zgwire::kWireOrdered, 0, "zero"}});
  h.net.Step();
  EXPECT_EQ(h.Delivered(), std::vector<std::string>{"zero"});
  h.Send({{zgwire::kWireOrdered, 1, "one"}});
  h.net.Step();
  EXPECT_EQ(h.Delivered(), (std::vector<std::string>{"one", "two"}));
  // Throws away the acknowledgements of 0 and 1, so the next check sees only the one for the
  // repeated 0.
  h.OrderedAcks();

  // Arriving again after delivery: acknowledged again, not delivered again.
  h.Send({{zgwire::kWireOrdered, 0, "zero"}});
  h.net.Step();
  EXPECT_TRUE(h.Delivered().empty());
  EXPECT_EQ(h.OrderedAcks(), std::vector<uint32_t>{0});
  // Arriving again while still waiting: acknowledged again, delivered once.
  h.Send({{zgwire::kWireOrdered, 4, "four"}});
  h.net.Step();
  h.Send({{zgwire::kWireOrdered, 4, "four"}});
  h.net.Step();
  // Two copies, two acknowledgements; without the second one, a sender that lost the first would
  // go on resending.
  EXPECT_EQ(h.OrderedAcks(), (std::vector<uint32_t>{4, 4}));
  h.Send({{zgwire::kWireOrdered, 3, "three"}});
  h.net.Step();
  EXPECT_EQ(h.Delivered(), (std::vector<std::string>{"three", "four"}));
}

// The entry marked as skipped is passed over without ending the datagram, so the two behind it are
// still read. Delivery follows the order in the datagram.
TEST(Channels, MessageChannelsAndSkippedEntriesInOneDatagram) {
  HandDrivenPeer h;
  h.Send({{zgwire::kWireUnreliable, 0, "u"},
          {zgwire::kWireSkipped, 0, "ignored"},
          {zgwire::kWireReliable, 0, "r"},
          {zgwire::kWireOrdered, 0, "o"}});
  h.net.Step();
  EXPECT_EQ(h.Delivered(), (std::vector<std::string>{"u", "r", "o"}));
}

// Sends ordered ids [first, last), each carrying `payload` (its id when empty), as many to a
// datagram as fit.
void SendOrderedRange(HandDrivenPeer& h, uint32_t first, uint32_t last,
                      const std::string& payload = "") {
  // Two fixed batch sizes: long payloads go one to a datagram, short ones 50. For the range [1,
  // 120) the datagrams hold 1 to 50, 51 to 100 and 101 to 119.
  const uint32_t perDatagram = payload.size() > 100 ? 1 : 50;
  for (uint32_t from = first; from < last; from += perDatagram) {
    std::vector<WireMessage> batch;
    for (uint32_t id = from; id < from + perDatagram && id < last; ++id)
      batch.push_back({zgwire::kWireOrdered, id, payload.empty() ? std::to_string(id) : payload});
    h.Send(batch);
  }
}

TEST(Channels, OrderedMessagesBeyondTheWindowAreLeftForLaterAndTheNextOneAlwaysGetsIn) {
  HandDrivenPeer h;
  constexpr uint32_t kWindow = ZGOrderedInbox::kWindow;
  const uint32_t total = kWindow + 200;
  // With id 0 missing the window covers 0 to kWindow - 1, so kWindow - 1 messages can wait. The
  // 200 ids above it are neither kept nor acknowledged, which leaves them to be sent again.
  SendOrderedRange(h, 1, total);  // everything but id 0
  h.net.Step();
  int waiting = 0;
  h.server->manager->GetIncomingBytes(0, &waiting);
  EXPECT_EQ(waiting, int(kWindow - 1));
  h.net.RunFor(200);
  const auto acked = h.OrderedAcks();
  EXPECT_EQ(acked.size(), kWindow - 1);
  EXPECT_EQ(*std::max_element(acked.begin(), acked.end()), kWindow - 1);

  // The missing first one gets in and the window moves on: what was refused is taken now.
  h.Send({{zgwire::kWireOrdered, 0, "0"}});
  h.net.Step();
  // These were not kept the first time, so they are sent once more; ids 0 to kWindow - 1 are
  // already delivered and the window now starts at kWindow.
  SendOrderedRange(h, kWindow, total);
  h.net.Step();
  const auto delivered = h.Delivered();
  ASSERT_EQ(delivered.size(), total);
  for (uint32_t id = 0; id < total; ++id) ASSERT_EQ(delivered[id], std::to_string(id));
  h.server->manager->GetIncomingBytes(0, &waiting);
  EXPECT_EQ(waiting, 0);
}

TEST(Channels, WaitingOrderedBytesAreBoundedAndTheNextOneStillGetsIn) {
  HandDrivenPeer h;
  const std::string big(900, 'b');
  // Rounded down to whole messages. Ids 1 to fitting + 99 are offered, and only 1 to fitting find
  // room.
  const uint32_t fitting = uint32_t(ZGOrderedInbox::kMaxWaitingBytes / big.size());
  SendOrderedRange(h, 1, fitting + 100, big);
  h.net.Step();
  EXPECT_EQ(h.server->manager->GetIncomingBytes(0), int(fitting * big.size()));
  // Id 0 is taken although the waiting bytes are at their limit, because it is next in line and
  // need not wait. Refusing it would block the channel, as nothing held can be delivered before
  // it. Ids 0 to fitting come out, fitting + 1 in number; the other 99 are sent again below.
  h.Send({{zgwire::kWireOrdered, 0, big}});
  h.net.Step();
  EXPECT_EQ(h.Delivered().size(), fitting + 1);
  SendOrderedRange(h, fitting + 1, fitting + 100, big);
  h.net.Step();
  EXPECT_EQ(h.Delivered().size(), 99u);
  EXPECT_EQ(h.server->manager->GetIncomingBytes(0), 0);
}

TEST(Channels, ThreeHundredQueuedMessagesGoOutOverSeveralDatagrams) {
  SimulatedNet net;
  auto pair = net.ConnectPair();
  DataWatch watch;
  watch.Attach(net, ClientIp(1));
  for (int n = 0; n < 300; ++n) {
    const std::string p = Payload('r', 1000 + n);
    // Counting from 1000 keeps the number at four digits, so the length is 5 for each of them.
    ASSERT_TRUE(pair.client->manager->QueueMessage(pair.clientSlot, M::kReliable, p.data(), 5));
  }
  net.RunFor(300);
  ASSERT_GE(watch.seen.size(), 2u);
  size_t carried = 0;
  for (const auto& s : watch.seen) {
    EXPECT_LE(s.parsed.messages.size(), 255u);
    EXPECT_LE(s.bytes.size(), size_t(zgwire::kMaxDatagram));
    carried += s.parsed.messages.size();
  }
  // Resends would count too, so exactly 300 also shows that nothing was sent twice in these 300
  // ms.
  EXPECT_EQ(carried, 300u);
  ASSERT_EQ(pair.server->callback.packets.size(), 300u);
  std::set<std::string> distinct;
  for (const Delivery& d : pair.server->callback.packets) distinct.insert(d.bytes);
  EXPECT_EQ(distinct.size(), 300u);
  net.RunFor(300);
  EXPECT_EQ(pair.client->manager->GetOutgoingBytes(pair.clientSlot), 0);
}

TEST(Channels, OneDatagramCarriesAtMost255MessagesAndUnsentUnreliableOnesAreDropped) {
  SimulatedNet net;
  auto pair = net.ConnectPair();
  DataWatch watch;
  watch.Attach(net, ClientIp(1));
  for (int n = 0; n < 300; ++n) {
    const char byte = static_cast<char>('A' + n % 26);
    ASSERT_TRUE(pair.client->manager->QueueMessage(pair.clientSlot, M::kUnreliable, &byte, 1));
  }
  net.RunFor(100);
  ASSERT_EQ(watch.seen.size(), 1u);
  EXPECT_EQ(watch.seen[0].parsed.messages.size(), 255u);
  // Byte 6 holds the message count, a single byte, which is why 255 is the most. The other 45
  // messages are dropped and do not travel in a second datagram.
  EXPECT_EQ(watch.seen[0].bytes[4 + 2], 255);
  EXPECT_EQ(pair.server->callback.packets.size(), 255u);
  EXPECT_EQ(pair.client->manager->GetOutgoingBytes(pair.clientSlot), 0);
}

struct SizeCase {
  const char* name;
  int channel;
  int length;
  bool accepted;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.name;
}

class MessageSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MessageSizes, MessagesThatCanNeverBeSentAreRefusedWhenQueued) {
  const SizeCase& c = GetParam();
  SimulatedNet net;
  auto pair = net.ConnectPair();
  M& client = *pair.client->manager;
  const std::string big(c.length, 'x');
  EXPECT_EQ(client.QueueMessage(pair.clientSlot, c.channel, big.data(), c.length), c.accepted);
  // Sends the first message before the second is queued. An unreliable message of 980 bytes is the
  // largest a datagram takes, and "next" queued beside it would be dropped.
  net.Step();
  // A refused message takes no id: the next one still travels as id 0 and arrives.
  ASSERT_TRUE(client.QueueMessage(pair.clientSlot, c.channel, "next", 4));
  net.RunFor(200);
  std::vector<std::string> got;
  for (const Delivery& d : pair.server->callback.packets) got.push_back(d.bytes);
  if (c.accepted) {
    EXPECT_EQ(got, (std::vector<std::string>{big, "next"}));
  } else {
    EXPECT_EQ(got, std::vector<std::string>{"next"});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageSizes,
    ::testing::Values(SizeCase{"UnreliableLargest", M::kUnreliable, 980, true},
                      SizeCase{"UnreliableOneTooMany", M::kUnreliable, 981, false},
                      SizeCase{"ReliableLargest", M::kReliable, 976, true},
                      SizeCase{"ReliableOneTooMany", M::kReliable, 977, false},
                      SizeCase{"OrderedLargest", M::kOrdered, 976, true},
                      SizeCase{"OrderedOneTooMany", M::kOrdered, 977, false},
                      SizeCase{"OrderedFarTooLarge", M::kOrdered, 20000, false},
                      SizeCase{"ReliableEmpty", M::kReliable, 0, false}),
    CaseName());

TEST(Channels, QueueingNeedsATableAConnectedSlotAChannelAndBytes) {
  SimulatedNet net;
  auto pair = net.ConnectPair();
  M& m = *pair.client->manager;
  EXPECT_FALSE(m.QueueMessage(m.GetSlotCount(), M::kReliable, "x", 1));
  EXPECT_FALSE(m.QueueMessage(-2, M::kReliable, "x", 1));
  EXPECT_FALSE(m.QueueMessage(pair.clientSlot + 1, M::kReliable, "x", 1));  // free slot
  EXPECT_FALSE(m.QueueMessage(pair.clientSlot, 3, "x", 1));
  EXPECT_FALSE(m.QueueMessage(pair.clientSlot, M::kReliable, nullptr, 1));
  EXPECT_TRUE(m.QueueMessage(M::kAllSlots, M::kReliable, "x", 1));
  ZGManualClock clock;
  ZGConnectionManager unopened(nullptr, &clock);
  unopened.SetLogSink(SilentNetLog());
  EXPECT_FALSE(unopened.QueueMessage(M::kAllSlots, M::kReliable, "x", 1));
}

TEST(Channels, UnreliableMessagesGoOutByPriorityAndOverflowIsDropped) {
  SimulatedNet net;
  auto pair = net.ConnectPair();
  M& m = *pair.client->manager;
  // Priority, the last argument, decides first and the order of queueing second: high, high2, mid,
  // low. The small ones take 15 bytes and two big ones 800; a third would exceed the 980 bytes one
  // datagram can carry, so 4 + 2 = 6 arrive.
  m.QueueMessage(pair.clientSlot, M::kUnreliable, "low", 3, 0);
  m.QueueMessage(pair.clientSlot, M::kUnreliable, "high", 4, 5);
  m.QueueMessage(pair.clientSlot, M::kUnreliable, "mid", 3, 1);
  m.QueueMessage(pair.clientSlot, M::kUnreliable, "high2", 5, 5);
  // Six near-full messages cannot share one datagram; those left over are dropped.
  const std::string big(400, 'b');
  for (int i = 0; i < 6; ++i) m.QueueMessage(pair.clientSlot, M::kUnreliable, big.data(), 400, -1);
  net.Step();
  net.RunFor(200);
  std::vector<std::string> got;
  for (const Delivery& d : pair.server->callback.packets) got.push_back(d.bytes);
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ((std::vector<std::string>(got.begin(), got.begin() + 4)),
            (std::vector<std::string>{"high", "high2", "mid", "low"}));
  EXPECT_EQ(m.GetOutgoingBytes(pair.clientSlot), 0);
}

struct RateCase {
  const char* name;
  uint32_t requested;
  uint32_t effective;
};

void PrintTo(const RateCase& c, std::ostream* os) {
  *os << c.name;
}

class RateLimit : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateLimit, SendingStaysWithinTheRate) {
  const RateCase& c = GetParam();
  SimulatedNet net;
  auto pair = net.ConnectPair();
  M& m = *pair.client->manager;
  m.SetRate(pair.clientSlot, c.requested);
  EXPECT_EQ(m.GetRate(pair.clientSlot), c.effective);
  const std::string chunk(60, 'c');
  // 6000 messages of 60 bytes are 360000 bytes. Even at 10000 a second the 22 s of the test send
  // only about 220000, so a backlog remains and the rate is what holds the sending.
  for (int i = 0; i < 6000; ++i) m.QueueMessage(pair.clientSlot, M::kReliable, chunk.data(), 60);
  net.RunFor(2000);  // let the send ring fill with real traffic
  uint64_t bodyBytes = 0;
  // Set after the first 2 s so that only the measured 20 s count. The rate is compared without the
  // first 4 bytes of each datagram.
  net.network.SetObserver(
      [&](const ZGNetAddress& from, const ZGNetAddress&, const uint8_t*, int length) {
        if (from.ip == ClientIp(1)) bodyBytes += length - 4;
      });
  constexpr int kSeconds = 20;
  net.RunFor(kSeconds * 1000);
  const double perSecond = double(bodyBytes) / kSeconds;
  // For a rate of 2000 the two bounds allow 1000 to 2200 bytes a second; the lower one catches a
  // sender that stalls.
  EXPECT_LE(perSecond, c.effective * 1.05 + 100);
  EXPECT_GE(perSecond, c.effective * 0.5);
  EXPECT_GT(m.GetOutgoingBytes(pair.clientSlot), 0);  // still more waiting: the limit held it
  EXPECT_NEAR(double(m.GetSendRate(pair.clientSlot)), double(c.effective), c.effective * 0.5);
  const double received = pair.server->manager->GetReceiveRate(pair.serverSlot);
  EXPECT_NEAR(received, double(c.effective), c.effective * 0.5);
  EXPECT_EQ(pair.server->manager->GetTotalReceiveRate(), uint32_t(received));
}

INSTANTIATE_TEST_SUITE_P(Table, RateLimit,
                         ::testing::Values(RateCase{"BelowMinimumRaised", 100, 500},
                                           RateCase{"Rate2000", 2000, 2000},
                                           RateCase{"Rate7500", 7500, 7500},
                                           RateCase{"AboveMaximumLowered", 50000, 10000}),
                         CaseName());

TEST(Channels, OutOfBandCarriesUpTo986BytesAndReachesBroadcastListeners) {
  SimulatedNet net;
  Host& a = net.AddHost(kServerIp, kServerPort, 4, true);
  Host& b = net.AddHost(ClientIp(1), kServerPort, 4, false);
  Host& c = net.AddHost(ClientIp(2), kClientPort, 4, false);
  const std::string big(1500, 'z');
  // Accepted but cut to 986 bytes. No connection is needed for this way of sending.
  ASSERT_TRUE(c.manager->SendOutOfBand({kServerIp, kServerPort}, big.data(), 1500));
  ASSERT_TRUE(c.manager->SendOutOfBand({kBroadcastIp, kServerPort}, "all", 3));
  net.Step();
  ASSERT_EQ(a.callback.outOfBand.size(), 2u);
  EXPECT_EQ(a.callback.outOfBand[0].second, std::string(986, 'z'));
  EXPECT_EQ(a.callback.outOfBand[0].first, (ZGNetAddress{ClientIp(2), kClientPort}));
  EXPECT_EQ(a.callback.outOfBand[1].second, "all");
  ASSERT_EQ(b.callback.outOfBand.size(), 1u);
  EXPECT_TRUE(c.callback.outOfBand.empty());
  // Each datagram adds 4 bytes: 986 + 4 and 3 + 4. The broadcast counts once for its sender,
  // though both a and b receive it.
  EXPECT_EQ(c.manager->GetTotalBytesOut(), 990u + 7u);
  EXPECT_EQ(a.manager->GetTotalBytesIn(), 990u + 7u);
  c.manager->ResetStatistics();
  EXPECT_EQ(c.manager->GetTotalBytesOut(), 0u);
}

TEST(Channels, StatisticsPerChannel) {
  SimulatedNet net;
  auto pair = net.ConnectPair();
  M& c = *pair.client->manager;
  M& s = *pair.server->manager;
  c.QueueMessage(pair.clientSlot, M::kUnreliable, "12", 2);
  c.QueueMessage(pair.clientSlot, M::kReliable, "123", 3);
  c.QueueMessage(pair.clientSlot, M::kOrdered, "1234", 4);
  int count = 0;
  // Read before time runs, while the three still wait: 2 + 3 + 4 = 9 bytes of payload, headers not
  // counted.
  EXPECT_EQ(c.GetOutgoingBytes(pair.clientSlot, &count), 9);
  EXPECT_EQ(count, 3);
  net.RunFor(200);
  EXPECT_EQ(s.GetBytesDelivered(pair.serverSlot, M::kUnreliable), 2u);
  EXPECT_EQ(s.GetBytesDelivered(pair.serverSlot, M::kReliable), 3u + 5u * 0);
  EXPECT_EQ(s.GetBytesDelivered(pair.serverSlot, M::kOrdered), 4u);
  s.ResetChannelStatistics(M::kAllSlots);
  EXPECT_EQ(s.GetBytesDelivered(pair.serverSlot, M::kOrdered), 0u);
  EXPECT_EQ(s.GetIncomingBytes(pair.serverSlot), 0);
}

}  // namespace
