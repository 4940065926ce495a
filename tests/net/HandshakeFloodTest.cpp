// The accepting side under a flood of handshake requests: nothing is held for an address
// that has not answered its challenge, one host gets only a few half-open handshakes, no
// address is sent more than it sent, and a real player still gets in.
#include <gtest/gtest.h>

#include <set>

#include "NetTestSupport.h"

using namespace nettest;
using M = ZGConnectionManager;

namespace {

constexpr uint32_t kAttackerIp = 0x0A000963;  // 10.0.9.99

// What the server sent to, and received from, the attacking host.
struct AttackTraffic {
  uint64_t toAttacker = 0;
  uint64_t fromAttacker = 0;
  std::set<uint16_t> challengedPorts;
  void Attach(SimulatedNet& net) {
    net.network.SetObserver(
        [this](const ZGNetAddress& from, const ZGNetAddress& to, const uint8_t* data, int n) {
          if (from.ip == kAttackerIp) fromAttacker += uint64_t(n);
          if (to.ip != kAttackerIp) return;
          toAttacker += uint64_t(n);
          if (n >= 4 && zgwire::ReadU32(data) == zgwire::kChallenge)
            challengedPorts.insert(to.port);
        });
  }
};

int BusySlots(const M& manager) {
  int busy = 0;
  for (int slot = 0; slot < manager.GetSlotCount(); ++slot)
    busy += manager.GetState(slot) != ZGConnection::kFree;
  return busy;
}

struct FloodShape {
  const char* name;
  int ports;            // source ports the requests come from
  int requestsPerPort;  // each round
};

void PrintTo(const FloodShape& c, std::ostream* os) {
  *os << c.name;
}

class HandshakeFlood : public ::testing::TestWithParam<FloodShape> {};

// Rounds of 32 four-byte requests from one host, every 100 ms for a minute, while a real
// player connects, logs in and talks.
TEST_P(HandshakeFlood, HoldsNoSlotAmplifiesNothingAndARealPlayerGetsIn) {
  const FloodShape& shape = GetParam();
  SimulatedNet net;
  Host& server = net.AddHost(kServerIp, kServerPort, 32, true);
  SimulatedNet::UseRoomTimings(server);
  AttackTraffic traffic;
  traffic.Attach(net);
  std::vector<std::unique_ptr<RawPeer>> attackers;
  for (int p = 0; p < shape.ports; ++p)
    attackers.push_back(std::make_unique<RawPeer>(net.network, kAttackerIp, uint16_t(40000 + p)));
  auto flood = [&] {
    for (auto& a : attackers) {
      for (int r = 0; r < shape.requestsPerPort; ++r)
        a->Send({kServerIp, kServerPort}, Word(zgwire::kConnectRequest));
    }
  };

  bool playerIn = false;
  int mostBusy = 0;
  for (int round = 0; round < 600; ++round) {
    flood();
    net.RunFor(96);
    mostBusy = std::max(mostBusy, BusySlots(*server.manager));
    if (round == 50) playerIn = net.ServesNewClient(server, ClientIp(1));
    // The player goes on talking, so the connection stays up through the flood.
    if (playerIn && round % 20 == 0)
      net.hosts.back()->manager->QueueMessage(0, M::kReliable, "still here", 10);
  }
  EXPECT_TRUE(playerIn);
  EXPECT_EQ(BusySlots(*server.manager), 1);  // the player
  EXPECT_LE(mostBusy, 1);
  EXPECT_LE(traffic.toAttacker, traffic.fromAttacker);
  EXPECT_GT(traffic.toAttacker, 0u);
  EXPECT_LE(int(traffic.challengedPorts.size()), ZGHandshakeGuard::kMaxHalfOpenPerHost);
  EXPECT_LE(server.manager->HandshakeGuard().HalfOpen(kAttackerIp),
            ZGHandshakeGuard::kMaxHalfOpenPerHost);
  EXPECT_TRUE(server.callback.disconnected.empty());
}

INSTANTIATE_TEST_SUITE_P(Shapes, HandshakeFlood,
                         ::testing::Values(FloodShape{"ThirtyTwoPorts", 32, 1},
                                           FloodShape{"OnePortThirtyTwoTimes", 1, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HandshakeFlood, OneHostGetsOnlyAFewHalfOpenHandshakesUntilOneAnswersOrGoesSilent) {
  SimulatedNet net;
  Host& server = net.AddHost(kServerIp, kServerPort, 32, true);
  const ZGNetAddress to{kServerIp, kServerPort};
  std::vector<std::unique_ptr<RawPeer>> ports;
  for (int p = 0; p < 10; ++p)
    ports.push_back(std::make_unique<RawPeer>(net.network, kAttackerIp, uint16_t(40000 + p)));
  for (auto& p : ports) p->RequestConnection(to);
  net.Step();
  constexpr int kCap = ZGHandshakeGuard::kMaxHalfOpenPerHost;
  std::vector<uint32_t> tokens;
  for (auto& p : ports) {
    const auto got = p->Drain();
    tokens.push_back(got.size() == 1 ? zgwire::ReadU32(got[0].data() + 4) : 0u);
  }
  for (int p = 0; p < 10; ++p) EXPECT_EQ(tokens[p] != 0, p < kCap) << p;
  // Another host is not held back by it.
  RawPeer other(net.network, ClientIp(5), kClientPort);
  other.RequestConnection(to);
  net.Step();
  EXPECT_EQ(other.Drain().size(), 1u);

  // One answers: its place goes to the next port that asks.
  ports[0]->Send(to, WordPair(zgwire::kChallengeReply, tokens[0] ^ kMask));
  net.Step();
  EXPECT_EQ(server.manager->GetState(0), ZGConnection::kConnected);
  ports[kCap]->RequestConnection(to);
  ports[kCap + 1]->RequestConnection(to);
  net.Step();
  // (Its earlier request, refused then, still counts towards what it may be sent.)
  EXPECT_FALSE(ports[kCap]->Drain().empty());
  EXPECT_TRUE(ports[kCap + 1]->Drain().empty());

  // The silent ones are forgotten, and the host may try again.
  net.RunFor(uint32_t(ZGHandshakeGuard::kForgetAfterMs) + 100);
  EXPECT_EQ(server.manager->HandshakeGuard().HalfOpen(kAttackerIp), 0);
  ports[9]->RequestConnection(to);
  net.Step();
  EXPECT_EQ(ports[9]->Drain().size(), 1u);
}

TEST(HandshakeFlood, AChallengeAnswersOnlyForItsOwnAddressAndForALimitedTime) {
  SimulatedNet net;
  Host& server = net.AddHost(kServerIp, kServerPort, 32, true);
  const ZGNetAddress to{kServerIp, kServerPort};
  RawPeer asker(net.network, ClientIp(1), kClientPort);
  RawPeer thief(net.network, ClientIp(2), kClientPort);
  asker.RequestConnection(to);
  net.Step();
  const uint32_t token = zgwire::ReadU32(asker.Drain().at(0).data() + 4);
  thief.Send(to, WordPair(zgwire::kChallengeReply, token ^ kMask));
  net.Step();
  EXPECT_EQ(BusySlots(*server.manager), 0);
  EXPECT_TRUE(server.LogContains("Unsuccessful challenge reply!"));

  // Past two periods the token is stale; within its own and the next one it holds.
  net.RunFor(uint32_t(2 * ZGHandshakeGuard::kChallengePeriodMs) + 100);
  asker.Send(to, WordPair(zgwire::kChallengeReply, token ^ kMask));
  net.Step();
  EXPECT_EQ(BusySlots(*server.manager), 0);
  asker.RequestConnection(to);
  net.Step();
  const uint32_t fresh = zgwire::ReadU32(asker.Drain().at(0).data() + 4);
  net.RunFor(uint32_t(ZGHandshakeGuard::kChallengePeriodMs) - 100);
  asker.Send(to, WordPair(zgwire::kChallengeReply, fresh ^ kMask));
  net.Step();
  EXPECT_EQ(server.manager->GetState(0), ZGConnection::kConnected);
  EXPECT_EQ(server.manager->GetPeerAddress(0), asker.Address());
}

TEST(HandshakeFlood, WhatIsRememberedAboutUnansweredAddressesIsBounded) {
  SimulatedNet net;
  Host& server = net.AddHost(kServerIp, kServerPort, 32, true);
  const ZGNetAddress to{kServerIp, kServerPort};
  constexpr int kHosts = int(ZGHandshakeGuard::kMaxUnconfirmed) + 500;
  for (int h = 0; h < kHosts; ++h) {
    // Requests that claim to come from many hosts, as spoofed ones do.
    const ZGNetAddress from{0x0B000000u + uint32_t(h), 26121};
    net.network.Inject(from, to, Word(zgwire::kConnectRequest).data(), 4);
    net.network.Inject(from, to, Word(zgwire::kConnectRequest).data(), 4);
  }
  net.Step();
  EXPECT_EQ(server.manager->HandshakeGuard().Remembered(), ZGHandshakeGuard::kMaxUnconfirmed);
  EXPECT_EQ(BusySlots(*server.manager), 0);
  // A real player still gets in.
  EXPECT_TRUE(net.ServesNewClient(server, ClientIp(1)));
}

}  // namespace
