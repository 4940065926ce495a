// Connection layer: the cost of one Pump of a busy game room, an ordered flood delivered in
// order, a flood of connection requests, and the CPU cost per datagram through real loopback
// sockets next to bare sendto/recvfrom.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/ZGConnectionManager.h"
#include "net/ZGDatagram.h"
#include "net/ZGSimulatedNetwork.h"
#include "net/ZGUdpTransport.h"
#include "os/Clock.h"
#include "os/UdpSocket.h"

namespace {

// Times ZGConnectionManager on a simulated network and on real loopback sockets, with a
// bare-socket run for comparison. MakeManager gives every manager the same handshake mask, so both
// ends of a connection agree on it. CountingCallback adds up what the managers hand over, while
// CountingUdp counts beneath them, at the socket. Connections only progress as both ends are
// pumped, so the connected benchmarks first pump until the handshake is through, outside the timed
// loop, and give up with an error if it isn't.
constexpr uint32_t kMask = 0x2468ACE0u;

// With a manager, each new connection is greeted with a reliable two-byte message; without one,
// the callback only counts. The manager is borrowed, not owned. Datagrams are counted for
// out-of-band traffic alone, bytes for both kinds.
class CountingCallback : public ZG2::PacketProcessorCallback {
 public:
  explicit CountingCallback(ZGConnectionManager* manager = nullptr) : manager_(manager) {}
  void OnConnected(int slot) override {
    if (manager_) manager_->QueueMessage(slot, ZGConnectionManager::kReliable, "hi", 2);
  }
  void OnDisconnected(int, int) override {}
  void ProcessPacket(int, const uint8_t*, int length) override { bytes += length; }
  void ProcessOutOfBand(const ZGNetAddress&, const uint8_t*, int length) override {
    bytes += length;
    ++datagrams;
  }
  void ConnectionTimeoutWarning(int) override {}
  uint64_t bytes = 0;
  uint64_t datagrams = 0;

 private:
  ZGConnectionManager* manager_;
};

// A real UDP socket that counts the datagrams that pass through it.
class CountingUdp final : public ZGDatagramTransport {
 public:
  // Keeps a reference to the caller's counter, which must outlive the transport. Two transports
  // given the same counter add up the arrivals at both ends.
  explicit CountingUdp(uint64_t& received) : received_(received) {}
  ZGTransportCreateResult Create() override { return udp_.Create(); }
  bool Bind(uint16_t port) override { return udp_.Bind(port); }
  void Close() override { udp_.Close(); }
  bool IsOpen() const override { return udp_.IsOpen(); }
  int SendTo(const ZGNetAddress& to, const uint8_t* data, int length) override {
    return udp_.SendTo(to, data, length);
  }
  ZGReceiveResult ReceiveFrom(uint8_t* buffer, int capacity, ZGNetAddress& from) override {
    const ZGReceiveResult r = udp_.ReceiveFrom(buffer, capacity, from);
    // Other results, such as nothing waiting, are passed on without being counted.
    if (r.kind == ZGReceiveResult::Kind::kDatagram) ++received_;
    return r;
  }
  bool Resolve(const std::string& host, uint32_t& ip) override { return udp_.Resolve(host, ip); }

 private:
  ZGUdpTransport udp_;
  uint64_t& received_;
};

// Takes over the transport but only borrows the clock, which must outlive the manager. The outcome
// of opening the port isn't returned: callers find out through IsOpen, or from a connection that
// doesn't come up.
std::unique_ptr<ZGConnectionManager> MakeManager(std::unique_ptr<ZGDatagramTransport> transport,
                                                 const ZGClock* clock, int port, int slots,
                                                 bool accept) {
  auto m = std::make_unique<ZGConnectionManager>(std::move(transport), clock);
  m->SetLogSink(SilentNetLog());
  m->StartNetworking();
  m->SetTimeouts(30000, 2000, 15000, 20000);
  m->SetHandshakeMask(kMask);
  m->Open(port, slots, 200);
  m->SetAcceptRequests(accept);
  return m;
}

// A game room with 32 connected clients, every one of them and the room sending all three
// kinds of message each frame. Only the room's Pump is timed.
void BM_PumpWith32BusyConnections(benchmark::State& state) {
  // This clock moves only when told to, so each frame is 16 ms to the managers however long the
  // code really takes.
  ZGManualClock clock;
  clock.Set(uint64_t{1000000} * 1000);
  ZGSimulatedNetwork network(clock, 3);
  // The numeric form of the address that the clients pass to Connect as text below; the two must
  // be changed together.
  const uint32_t serverIp = 0x0A000001;
  auto server = MakeManager(network.CreateEndpoint(serverIp), &clock, 25121, 32, true);
  CountingCallback serverCallback(server.get());
  server->SetCallback(&serverCallback);
  std::vector<std::unique_ptr<ZGConnectionManager>> clients;
  std::vector<std::unique_ptr<CountingCallback>> clientCallbacks;
  for (int i = 0; i < 32; ++i) {
    // Each client gets its own simulated address, so all 32 can use the same port number.
    clients.push_back(
        MakeManager(network.CreateEndpoint(0x0A000100u + i), &clock, 26121, 2, false));
    // Each callback is allocated separately, because the managers keep its address and a growing
    // vector would move plain objects.
    clientCallbacks.push_back(std::make_unique<CountingCallback>());
    clients.back()->SetCallback(clientCallbacks.back().get());
    clients.back()->Connect("10.0.0.1", 25121);
  }
  // 600 frames of 16 ms give the handshakes 9.6 simulated seconds, none of it timed.
  for (int frame = 0; frame < 600; ++frame) {
    clock.AdvanceMilliseconds(16);
    server->Pump();
    for (auto& c : clients) c->Pump();
  }
  int connected = 0;
  // Each comparison adds 0 or 1. Fewer than 32 would mean a lighter load under the same benchmark
  // name, so the run is abandoned.
  for (int i = 0; i < 32; ++i) connected += server->GetState(i) == ZGConnection::kConnected;
  if (connected != 32) {
    state.SkipWithError("not every client connected");
    return;
  }
  server->SetRate(ZGConnectionManager::kAllSlots, 10000);
  for (auto& c : clients) c->SetRate(ZGConnectionManager::kAllSlots, 10000);
  const std::string update(24, 'u'), chat(40, 'c'), state24(24, 's');
  for (auto _ : state) {
    // The room queues one ordered and one unreliable message for every slot, 64 in all. Each
    // client queues one reliable and one unreliable message on slot 0, its link to the room.
    server->QueueMessage(ZGConnectionManager::kAllSlots, ZGConnectionManager::kOrdered, chat.data(),
                         int(chat.size()));
    server->QueueMessage(ZGConnectionManager::kAllSlots, ZGConnectionManager::kUnreliable,
                         update.data(), int(update.size()));
    for (auto& c : clients) {
      c->QueueMessage(0, ZGConnectionManager::kReliable, state24.data(), int(state24.size()));
      c->QueueMessage(0, ZGConnectionManager::kUnreliable, update.data(), int(update.size()));
      c->Pump();
    }
    // Moving the clock between the clients' Pump and the room's gives their datagrams 16 ms to
    // travel before the measured call.
    clock.AdvanceMilliseconds(16);
    const auto start = std::chrono::steady_clock::now();
    server->Pump();
    const auto end = std::chrono::steady_clock::now();
    // Real time, not the simulated clock. UseManualTime makes this the reported figure, which
    // keeps the clients' work out of it.
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  // Bytes that reached the room's callback, divided by the number of iterations; what the room
  // sends isn't in it.
  state.counters["bytes_delivered_per_pump"] =
      benchmark::Counter(double(serverCallback.bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PumpWith32BusyConnections)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Gives both managers their callbacks and connects `client` to the room `server` at
// 10.0.0.1:25121, pumping both on the manual clock. The client's slot, or -1.
int ConnectOverSimulatedNetwork(ZGManualClock& clock, ZGConnectionManager& server,
                                ZG2::PacketProcessorCallback& serverCallback,
                                ZGConnectionManager& client,
                                ZG2::PacketProcessorCallback& clientCallback) {
  server.SetCallback(&serverCallback);
  client.SetCallback(&clientCallback);
  const int slot = client.Connect("10.0.0.1", 25121);
  for (int frame = 0; frame < 200 && client.GetState(slot) != ZGConnection::kConnected; ++frame) {
    clock.AdvanceMilliseconds(16);
    server.Pump();
    client.Pump();
  }
  return client.GetState(slot) == ZGConnection::kConnected ? slot : -1;
}

// Checks that ordered messages numbered from 0 arrive once each and in order.
class InOrderCallback : public CountingCallback {
 public:
  explicit InOrderCallback(ZGConnectionManager* manager) : CountingCallback(manager) {}
  void ProcessPacket(int, const uint8_t* bytes, int length) override {
    uint32_t n = 0;
    if (length < 4) {
      outOfOrder = true;
      return;
    }
    std::memcpy(&n, bytes, 4);
    if (n != delivered) outOfOrder = true;
    ++delivered;
  }
  uint32_t delivered = 0;
  bool outOfOrder = false;
};

// The ordered channel under a backlog: 4,000 chat-sized messages queued at once on one side
// of a connection, pumped every 16 ms over a simulated link with the given loss (percent)
// and rate (bytes a second) until the other side has them all, in order. Counters: messages
// a second of link time (the link's clock), and items_per_second of the pumping's own CPU.
void BM_OrderedFlood(benchmark::State& state) {
  constexpr uint32_t kMessages = 4000;
  const int loss = int(state.range(0));
  const auto rate = uint32_t(state.range(1));
  double linkSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ZGManualClock clock;
    clock.Set(uint64_t{1000000} * 1000);
    ZGSimulatedNetwork network(clock, 5);
    auto server = MakeManager(network.CreateEndpoint(0x0A000001), &clock, 25121, 32, true);
    auto client = MakeManager(network.CreateEndpoint(0x0A000101), &clock, 26121, 2, false);
    InOrderCallback serverCallback(server.get());
    CountingCallback clientCallback;
    const int slot =
        ConnectOverSimulatedNetwork(clock, *server, serverCallback, *client, clientCallback);
    if (slot < 0) {
      state.SkipWithError("no connection");
      return;
    }
    for (ZGConnectionManager* m : {server.get(), client.get()}) {
      m->SetMaximumRate(rate);
      m->SetRate(ZGConnectionManager::kAllSlots, rate);
    }
    std::string line = "....chat line from the flood, about as long as typed";
    for (uint32_t n = 0; n < kMessages; ++n) {
      std::memcpy(line.data(), &n, 4);
      client->QueueMessage(slot, ZGConnectionManager::kOrdered, line.data(), int(line.size()));
    }
    ZGLinkConditions link;
    link.lossPercent = loss;
    link.delayMs = 20;
    link.jitterMs = loss > 0 ? 60 : 0;
    network.SetConditions(link);
    const uint64_t start = clock.NowMicroseconds();
    state.ResumeTiming();
    for (int frame = 0; frame < 100000 && serverCallback.delivered < kMessages; ++frame) {
      clock.AdvanceMilliseconds(16);
      client->Pump();
      server->Pump();
    }
    state.PauseTiming();
    linkSeconds += double(clock.NowMicroseconds() - start) / 1e6;
    const bool whole = serverCallback.delivered == kMessages && !serverCallback.outOfOrder;
    state.ResumeTiming();
    if (!whole) {
      state.SkipWithError("the flood was not delivered whole and in order");
      return;
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kMessages);
  state.counters["msgs_per_link_second"] =
      double(state.iterations()) * kMessages / std::max(linkSeconds, 1e-9);
}
BENCHMARK(BM_OrderedFlood)
    ->ArgNames({"loss", "rate"})
    ->ArgsProduct({{0, 10, 25}, {7500, 100000}})
    ->Unit(benchmark::kMillisecond);

// A room's manager under a flood of 4-byte connection requests from many addresses (as
// spoofed ones come), 1,024 a Pump, two from each address, while it serves one connected
// client. Per request: the accounting of unanswered addresses and, for every second one, a
// challenge. Only the room's Pump is timed.
void BM_HandshakeRequestFlood(benchmark::State& state) {
  constexpr int kPerPump = 1024;
  ZGManualClock clock;
  clock.Set(uint64_t{1000000} * 1000);
  ZGSimulatedNetwork network(clock, 9);
  const ZGNetAddress room{0x0A000001, 25121};
  auto server = MakeManager(network.CreateEndpoint(room.ip), &clock, room.port, 32, true);
  auto client = MakeManager(network.CreateEndpoint(0x0A000101), &clock, 26121, 2, false);
  CountingCallback serverCallback(server.get()), clientCallback;
  const int slot =
      ConnectOverSimulatedNetwork(clock, *server, serverCallback, *client, clientCallback);
  if (slot < 0) {
    state.SkipWithError("no connection");
    return;
  }
  uint8_t request[4];
  zgwire::WriteU32(request, zgwire::kConnectRequest);
  uint32_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Two requests an address: 8 bytes, enough to draw a challenge each.
    for (int i = 0; i < kPerPump; ++i, ++next)
      network.Inject({0x0B000000u + next / 2 % 200000u, 1024}, room, request, 4);
    clock.AdvanceMilliseconds(16);
    // The client talks now and then, so its connection stays up through the flood.
    if (next % (64 * kPerPump) == 0)
      client->QueueMessage(slot, ZGConnectionManager::kReliable, "here", 4);
    client->Pump();
    state.ResumeTiming();
    server->Pump();
  }
  int busy = 0;
  for (int i = 0; i < server->GetSlotCount(); ++i)
    busy += server->GetState(i) != ZGConnection::kFree;
  state.SetItemsProcessed(int64_t(state.iterations()) * kPerPump);
  state.counters["busy_slots"] = double(busy);
}
BENCHMARK(BM_HandshakeRequestFlood)->Unit(benchmark::kMicrosecond);

constexpr int kBatch = 64;
constexpr int kPayload = 64;

// Derives the port from the process id, so that two runs at once seldom clash: id 123456 gives
// 43456. The callers add offsets of up to 1200 to keep their sockets apart, and the highest
// result, 51199, is still a valid port.
int LoopbackPort() {
  return 40000 + static_cast<int>(getpid() % 10000);
}

// Out-of-band datagrams from one manager to another over loopback: send a batch, then one Pump
// receives and hands over the batch. CPU time of both ends, per datagram.
void BM_LoopbackDatagramSendAndReceive(benchmark::State& state) {
  ZGMonotonicClock clock;
  auto receiver = MakeManager(std::make_unique<ZGUdpTransport>(), &clock, LoopbackPort(), 1, false);
  auto sender =
      MakeManager(std::make_unique<ZGUdpTransport>(), &clock, LoopbackPort() + 300, 1, false);
  if (!receiver->IsOpen() || !sender->IsOpen()) {
    state.SkipWithError("no loopback sockets");
    return;
  }
  CountingCallback callback;
  // Asks the receiver for its port instead of computing it again, so the datagrams go to where it
  // is really bound.
  const ZGNetAddress to{kLoopbackIp, receiver->GetBoundPort()};
  const std::string payload(kPayload, 'p');
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) sender->SendOutOfBand(to, payload.data(), kPayload);
    receiver->Pump(&callback);
  }
  // Only datagrams that arrived count as items, since UDP may drop some. The counter below holds
  // the difference: 10 rounds send 640, so 630 arrivals leave 10 lost.
  state.SetItemsProcessed(int64_t(callback.datagrams));
  state.counters["lost"] = double(state.iterations() * kBatch - callback.datagrams);
}
BENCHMARK(BM_LoopbackDatagramSendAndReceive);

// The same datagrams through bare non-blocking sockets: what the layer adds on top.
void BM_LoopbackBareSendtoRecvfrom(benchmark::State& state) {
  udp::CreateStatus status;
  const int a = udp::CreateBroadcastSocket(status);
  const int b = udp::CreateBroadcastSocket(status);
  // Only a starting point: the loop below moves up one port at a time until a bind succeeds or
  // 65535 is reached.
  int port = LoopbackPort() + 600;
  while (b >= 0 && !udp::BindAny(b, uint16_t(port)) && port < 65535) ++port;
  if (a < 0 || b < 0) {
    state.SkipWithError("no loopback sockets");
    return;
  }
  uint8_t payload[4 + kPayload] = {};
  uint8_t buffer[990];
  int64_t received = 0;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i)
      udp::SendTo(a, kLoopbackIp, uint16_t(port), payload, sizeof payload);
    int length;
    uint32_t ip;
    uint16_t from;
    // The socket doesn't block, so this drains what is there and stops at the first result that
    // isn't a datagram. A late one is picked up in a following round.
    while (udp::ReceiveFrom(b, buffer, sizeof buffer, length, ip, from) ==
           udp::ReceiveStatus::kDatagram)
      ++received;
  }
  udp::CloseSocket(a);
  udp::CloseSocket(b);
  state.SetItemsProcessed(received);
}
BENCHMARK(BM_LoopbackBareSendtoRecvfrom);

// A connected pair over loopback: each round both sides queue a message and Pump, sending at
// most one DATA datagram each (the send ring's budget may hold one back). Per datagram received.
void BM_LoopbackConnectedPump(benchmark::State& state) {
  ZGMonotonicClock clock;
  // Shared by both transports, and declared before the managers so that it outlives them.
  uint64_t received = 0;
  auto server =
      MakeManager(std::make_unique<CountingUdp>(received), &clock, LoopbackPort() + 900, 2, true);
  auto client =
      MakeManager(std::make_unique<CountingUdp>(received), &clock, LoopbackPort() + 1200, 2, false);
  server->SetTimeouts(30000, 20, 15000, 20000);
  client->SetTimeouts(30000, 20, 15000, 20000);
  CountingCallback serverCallback(server.get()), clientCallback;
  server->SetCallback(&serverCallback);
  client->SetCallback(&clientCallback);
  const int slot = client->Connect("127.0.0.1", server->GetBoundPort());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Both ends are pumped in turn because each has to answer the other. The sleep avoids spinning,
  // and the deadline of five real seconds keeps a failed handshake from hanging the run.
  while (client->GetState(slot) != ZGConnection::kConnected &&
         std::chrono::steady_clock::now() < deadline) {
    server->Pump();
    client->Pump();
    usleep(1000);
  }
  if (client->GetState(slot) != ZGConnection::kConnected) {
    state.SkipWithError("no connection");
    return;
  }
  // 1u << 30 is 1,073,741,824, set as the limit and then as the rate on both ends, so that the
  // configured rate isn't what holds back these small messages.
  server->SetMaximumRate(1u << 30);
  client->SetMaximumRate(1u << 30);
  server->SetRate(ZGConnectionManager::kAllSlots, 1u << 30);
  client->SetRate(ZGConnectionManager::kAllSlots, 1u << 30);
  const std::string payload(kPayload, 'p');
  // Taken after the handshake, whose datagrams would otherwise be counted as items.
  const uint64_t before = received;
  for (auto _ : state) {
    client->QueueMessage(slot, ZGConnectionManager::kReliable, payload.data(), kPayload);
    // The client is the server's only peer and sits in slot 0; the client uses the slot that
    // Connect returned.
    server->QueueMessage(0, ZGConnectionManager::kUnreliable, payload.data(), kPayload);
    client->Pump();
    server->Pump();
  }
  state.SetItemsProcessed(int64_t(received - before));
  // Arrivals at both ends per round: 1900 datagrams over 1000 rounds show as 1.9.
  state.counters["datagrams_per_round"] =
      benchmark::Counter(double(received - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoopbackConnectedPump);

}  // namespace
