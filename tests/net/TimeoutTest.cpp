/*
 * Runs a server and a client over a simulated network and checks what silence does to a
 * connection: warnings first, then a drop on both sides. Each test moves simulated time on with
 * RunFor and then reads what the host callbacks recorded, so a record has to be cleared before a
 * stretch of time that is to be counted alone. The handshake test uses a raw peer in place of a
 * client, because it must stop halfway. The ring test needs no network and passes its clock values
 * in directly.
 */
#include <gtest/gtest.h>

#include "NetTestSupport.h"

using namespace nettest;
using M = ZGConnectionManager;

namespace {

// Answers a time-out warning the way the game room does: with a message that provokes traffic.
void PingOnWarning(Host& host) {
  // The lambda keeps this raw pointer, so the manager must still exist whenever a warning is
  // raised.
  M* manager = host.manager.get();
  host.callback.onWarning = [manager](int slot) {
    manager->QueueMessage(slot, M::kReliable, "ping", 4);
  };
}

// rfind with position 0 can match only at the start, so this is a "starts with" test that adds 1
// or 0.
int Count(const std::vector<Delivery>& packets, const std::string& prefix) {
  int n = 0;
  for (const Delivery& d : packets) n += d.bytes.rfind(prefix, 0) == 0;
  return n;
}

TEST(Timeouts, PartitionRaisesWarningsHealsAndALongerOneDrops) {
  SimulatedNet net;
  auto pair = net.ConnectPair(/*roomTimings=*/true);
  Host& server = *pair.server;
  Host& client = *pair.client;
  PingOnWarning(server);
  PingOnWarning(client);

  // An idle but healthy connection lives on the traffic its warnings provoke.
  net.RunFor(70000);
  EXPECT_TRUE(server.callback.disconnected.empty());
  EXPECT_TRUE(client.callback.disconnected.empty());
  // The two counts are added, so it does not matter which side happens to warn.
  EXPECT_GE(server.callback.warnings.size() + client.callback.warnings.size(), 2u);

  // Fresh traffic just before the cut gives the silence a known start. Clearing the records
  // afterwards keeps the healthy phase out of the counts below.
  client.manager->QueueMessage(pair.clientSlot, M::kReliable, "before", 6);
  net.RunFor(200);
  server.callback.warnings.clear();
  client.callback.warnings.clear();
  server.callback.packets.clear();

  net.network.SetPartitioned(kServerIp, ClientIp(1), true);
  for (int n = 0; n < 10; ++n) {
    const std::string r = "rel" + std::to_string(n);
    const std::string o = "ord" + std::to_string(n);
    client.manager->QueueMessage(pair.clientSlot, M::kReliable, r.data(), int(r.size()));
    client.manager->QueueMessage(pair.clientSlot, M::kOrdered, o.data(), int(o.size()));
    net.RunFor(1000);
  }
  net.RunFor(15000);  // 25 s apart in all
  // Warnings start after 20 s of silence and repeat about once a second.
  EXPECT_GE(server.callback.warnings.size(), 4u);
  // 25 s less 20 s of silence leaves about 5 s at one warning a second, so five, give or take one.
  EXPECT_LE(server.callback.warnings.size(), 6u);
  EXPECT_GE(client.callback.warnings.size(), 4u);
  EXPECT_LE(client.callback.warnings.size(), 6u);
  EXPECT_TRUE(server.callback.disconnected.empty());
  EXPECT_TRUE(client.callback.disconnected.empty());
  EXPECT_EQ(Count(server.callback.packets, "rel"), 0);
  // The messages sent into the cut must still be held, or nothing could be resent after healing.
  EXPECT_GT(client.manager->GetOutgoingBytes(pair.clientSlot), 0);

  net.network.SetPartitioned(kServerIp, ClientIp(1), false);
  net.RunFor(5000);  // at least two resend intervals
  // Exactly ten: a resend may neither lose a message nor deliver it twice.
  EXPECT_EQ(Count(server.callback.packets, "rel"), 10);
  std::vector<std::string> ordered;
  for (const Delivery& d : server.callback.packets)
    if (d.bytes.rfind("ord", 0) == 0) ordered.push_back(d.bytes);
  ASSERT_EQ(ordered.size(), 10u);
  for (int n = 0; n < 10; ++n) EXPECT_EQ(ordered[n], "ord" + std::to_string(n));
  EXPECT_EQ(client.manager->GetOutgoingBytes(pair.clientSlot), 0);
  EXPECT_EQ(server.manager->GetOutgoingBytes(pair.serverSlot), 0);
  const size_t warningsAfterHealing = server.callback.warnings.size();
  net.RunFor(10000);
  // The 5 s and 10 s since healing stay under the 20 s after which warnings start.
  EXPECT_EQ(server.callback.warnings.size(), warningsAfterHealing);

  client.manager->QueueMessage(pair.clientSlot, M::kReliable, "last", 4);
  net.RunFor(200);
  net.network.SetPartitioned(kServerIp, ClientIp(1), true);
  // 29 s and then 2 s more bracket the drop: not yet at the first check, done by the second.
  net.RunFor(29000);
  EXPECT_TRUE(server.callback.disconnected.empty());
  net.RunFor(2000);
  ASSERT_EQ(server.callback.disconnected.size(), 1u);
  EXPECT_EQ(server.callback.disconnected[0], std::make_pair(pair.serverSlot, 10));
  ASSERT_EQ(client.callback.disconnected.size(), 1u);
  EXPECT_EQ(client.callback.disconnected[0], std::make_pair(pair.clientSlot, 10));
  EXPECT_EQ(server.manager->GetState(pair.serverSlot), ZGConnection::kFree);
  EXPECT_EQ(client.manager->GetState(pair.clientSlot), ZGConnection::kFree);
  EXPECT_TRUE(server.LogContains("Disconnecting client (ID: 0)"));
}

TEST(Timeouts, APeerThatNeverAnswersTheChallengeHoldsNoSlotGetsNothingMoreAndIsForgotten) {
  SimulatedNet net;
  Host& server = net.AddHost(kServerIp, kServerPort, 4, true);
  SimulatedNet::UseRoomTimings(server);
  RawPeer peer(net.network, ClientIp(3), kClientPort);
  peer.RequestConnection({kServerIp, kServerPort});
  for (int t = 0; t < 31000; t += 1000) {
    net.RunFor(1000);
    for (int slot = 0; slot < 4; ++slot)
      ASSERT_EQ(server.manager->GetState(slot), ZGConnection::kFree);
  }
  // One challenge for its 8 bytes; no repeats, no farewell.
  const auto got = peer.Drain();
  // This must be an ASSERT, since got[0] is read next.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(zgwire::ReadU32(got[0].data()), zgwire::kChallenge);
  EXPECT_EQ(server.manager->HandshakeGuard().Remembered(), 0u);
  EXPECT_TRUE(server.callback.disconnected.empty());
}

TEST(Timeouts, TrafficRingRateIsZeroWhenNoTimeHasPassed) {
  ZGTrafficRing ring;
  for (int i = 0; i < ZGTrafficRing::kEntries; ++i) ring.Record(100, 5000);
  // No time lies between the records and the question, so a plain division would be by zero; the
  // rate is 0 instead.
  EXPECT_EQ(ring.Rate(5000), 0u);
  EXPECT_EQ(ring.Rate(6000), 3200u);
  ZGTrafficRing empty;
  EXPECT_EQ(empty.Rate(0), 0u);
}

}  // namespace
