#include <gtest/gtest.h>

#include <ostream>

#include "NetTestSupport.h"
#include "support/CaseName.h"

using namespace nettest;
using Reason = ZG2::PacketProcessorCallback;

namespace {

TEST(Handshake, ClientAndServerConnectAndTheServerGreetingCompletesTheClientSide) {
  SimulatedNet net;
  Host& server = net.AddHost(kServerIp, kServerPort, 32, true);
  Host& client = net.AddHost(ClientIp(1), kClientPort, 10, false);
  // Set before Connect, so that the server's greeting is the single "hello" packet the client is
  // later found to hold.
  SimulatedNet::GreetNewClients(server);
  const int slot = client.manager->Connect("10.0.0.1", kServerPort);
  // Connect only starts the attempt: it hands back a slot that is still requesting, and the
  // connection itself comes later, while the net runs.
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(client.manager->GetState(slot), ZGConnection::kRequesting);

  ASSERT_TRUE(net.RunUntil(
      [&] { return client.manager->GetState(slot) == ZGConnection::kConnected; }, 10000));
  EXPECT_EQ(server.callback.connected, std::vector<int>{0});
  EXPECT_EQ(client.callback.connected, std::vector<int>{0});
  net.RunFor(100);
  ASSERT_EQ(client.callback.packets.size(), 1u);
  EXPECT_EQ(client.callback.packets[0].bytes, "hello");
  EXPECT_TRUE(server.manager->GetState(0) == ZGConnection::kConnected);
  EXPECT_EQ(server.manager->GetPeerAddressText(0), "10.0.1.1");
  EXPECT_EQ(server.manager->GetPeerPort(0), kClientPort);
  // This getter gives the address in network byte order, so the ip passed to AddHost has to be
  // converted before the two can be compared.
  EXPECT_EQ(server.manager->GetPeerAddressValue(0), IpToNetworkOrder(ClientIp(1)));

  EXPECT_TRUE(client.LogContains("Sent connection request to 10.0.0.1, port 25121."));
  EXPECT_TRUE(client.LogContains("Set challenge reply state."));
  EXPECT_TRUE(client.LogContains("Sent reply to challenge."));
  EXPECT_TRUE(server.LogContains("Set send challenge state. IP: 10.0.1.1, Port: 26121."));
  EXPECT_TRUE(server.LogContains("Sent challenge."));
  EXPECT_TRUE(server.LogContains("Successful challenge reply, we're connected!"));

  // The tokens agree (one is the other XOR the mask): each side accepts the other's DISCONNECT.
  client.manager->Disconnect(slot);
  net.RunFor(50);
  ASSERT_EQ(server.callback.disconnected.size(), 1u);
  // The two ends get different reasons for one event: the side that was told sees the peer's
  // disconnect, and the side that called Disconnect sees a drop.
  EXPECT_EQ(server.callback.disconnected[0], std::make_pair(0, Reason::kReasonPeerDisconnected));
  EXPECT_EQ(client.callback.disconnected[0], std::make_pair(0, Reason::kReasonDropped));
  EXPECT_EQ(server.manager->GetState(0), ZGConnection::kFree);
  EXPECT_TRUE(server.LogContains("Client requested disconnection."));
  EXPECT_TRUE(client.LogContains("Disconnecting client (ID: 0)"));
}

// Bytes the server sent to and received from one host, counted on the wire.
struct HostTraffic {
  uint64_t toHost = 0;
  uint64_t fromHost = 0;
  void Attach(SimulatedNet& net, uint32_t hostIp) {
    net.network.SetObserver(
        [this, hostIp](const ZGNetAddress& from, const ZGNetAddress& to, const uint8_t*, int n) {
          if (to.ip == hostIp) toHost += uint64_t(n);
          if (from.ip == hostIp) fromHost += uint64_t(n);
        });
  }
};

TEST(Handshake, AWrongReplyTakesNoSlotAndIsAnsweredWithNoMoreBytesThanItsSenderSent) {
  SimulatedNet net;
  Host& server = net.AddHost(kServerIp, kServerPort, 32, true);
  RawPeer peer(net.network, ClientIp(7), kClientPort);
  HostTraffic traffic;
  traffic.Attach(net, ClientIp(7));
  const ZGNetAddress serverAddress{kServerIp, kServerPort};
  peer.RequestConnection(serverAddress);
  net.Step();
  auto challenge = peer.Drain();
  ASSERT_EQ(challenge.size(), 1u);
  ASSERT_EQ(challenge[0].size(), 8u);
  ASSERT_EQ(zgwire::ReadU32(challenge[0].data()), zgwire::kChallenge);
  const uint32_t serverToken = zgwire::ReadU32(challenge[0].data() + 4);

  // 16 bytes in and 8 out so far: a 12-byte DISCONNECT is not covered yet.
  peer.Send(serverAddress, WordPair(zgwire::kChallengeReply, serverToken ^ kMask ^ 1));
  net.Step();
  EXPECT_TRUE(peer.Drain().empty());
  EXPECT_TRUE(server.LogContains("Unsuccessful challenge reply!"));
  // After another 8 bytes it is: one copy, reason 5, with the token the peer answered with.
  peer.Send(serverAddress, WordPair(zgwire::kChallengeReply, serverToken ^ kMask ^ 1));
  net.Step();
  auto answer = peer.Drain();
  ASSERT_EQ(answer.size(), 1u);
  ASSERT_EQ(answer[0].size(), 12u);
  EXPECT_EQ(zgwire::ReadU32(answer[0].data()), zgwire::kDisconnect);
  EXPECT_EQ(zgwire::ReadU32(answer[0].data() + 4), serverToken ^ 1);
  EXPECT_EQ(zgwire::ReadU32(answer[0].data() + 8), 5u);

  for (int i = 0; i < 50; ++i) {
    peer.Send(serverAddress, WordPair(zgwire::kChallengeReply, serverToken ^ kMask ^ 1));
    net.Step();
  }
  EXPECT_LE(traffic.toHost, traffic.fromHost);
  for (int slot = 0; slot < 32; ++slot)
    EXPECT_EQ(server.manager->GetState(slot), ZGConnection::kFree);
  EXPECT_TRUE(server.callback.connected.empty());
  EXPECT_TRUE(server.callback.disconnected.empty());
}

TEST(Handshake, CopiesWithDifferentMasksNeverConnect) {
  SimulatedNet net;
  Host& server = net.AddHost(kServerIp, kServerPort, 32, true, kMask);
  // The two masks differ in one bit, so the client's reply has that bit wrong and the server turns
  // it down, however often the client tries.
  Host& client = net.AddHost(ClientIp(1), kClientPort, 10, false, kMask ^ 0x100);
  client.manager->Connect("10.0.0.1", kServerPort);
  net.RunFor(3000);
  EXPECT_TRUE(server.callback.connected.empty());
  EXPECT_TRUE(server.LogContains("Unsuccessful challenge reply!"));
  // The server's DISCONNECT carries a token the client cannot match, so it keeps trying.
  EXPECT_NE(client.manager->GetState(0), ZGConnection::kConnected);
}

TEST(Handshake, RequestsFromAnAddressThatHasNotAnsweredHoldNoSlotAndDrawNoMoreThanTheyBring) {
  SimulatedNet net;
  Host& server = net.AddHost(kServerIp, kServerPort, 32, true);
  RawPeer peer(net.network, ClientIp(7), kClientPort);
  const ZGNetAddress serverAddress{kServerIp, kServerPort};
  for (int i = 0; i < 5; ++i) {  // 20 bytes
    peer.Send(serverAddress, Word(zgwire::kConnectRequest));
    net.Step();
  }
  for (int slot = 0; slot < 32; ++slot)
    EXPECT_EQ(server.manager->GetState(slot), ZGConnection::kFree);
  const auto challenges = peer.Drain();
  ASSERT_EQ(challenges.size(), 2u);  // 16 bytes
  // Both carry the token of this address and period: nothing had to be remembered.
  EXPECT_EQ(challenges[0], challenges[1]);
  EXPECT_EQ(server.LogCount("Set send challenge state. IP: 10.0.1.7, Port: 26121."), 1);
  EXPECT_EQ(server.LogCount("Sent challenge."), 2);
  EXPECT_EQ(server.manager->HandshakeGuard().HalfOpen(ClientIp(7)), 1);
  // Its reply still connects it.
  peer.Send(serverAddress,
            WordPair(zgwire::kChallengeReply, zgwire::ReadU32(challenges[0].data() + 4) ^ kMask));
  net.Step();
  EXPECT_EQ(server.manager->GetState(0), ZGConnection::kConnected);
  EXPECT_EQ(server.callback.connected, std::vector<int>{0});
  EXPECT_EQ(server.manager->HandshakeGuard().HalfOpen(ClientIp(7)), 0);
}

TEST(Handshake, ServerWithAcceptOffIgnoresRequestsAndTheClientTimesOut) {
  SimulatedNet net;
  Host& server = net.AddHost(kServerIp, kServerPort, 32, false);
  Host& client = net.AddHost(ClientIp(1), kClientPort, 10, false);
  const int slot = client.manager->Connect("10.0.0.1", kServerPort);
  // The attempt lasts 15 s. At 14.9 s nothing may have been reported yet, and the further 2 s
  // bring the net to 16.9 s, past the timeout.
  net.RunFor(14900);
  EXPECT_TRUE(client.callback.disconnected.empty());
  EXPECT_EQ(server.manager->GetState(0), ZGConnection::kFree);
  net.RunFor(2000);
  ASSERT_EQ(client.callback.disconnected.size(), 1u);
  EXPECT_EQ(client.callback.disconnected[0], std::make_pair(slot, Reason::kReasonRequestTimedOut));
  EXPECT_EQ(client.manager->GetState(slot), ZGConnection::kFree);
  EXPECT_TRUE(client.LogContains("Connection request timed out."));
  // One request a resend interval, for the 15 s the attempt lasts.
  const int requests = client.LogCount("Sent connection request to 10.0.0.1, port 25121.");
  // Fifteen requests are expected, and the band leaves room for one more or one less at the edges
  // of the attempt.
  EXPECT_GE(requests, 14);
  EXPECT_LE(requests, 16);
}

TEST(Handshake, NoAnswerAtAllTimesOut) {
  SimulatedNet net;
  Host& client = net.AddHost(ClientIp(1), kClientPort, 10, false);
  SimulatedNet::UseRoomTimings(client);
  // No host is added at this address, so no datagram can come back and only the client's own
  // timeout can end the attempt.
  const int slot = client.manager->Connect("10.9.9.9", 25121);
  ASSERT_TRUE(net.RunUntil([&] { return !client.callback.disconnected.empty(); }, 20000));
  EXPECT_EQ(client.callback.disconnected[0], std::make_pair(slot, Reason::kReasonRequestTimedOut));
}

// The last field is the port the peer address must show. It is read only when the host is expected
// to resolve, so the failing rows hold 0 there.
struct HostCase {
  const char* name;
  const char* host;
  int defaultPort;
  bool resolves;
  uint16_t port;
};

void PrintTo(const HostCase& c, std::ostream* os) {
  *os << c.name;
}

class ConnectHosts : public ::testing::TestWithParam<HostCase> {};

TEST_P(ConnectHosts, ResolveNameAndOptionalPort) {
  const HostCase& c = GetParam();
  SimulatedNet net;
  net.network.AddHostName("roomhost", kServerIp);
  Host& client = net.AddHost(ClientIp(1), kClientPort, 10, false);
  const int slot = client.manager->Connect(c.host, c.defaultPort);
  // A host that cannot be used fails inside Connect: the callback has already fired before the net
  // runs at all. It carries kNoConnection in place of a slot, so a handler must not use that value
  // as an index.
  if (!c.resolves) {
    EXPECT_EQ(slot, ZGConnectionManager::kNoConnection);
    ASSERT_EQ(client.callback.disconnected.size(), 1u);
    EXPECT_EQ(client.callback.disconnected[0],
              std::make_pair(ZGConnectionManager::kNoConnection, Reason::kReasonUnresolved));
    return;
  }
  ASSERT_EQ(slot, 0);
  EXPECT_TRUE(client.callback.disconnected.empty());
  EXPECT_EQ(client.manager->GetPeerAddress(slot), (ZGNetAddress{kServerIp, c.port}));
}

// A port written in the host text wins over the default: "roomhost:25999" with default 25121 gives
// 25999. Ports from 1 to 65535 are accepted. Once there is a colon, a missing or bad number fails
// the call and does not fall back on the default, and a default of 0 is no port either.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectHosts,
    ::testing::Values(HostCase{"NameTakesTheDefaultPort", "roomhost", 25121, true, 25121},
                      HostCase{"NameWithPort", "roomhost:25999", 25121, true, 25999},
                      HostCase{"AddressWithLowestPort", "10.0.0.1:1", 25121, true, 1},
                      HostCase{"AddressWithHighestPort", "10.0.0.1:65535", 25121, true, 65535},
                      HostCase{"UnknownName", "nowhere", 25121, false, 0},
                      HostCase{"Empty", "", 25121, false, 0},
                      HostCase{"EmptyPort", "roomhost:", 25121, false, 0},
                      HostCase{"PortZero", "roomhost:0", 25121, false, 0},
                      HostCase{"PortTooHigh", "roomhost:65536", 25121, false, 0},
                      HostCase{"PortNotANumber", "roomhost:12ab", 25121, false, 0},
                      HostCase{"NoDefaultPort", "roomhost", 0, false, 0}),
    CaseName());

TEST(Handshake, ConnectingAgainToTheSamePeerStartsTheSlotOver) {
  SimulatedNet net;
  auto pair = net.ConnectPair();
  ZGConnectionManager& client = *pair.client->manager;
  // The net is not run after this call, so the three bytes are still queued when the second
  // Connect arrives.
  ASSERT_TRUE(client.QueueMessage(pair.clientSlot, ZGConnectionManager::kOrdered, "abc", 3));
  const int again = client.Connect("10.0.0.1", kServerPort);
  EXPECT_EQ(again, pair.clientSlot);
  EXPECT_EQ(client.GetState(again), ZGConnection::kRequesting);
  // Starts at -1 so that the check for 0 also proves that the call wrote the count. Both results
  // being 0 shows that "abc" was thrown away with the old connection and will not be sent on the
  // new one.
  int count = -1;
  EXPECT_EQ(client.GetOutgoingBytes(again, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(client.GetBytesDelivered(again, ZGConnectionManager::kReliable), 0u);
}

TEST(Handshake, NoFreeSlotMeansNoConnection) {
  SimulatedNet net;
  Host& client = net.AddHost(ClientIp(1), kClientPort, 1, false);
  EXPECT_EQ(client.manager->Connect("10.0.0.1", 1000), 0);
  // The only slot is busy with the first attempt. Unlike an unresolved host, this failure shows in
  // the return value alone and no callback fires, so a caller has to look at the result.
  EXPECT_EQ(client.manager->Connect("10.0.0.2", 1000), ZGConnectionManager::kNoConnection);
  EXPECT_TRUE(client.callback.disconnected.empty());
}

TEST(Handshake, FullServerChallengesNoFurtherRequestsAndTakesAnAnsweredPeerOnceASlotFrees) {
  SimulatedNet net;
  Host& server = net.AddHost(kServerIp, kServerPort, 1, true);
  RawPeer first(net.network, ClientIp(1), kClientPort);
  RawPeer second(net.network, ClientIp(2), kClientPort);
  const ZGNetAddress to{kServerIp, kServerPort};
  first.RequestConnection(to);
  second.RequestConnection(to);
  net.Step();
  // Nobody holds the slot yet, so both are challenged; the first to answer takes it.
  auto tokenOf = [](RawPeer& peer) {
    const auto got = peer.Drain();
    return got.size() == 1 ? zgwire::ReadU32(got[0].data() + 4) : 0u;
  };
  const uint32_t firstToken = tokenOf(first);
  const uint32_t secondToken = tokenOf(second);
  ASSERT_NE(firstToken, 0u);
  ASSERT_NE(secondToken, 0u);
  first.Send(to, WordPair(zgwire::kChallengeReply, firstToken ^ kMask));
  net.Step();
  EXPECT_EQ(server.manager->GetPeerAddress(0), first.Address());
  second.Send(to, WordPair(zgwire::kChallengeReply, secondToken ^ kMask));
  net.Step();
  EXPECT_EQ(server.callback.connected, std::vector<int>{0});
  EXPECT_TRUE(second.Drain().empty());

  // A full table answers no request.
  RawPeer third(net.network, ClientIp(3), kClientPort);
  third.RequestConnection(to);
  net.Step();
  EXPECT_TRUE(third.Drain().empty());

  // Once the slot is free, the second peer's next reply gets in.
  server.manager->Disconnect(0);
  second.Send(to, WordPair(zgwire::kChallengeReply, secondToken ^ kMask));
  net.Step();
  EXPECT_EQ(server.manager->GetPeerAddress(0), second.Address());
  EXPECT_EQ(server.manager->GetState(0), ZGConnection::kConnected);
}

TEST(Handshake, BannedAddressIsIgnoredUntilTheBanExpires) {
  SimulatedNet net;
  auto pair = net.ConnectPair();
  ZGConnectionManager& server = *pair.server->manager;
  // The ban is set through a slot but asked for by ip, and its length is in minutes. It is set
  // while the slot still belongs to the client, and the test ends the connection with a separate
  // Disconnect.
  server.BanAddress(pair.serverSlot, 2);
  EXPECT_TRUE(server.IsBanned(ClientIp(1)));
  EXPECT_FALSE(server.IsBanned(ClientIp(2)));
  server.Disconnect(pair.serverSlot);
  net.RunFor(100);
  ASSERT_EQ(pair.client->manager->GetState(pair.clientSlot), ZGConnection::kFree);

  pair.client->manager->Connect("10.0.0.1", kServerPort);
  // The ban was set before the 100 ms run above, so the next check happens at 60.1 s, well inside
  // the 120 s, and the one after it at 121.1 s, just beyond them.
  net.RunFor(60000);
  EXPECT_EQ(server.GetState(0), ZGConnection::kFree);
  net.RunFor(61000);  // past the two minutes
  EXPECT_FALSE(server.IsBanned(ClientIp(1)));
  pair.client->manager->Connect("10.0.0.1", kServerPort);
  EXPECT_TRUE(net.RunUntil(
      [&] { return pair.client->manager->GetState(0) == ZGConnection::kConnected; }, 10000));
}

TEST(Handshake, DataBeforeTheHandshakeCompletesIsNotDelivered) {
  SimulatedNet net;
  Host& server = net.AddHost(kServerIp, kServerPort, 32, true);
  RawPeer peer(net.network, ClientIp(7), kClientPort);
  const ZGNetAddress serverAddress{kServerIp, kServerPort};
  peer.RequestConnection(serverAddress);
  net.Step();
  const uint32_t token = zgwire::ReadU32(peer.Drain().at(0).data() + 4);
  peer.Send(serverAddress, DataDatagram({}, {}, {{zgwire::kWireReliable, 0, "early"}}));
  net.Step();
  peer.Send(serverAddress, WordPair(zgwire::kChallengeReply, token ^ kMask));
  net.RunFor(100);
  EXPECT_EQ(server.manager->GetState(0), ZGConnection::kConnected);
  EXPECT_TRUE(server.callback.packets.empty());
}

TEST(Handshake, DisconnectNeedsThePeersToken) {
  SimulatedNet net;
  auto pair = net.ConnectPair();
  const ZGNetAddress from{ClientIp(1), kClientPort};
  const ZGNetAddress to{kServerIp, kServerPort};
  // Both datagrams bear the real client's ip and port, so the address cannot give them away. The
  // first carries a made-up token, and the second is only 4 bytes long and has no token at offset
  // 4 to read.
  const auto wrong = WordPair(zgwire::kDisconnect, 12345);
  net.network.Inject(from, to, wrong.data(), static_cast<int>(wrong.size()));
  const auto shortOne = Word(zgwire::kDisconnect);
  net.network.Inject(from, to, shortOne.data(), 4);
  net.Step();
  EXPECT_EQ(pair.server->manager->GetState(pair.serverSlot), ZGConnection::kConnected);
  EXPECT_TRUE(pair.server->callback.disconnected.empty());
}

}  // namespace
