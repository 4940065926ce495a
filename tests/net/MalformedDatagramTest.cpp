/*
 * Checks that a connection manager survives both broken input and callbacks that pull it down
 * while it is working. The Malformed tests complete a handshake by hand through a RawPeer, put
 * each bad datagram between good ones and compare what the server delivers. The Reentry tests run
 * one of several actions from inside the server's callbacks and then look at what is still
 * delivered or whether a new client is served. Both work on a simulated network that the tests
 * move forward with Step, RunFor or RunUntil.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "NetTestSupport.h"
#include "support/CaseName.h"

using namespace nettest;
using M = ZGConnectionManager;

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

// The first vector is taken by value and extended, so the caller's own stays as it was and the
// data word can begin many rows of the table.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The delivered list names only messages from the bad datagram itself; the test adds the good ones
// around it.
struct BadCase {
  const char* name;
  std::vector<uint8_t> datagram;
  std::vector<std::string> delivered;  // what of it may still be delivered
};

// GoogleTest finds this overload by argument type and prints the name of the row instead of its
// bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<BadCase> BadCases() {
  const auto data = Word(zgwire::kData);
  // Most rows break off or overstate one field while what comes before it is well formed, so each
  // reaches a different check. MessageLengthPastTheEnd, for one, claims 9 bytes where only 'a' and
  // 'b' are left. Two rows have a complete message before the damage, and that message has to be
  // delivered.
  std::vector<BadCase> cases = {
      {"Empty", {}, {}},
      {"ThreeBytes", Bytes({0xAF, 0xAF, 0xAF}), {}},
      {"Oversized", Concat(data, std::vector<uint8_t>(1200, 0)), {}},
      {"ShortChallenge", Bytes({0xCF, 0xCF, 0xCF, 0xCF, 1, 2, 3}), {}},
      {"ShortChallengeReply", Bytes({0xCA, 0xCA, 0xCA, 0xCA, 1, 2, 3}), {}},
      {"ShortDisconnect", Bytes({0xDC, 0xDC, 0xDC, 0xDC, 1, 2, 3}), {}},
      {"DataBodyOfOneByte", Concat(data, Bytes({0})), {}},
      {"DataBodyOfThreeBytes", Concat(data, Bytes({0, 0, 1})), {}},
      {"ReliableAcksPastTheEnd", Concat(data, Bytes({200, 0, 0, 0, 0, 0, 0, 1})), {}},
      {"OrderedAcksPastTheEnd", Concat(data, Bytes({1, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2})), {}},
      {"MessageHeaderCut", Concat(data, Bytes({0, 0, 1, 0, 0x40})), {}},
      {"MessageIdCut", Concat(data, Bytes({0, 0, 1, 0, 0x80, 1, 0, 0})), {}},
      {"MessageLengthPastTheEnd", Concat(data, Bytes({0, 0, 1, 0, 0x40, 9, 'a', 'b'})), {}},
      // Complete messages before a broken one still count.
      {"SecondMessageBroken",
       Concat(data, Bytes({0, 0, 2, 0, 0x40, 2, 'o', 'k', 0x40, 0x3F, 'x'})),
       {"ok"}},
      {"FewerMessagesThanCounted", Concat(data, Bytes({0, 0, 9, 0, 0x40, 1, 'a'})), {"a"}},
      {"UnknownKind", Bytes({1, 2, 3, 4, 5, 6, 7, 8}), {}},
  };
  return cases;
}

class Malformed : public ::testing::TestWithParam<BadCase> {};

// Each bad datagram sits between good ones in the same receive; it alone is discarded.
TEST_P(Malformed, IsDiscardedWithoutDisturbingTheDatagramsAroundIt) {
  const BadCase& c = GetParam();
  SimulatedNet net;
  Host& server = net.AddHost(kServerIp, kServerPort, 4, true);
  RawPeer peer(net.network, ClientIp(9), kClientPort);
  const ZGNetAddress to{kServerIp, kServerPort};
  peer.RequestConnection(to);
  net.Step();
  // The token follows the four-byte kind word of the server's challenge. The reply has to return
  // it combined with the mask both sides share, otherwise the server wouldn't count the peer as
  // connected.
  const uint32_t token = zgwire::ReadU32(peer.Drain().at(0).data() + 4);
  peer.Send(to, WordPair(zgwire::kChallengeReply, token ^ kMask));
  net.Step();
  ASSERT_EQ(server.manager->GetState(0), ZGConnection::kConnected);

  // All four are sent before the one Step, so the server meets them together. The ordered messages
  // are numbered 0 and 1: if the bad datagram used up or upset the sequence, "last" would be held
  // back and missing from the result.
  peer.Send(to, DataDatagram({}, {}, {{zgwire::kWireOrdered, 0, "first"}}));
  peer.Send(to, c.datagram);
  peer.Send(to, Concat(Word(zgwire::kOutOfBand), Bytes({'o', 'o', 'b'})));
  peer.Send(to, DataDatagram({}, {}, {{zgwire::kWireOrdered, 1, "last"}}));
  net.Step();

  std::vector<std::string> expected = {"first"};
  expected.insert(expected.end(), c.delivered.begin(), c.delivered.end());
  expected.push_back("last");
  std::vector<std::string> got;
  for (const Delivery& d : server.callback.packets) got.push_back(d.bytes);
  // Unreliable messages come before ordered ones in a delivery round.
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
  ASSERT_EQ(server.callback.outOfBand.size(), 1u);
  EXPECT_EQ(server.callback.outOfBand[0].second, "oob");
  // A bad datagram costs the peer nothing more than itself: the connection stays up and no
  // disconnect is reported.
  EXPECT_EQ(server.manager->GetState(0), ZGConnection::kConnected);
  EXPECT_TRUE(server.callback.disconnected.empty());
  // A datagram over the size limit must also leave a line in the log; for the others no log line
  // is required.
  if (c.datagram.size() > size_t(zgwire::kMaxDatagram)) {
    EXPECT_TRUE(server.LogContains("Message Overflow"));
  }
  // The same datagram from a stranger changes nothing either, and the server still takes a
  // new client afterwards.
  RawPeer stranger(net.network, ClientIp(8), kClientPort);
  stranger.Send(to, c.datagram);
  net.Step();
  EXPECT_EQ(server.manager->GetState(0), ZGConnection::kConnected);
  EXPECT_TRUE(net.ServesNewClient(server, ClientIp(7)));
}

INSTANTIATE_TEST_SUITE_P(Table, Malformed, ::testing::ValuesIn(BadCases()), CaseName());

TEST(Malformed, ParserBoundsEveryKind) {
  ZGParsedDatagram parsed;
  const auto connect = Word(zgwire::kConnectRequest);
  EXPECT_TRUE(ParseDatagram(connect.data(), 4, parsed));
  EXPECT_EQ(parsed.kind, ZGDatagramKind::kConnectRequest);
  // The reason is an optional last field, read with its high byte first, so 0, 0, 0, 2 gives 2.
  // The same buffer is parsed with 12 bytes and then with 8, the second time without a reason.
  const auto disconnect = Concat(WordPair(zgwire::kDisconnect, 7), Bytes({0, 0, 0, 2}));
  ASSERT_TRUE(ParseDatagram(disconnect.data(), 12, parsed));
  EXPECT_EQ(parsed.token, 7u);
  EXPECT_TRUE(parsed.hasReason);
  EXPECT_EQ(parsed.reason, 2u);
  ASSERT_TRUE(ParseDatagram(disconnect.data(), 8, parsed));
  // The same result object was used just before for a datagram with a reason, so this also shows
  // that each parse clears what the last one left.
  EXPECT_FALSE(parsed.hasReason);
  const auto bare = Word(zgwire::kData);
  ASSERT_TRUE(ParseDatagram(bare.data(), 4, parsed));
  EXPECT_FALSE(parsed.hasBody);
  // One byte longer than the limit, so that the largest size allowed and the first one refused can
  // both be tried on real memory. The largest payload is kMaxBody bytes.
  std::vector<uint8_t> full(zgwire::kMaxDatagram + 1, 0);
  zgwire::WriteU32(full.data(), zgwire::kOutOfBand);
  EXPECT_TRUE(ParseDatagram(full.data(), zgwire::kMaxDatagram, parsed));
  EXPECT_EQ(parsed.payloadLength, zgwire::kMaxBody);
  EXPECT_FALSE(ParseDatagram(full.data(), zgwire::kMaxDatagram + 1, parsed));
  // A null pointer is refused even with a length that would otherwise be valid.
  EXPECT_FALSE(ParseDatagram(nullptr, 4, parsed));
}

// What a handler does from inside a callback.
enum class Action { kDisconnectSlot, kDisconnectAll, kReopen, kStop, kConnectAgain };

struct ReentryCase {
  const char* name;
  Action action;
};

void PrintTo(const ReentryCase& c, std::ostream* os) {
  *os << c.name;
}

class Reentry : public ::testing::TestWithParam<ReentryCase> {
 protected:
  // Runs the action of the current row on the given host. The slot matters to kDisconnectSlot
  // alone; the others act on the whole manager or open a connection of their own. kReopen calls
  // Open on a manager that is already open, with a port 100 higher.
  void Act(SimulatedNet& net, Host& host, int slot) {
    M& m = *host.manager;
    switch (GetParam().action) {
      case Action::kDisconnectSlot:
        m.Disconnect(slot);
        break;
      case Action::kDisconnectAll:
        m.Disconnect(M::kAllSlots);
        break;
      case Action::kReopen:
        m.Open(kServerPort + 100, 4, 0);
        break;
      case Action::kStop:
        m.StopNetworking();
        break;
      case Action::kConnectAgain:
        m.Connect(FormatIp(ClientIp(1)), kClientPort);
        break;
    }
    (void)net;
  }
};

TEST_P(Reentry, HandlerThatTearsDownDuringDeliveryEndsTheRoundSafely) {
  SimulatedNet net;
  auto pair = net.ConnectPair();
  Host& server = *pair.server;
  // Queues three messages on each channel, nine in all, so that there are more to deliver when the
  // handler acts on the first.
  for (int channel : {M::kUnreliable, M::kReliable, M::kOrdered}) {
    for (int n = 0; n < 3; ++n)
      pair.client->manager->QueueMessage(pair.clientSlot, channel, "msg", 3);
  }
  int calls = 0;
  server.callback.onPacket = [&](int slot, const std::string&) {
    // Acts on the first call alone, yet the count goes on, so any further delivery would show up
    // as a number above 1.
    if (++calls == 1) Act(net, server, slot);
  };
  net.RunFor(100);
  // For all five actions the other eight messages must not reach the handler once it has acted:
  // the round has to notice that the connection it was delivering for is gone or replaced.
  EXPECT_EQ(calls, 1);
  net.RunFor(100);  // and the manager keeps working afterwards
  server.callback.onPacket = nullptr;
  EXPECT_EQ(calls, 1);
}

TEST_P(Reentry, HandlerThatTearsDownOnConnectOutOfBandWarningOrFarewellIsSafe) {
  SimulatedNet net;
  Host& server = net.AddHost(kServerIp, kServerPort, 4, true);
  SimulatedNet::UseRoomTimings(server);
  Host& client = net.AddHost(ClientIp(1), kClientPort, 4, false);
  SimulatedNet::UseRoomTimings(client);
  SimulatedNet::GreetNewClients(server);
  server.callback.onConnected = [&](int slot) {
    server.manager->QueueMessage(slot, M::kReliable, "hi", 2);
    // The action comes right after a message was queued for the same slot, so the connection can
    // be torn down with that message still waiting.
    Act(net, server, slot);
  };
  client.manager->Connect("10.0.0.1", kServerPort);
  net.RunFor(5000);

  // Again, now from an out-of-band payload, a time-out warning and a peer's farewell.
  server.callback.onConnected = nullptr;
  // Depending on the action, the first part may have left the server stopped or on another port,
  // so it is started and opened again on its usual port before the next round.
  server.manager->StartNetworking();
  server.manager->Open(kServerPort, 4, 0);
  server.manager->SetAcceptRequests(true);
  SimulatedNet::GreetNewClients(server);
  client.manager->Connect("10.0.0.1", kServerPort);
  net.RunUntil([&] { return server.manager->GetState(0) == ZGConnection::kConnected; }, 20000);
  server.callback.onOutOfBand = [&](const ZGNetAddress&) { Act(net, server, 0); };
  client.manager->SendOutOfBand({kServerIp, kServerPort}, "x", 1);
  // A second payload is sent before the step, so one is still to be handled after the handler has
  // acted on the first.
  client.manager->SendOutOfBand({kServerIp, kServerPort}, "y", 1);
  net.Step();
  server.callback.onOutOfBand = nullptr;
  server.callback.onWarning = [&](int slot) { Act(net, server, slot); };
  server.callback.onDisconnected = [&](int slot, int) { Act(net, server, slot); };
  net.RunFor(25000);
  client.manager->Disconnect(M::kAllSlots);
  net.RunFor(100);
  // Whatever the handlers tore down, the manager is whole: (opened again if it was stopped)
  // it serves a new client.
  server.callback.onWarning = nullptr;
  server.callback.onDisconnected = nullptr;
  // Only some actions leave the manager closed. Networking is started before the port is opened,
  // the same order as in the first set-up.
  if (!server.manager->IsOpen()) {
    ASSERT_TRUE(server.manager->StartNetworking());
    ASSERT_TRUE(server.manager->Open(kServerPort, 4, 0));
  }
  server.manager->SetAcceptRequests(true);
  EXPECT_TRUE(net.ServesNewClient(server, ClientIp(7)));
}

INSTANTIATE_TEST_SUITE_P(Table, Reentry,
                         ::testing::Values(ReentryCase{"DisconnectSlot", Action::kDisconnectSlot},
                                           ReentryCase{"DisconnectAll", Action::kDisconnectAll},
                                           ReentryCase{"Reopen", Action::kReopen},
                                           ReentryCase{"Stop", Action::kStop},
                                           ReentryCase{"ConnectAgain", Action::kConnectAgain}),
                         CaseName());

// The inner Disconnect has to find the connection already ended and do nothing. If the slot were
// freed only after the callback, each call would bring on the next one without end.
TEST(Reentry, DisconnectFromInsideOnDisconnectedDoesNotRecurse) {
  SimulatedNet net;
  auto pair = net.ConnectPair();
  Host& server = *pair.server;
  int calls = 0;
  server.callback.onDisconnected = [&](int slot, int) {
    ++calls;
    server.manager->Disconnect(slot);
  };
  server.manager->Disconnect(pair.serverSlot);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(server.manager->GetState(pair.serverSlot), ZGConnection::kFree);
}

TEST(Reentry, MessagesThatArriveBeforeAFarewellAreStillDelivered) {
  SimulatedNet net;
  auto pair = net.ConnectPair();
  M& client = *pair.client->manager;
  client.QueueMessage(pair.clientSlot, M::kOrdered, "logout", 6);
  // Flush sends the message before Disconnect sends the farewell. Both are then waiting at the
  // server in the same step, which has to deliver "logout" first and end the connection after it.
  ASSERT_TRUE(client.Flush(pair.clientSlot));
  client.Disconnect(pair.clientSlot);
  net.Step();
  ASSERT_EQ(pair.server->callback.packets.size(), 1u);
  EXPECT_EQ(pair.server->callback.packets[0].bytes, "logout");
  ASSERT_EQ(pair.server->callback.disconnected.size(), 1u);
  EXPECT_EQ(pair.server->callback.disconnected[0].second, 9);
}

}  // namespace
