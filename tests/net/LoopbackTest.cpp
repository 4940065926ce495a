/*
 * Runs pairs of connection managers over real UDP sockets on the loopback address, within one
 * process and between two. RealManager brings a manager up, PumpUntil pumps the managers in turn
 * until a condition holds, and the conditions look at connection states and at what the recording
 * callbacks have collected. The second process is this same program, started with an environment
 * variable that makes a static initializer run RunPeer and leave. Ports are derived from the
 * process id, with a different offset for each test.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "NetTestSupport.h"
#include "net/ZGUdpTransport.h"

using namespace nettest;
using M = ZGConnectionManager;

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

namespace {

// Both processes rely on this number: the peer sends m0 to m49, and the server takes m49 as the
// sign to say goodbye.
constexpr int kOrderedCount = 50;
constexpr const char* kPeerVariable = "CORVENT_NET_PEER_PORT";

// A port range unlikely to be shared with another run on this machine.
int BasePort() {
  // Gives 30000 to 49999. Even with the largest offset used here, 3000, and the 200 ports searched
  // above it, the result stays well below 65535.
  return 30000 + static_cast<int>(getpid() % 20000);
}

// Returns null if no port from the wanted one up to 200 above it can be opened, so callers have to
// check. The clock is passed by address and has to outlive the manager, which is why each test
// declares it first.
std::unique_ptr<M> RealManager(const ZGClock& clock, int port, bool accept) {
  auto manager = std::make_unique<M>(std::make_unique<ZGUdpTransport>(), &clock);
  manager->SetLogSink(SilentNetLog());
  manager->SetTimeouts(10000, 50, 10000, 5000);
  manager->SetHandshakeMask(kMask);
  manager->StartNetworking();
  if (!manager->Open(port, 4, 200)) return nullptr;
  manager->SetAcceptRequests(accept);
  return manager;
}

// A server and a client manager on real loopback sockets, the client's port above the
// server's, each with a recording callback; the server greets each peer that connects with a
// reliable "hello".
struct RealPair {
  // The search for the client's port begins one above the port the server really got, which may be
  // higher than the one asked for. If either manager fails to open, the constructor returns early
  // and leaves a null pointer for the test to check.
  RealPair(const ZGClock& clock, int serverPort) : server(RealManager(clock, serverPort, true)) {
    if (!server) return;
    client = RealManager(clock, server->GetBoundPort() + 1, false);
    if (!client) return;
    server->SetCallback(&serverCallback);
    client->SetCallback(&clientCallback);
    M* s = server.get();
    serverCallback.onConnected = [s](int slot) { s->QueueMessage(slot, M::kReliable, "hello", 5); };
  }
  // The managers hold the addresses of the callback members, so a copy would leave them pointing
  // into the old object.
  RealPair(const RealPair&) = delete;
  RealPair& operator=(const RealPair&) = delete;
  std::vector<std::pair<M*, RecordingCallback*>> Both() {
    return {{server.get(), &serverCallback}, {client.get(), &clientCallback}};
  }

  std::unique_ptr<M> server, client;
  RecordingCallback serverCallback, clientCallback;
};

// Pumps in real time until `done` or the deadline (a guard against hanging, not a measure).
bool PumpUntil(const std::function<bool()>& done,
               const std::vector<std::pair<M*, RecordingCallback*>>& all, int seconds = 20) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    // All managers are pumped in each round because an exchange needs both ends: a reply from one
    // is seen only when the other is pumped.
    for (auto& [manager, callback] : all) manager->Pump(callback);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Looks once more after the deadline, so a condition that came true at the very end still
  // counts.
  return done();
}

// The other process of the two-process test: a client that sends numbered ordered messages,
// waits for the server's goodbye and leaves.
int RunPeer(int serverPort) {
  // The result becomes the exit status of the process and tells the parent how far the peer got:
  // 10 for no port, 11 for no connection slot, 12 for a handshake that didn't finish, 13 for a
  // goodbye that never came and 0 for success.
  ZGMonotonicClock clock;
  // BasePort is worked out from the peer's own process id here, so it isn't the server's base, and
  // the server's port has to be handed over in the environment.
  auto client = RealManager(clock, BasePort() + 3000, false);
  if (!client) return 10;
  RecordingCallback callback;
  client->SetCallback(&callback);
  const int slot = client->Connect("127.0.0.1:" + std::to_string(serverPort), 1);
  if (slot == M::kNoConnection) return 11;
  if (!PumpUntil([&] { return client->GetState(slot) == ZGConnection::kConnected; },
                 {{client.get(), &callback}}))
    return 12;
  for (int n = 0; n < kOrderedCount; ++n) {
    const std::string text = "m" + std::to_string(n);
    client->QueueMessage(slot, M::kOrdered, text.data(), int(text.size()));
  }
  // Searches all the packets, since the server's "hello" is recorded in the same list.
  auto saidBye = [&] {
    for (const Delivery& d : callback.packets)
      if (d.bytes == "bye") return true;
    return false;
  };
  if (!PumpUntil(saidBye, {{client.get(), &callback}})) return 13;
  // This farewell is what the parent waits for to end its own pumping.
  client->Disconnect(slot);
  return 0;
}

// When started as the peer, the test program does only that and leaves before any test runs.
const int g_peerRun = [] {
  // This runs during static initialization, before main. _exit leaves without running destructors
  // or exit handlers, so nothing of the test framework takes part in the peer.
  if (const char* port = std::getenv(kPeerVariable)) _exit(RunPeer(std::atoi(port)));
  return 0;
}();

TEST(Loopback, TwoManagersInOneProcessTalkOverRealSockets) {
  ZGMonotonicClock clock;
  RealPair pair(clock, BasePort());
  ASSERT_TRUE(pair.server && pair.client);
  std::unique_ptr<M>& server = pair.server;
  std::unique_ptr<M>& client = pair.client;
  RecordingCallback& serverCallback = pair.serverCallback;
  RecordingCallback& clientCallback = pair.clientCallback;
  EXPECT_GT(client->GetBoundPort(), server->GetBoundPort());
  const auto both = pair.Both();

  const int slot = client->Connect("127.0.0.1", server->GetBoundPort());
  ASSERT_NE(slot, M::kNoConnection);
  ASSERT_TRUE(PumpUntil([&] { return client->GetState(slot) == ZGConnection::kConnected; }, both));
  EXPECT_EQ(server->GetPeerAddressText(0), "127.0.0.1");
  EXPECT_EQ(server->GetPeerPort(0), client->GetBoundPort());

  for (int n = 0; n < 20; ++n) {
    const std::string text = "o" + std::to_string(n);
    client->QueueMessage(slot, M::kOrdered, text.data(), int(text.size()));
    server->QueueMessage(0, M::kReliable, text.data(), int(text.size()));
  }
  // An out-of-band payload is sent to an address and not to a slot, and the server sees it come
  // from the client's bound port.
  client->SendOutOfBand({kLoopbackIp, server->GetBoundPort()}, "query", 5);
  ASSERT_TRUE(PumpUntil(
      [&] {
        // The client waits for 21 packets because the greeting is added to the 20 numbered ones;
        // the server gets no greeting and waits for 20.
        return serverCallback.packets.size() >= 20 && clientCallback.packets.size() >= 21 &&
               !serverCallback.outOfBand.empty();
      },
      both));
  for (int n = 0; n < 20; ++n) EXPECT_EQ(serverCallback.packets[n].bytes, "o" + std::to_string(n));
  EXPECT_EQ(serverCallback.outOfBand[0].second, "query");
  EXPECT_EQ(serverCallback.outOfBand[0].first, (ZGNetAddress{kLoopbackIp, client->GetBoundPort()}));
  EXPECT_GT(server->GetTotalBytesIn(), 0u);
  EXPECT_GT(client->GetTotalBytesOut(), 0u);

  client->Disconnect(slot);
  ASSERT_TRUE(PumpUntil([&] { return !serverCallback.disconnected.empty(); }, both));
  // The side that is left gets reason 9 when its peer calls Disconnect.
  EXPECT_EQ(serverCallback.disconnected[0], std::make_pair(0, 9));
}

// The ordered flood over real sockets, at a rate a loopback link carries: 4,000 messages each
// way, queued at once, all delivered once and in order.
TEST(Loopback, AnOrderedFloodArrivesWholeAndInOrderOverRealSockets) {
  ZGMonotonicClock clock;
  RealPair pair(clock, BasePort() + 1500);
  ASSERT_TRUE(pair.server && pair.client);
  std::unique_ptr<M>& server = pair.server;
  std::unique_ptr<M>& client = pair.client;
  RecordingCallback& serverCallback = pair.serverCallback;
  RecordingCallback& clientCallback = pair.clientCallback;
  const auto both = pair.Both();
  const int slot = client->Connect("127.0.0.1", server->GetBoundPort());
  ASSERT_TRUE(PumpUntil([&] { return client->GetState(slot) == ZGConnection::kConnected; }, both));
  // Waits for the greeting and then drops it, so that packet n in the client's list is flood line
  // n, as it is in the server's.
  ASSERT_TRUE(PumpUntil([&] { return !clientCallback.packets.empty(); }, both));
  clientCallback.packets.clear();
  for (M* m : {server.get(), client.get()}) {
    m->SetMaximumRate(1000000);
    m->SetRate(M::kAllSlots, 1000000);
  }
  constexpr int kCount = 4000;
  auto line = [](int n) { return "flood line " + std::to_string(n); };
  for (int n = 0; n < kCount; ++n) {
    const std::string text = line(n);
    client->QueueMessage(slot, M::kOrdered, text.data(), int(text.size()));
    server->QueueMessage(0, M::kOrdered, text.data(), int(text.size()));
  }
  EXPECT_TRUE(PumpUntil(
      [&] {
        return serverCallback.packets.size() >= kCount && clientCallback.packets.size() >= kCount;
      },
      both, 60));
  for (const RecordingCallback* received : {&serverCallback, &clientCallback}) {
    // The exact count also catches a message delivered twice, which the wait above, asking for at
    // least 4000, would let through.
    ASSERT_EQ(received->packets.size(), size_t{kCount});
    // An assertion is used so that the first line out of place ends the test instead of starting
    // thousands of failures.
    for (int n = 0; n < kCount; ++n) ASSERT_EQ(received->packets[n].bytes, line(n));
    EXPECT_TRUE(received->disconnected.empty());
  }
}

TEST(Loopback, ATakenPortMovesTheBindUp) {
  ZGMonotonicClock clock;
  auto first = RealManager(clock, BasePort() + 500, false);
  ASSERT_TRUE(first);
  auto second = std::make_unique<M>(std::make_unique<ZGUdpTransport>(), &clock);
  second->SetLogSink(SilentNetLog());
  second->StartNetworking();
  // A range of 0 tries the given port alone, and that one is taken. The failed Open leaves the
  // manager usable, so the next call can search up to 20 ports higher.
  EXPECT_FALSE(second->Open(first->GetBoundPort(), 1, 0));
  ASSERT_TRUE(second->Open(first->GetBoundPort(), 1, 20));
  EXPECT_GT(second->GetBoundPort(), first->GetBoundPort());
  EXPECT_LE(second->GetBoundPort(), first->GetBoundPort() + 20);
}

TEST(Loopback, TwoProcessesConnectAndExchangeOrderedMessages) {
  ZGMonotonicClock clock;
  auto server = RealManager(clock, BasePort() + 1000, true);
  ASSERT_TRUE(server);
  RecordingCallback callback;
  server->SetCallback(&callback);
  M* s = server.get();
  callback.onConnected = [s](int slot) { s->QueueMessage(slot, M::kReliable, "hello", 5); };
  callback.onPacket = [&](int slot, const std::string& bytes) {
    // Delivery is in order, so the arrival of m49 means that the 49 messages before it have been
    // delivered too.
    if (bytes == "m" + std::to_string(kOrderedCount - 1))
      s->QueueMessage(slot, M::kReliable, "bye", 3);
  };

  const std::string variable =
      std::string(kPeerVariable) + "=" + std::to_string(server->GetBoundPort());
  std::vector<std::string> environment = {variable};
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  std::vector<char*> envp;
  // Pointers into the strings are taken only after the vector is complete, because adding to it
  // could move the strings and leave the pointers dangling. The final null ends the list for
  // posix_spawn.
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe";
  // If the child ever got as far as main, this filter would leave it no test to run, so it
  // couldn't start another child.
  std::string filter = "--gtest_filter=-*";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  // The result is kept and checked only after waitpid, so a run that timed out still collects the
  // child and reports its exit code, which tells more than the time-out does.
  const bool done = PumpUntil([&] { return !callback.disconnected.empty(); }, {{s, &callback}}, 30);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(done);
  EXPECT_EQ(callback.connected.size(), 1u);
  ASSERT_EQ(callback.packets.size(), size_t(kOrderedCount));
  for (int n = 0; n < kOrderedCount; ++n)
    EXPECT_EQ(callback.packets[n].bytes, "m" + std::to_string(n));
  EXPECT_EQ(callback.disconnected[0].second, 9);
}

}  // namespace
