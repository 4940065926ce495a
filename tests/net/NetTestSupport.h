#pragma once
// Helpers for connection-layer tests: managers on a simulated network driven by a manual
// clock, a callback that records what it hears, and a hand-driven peer for crafted datagrams.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/ZGConnectionManager.h"
#include "net/ZGDatagram.h"
#include "net/ZGSimulatedNetwork.h"
#include "os/Clock.h"

namespace nettest {

inline constexpr uint32_t kMask = 0x5EC0A11Du;
inline constexpr uint32_t kServerIp = 0x0A000001;  // 10.0.0.1
inline constexpr uint16_t kServerPort = 25121;
inline constexpr uint16_t kClientPort = 26121;

inline uint32_t ClientIp(int n) {
  return 0x0A000100u + static_cast<uint32_t>(n);
}

inline std::string Text(const uint8_t* bytes, int length) {
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}

struct Delivery {
  int slot;
  std::string bytes;
};

// Records every call; optional hooks let a test act from inside a call.
class RecordingCallback : public ZG2::PacketProcessorCallback {
 public:
  void OnConnected(int slot) override {
    connected.push_back(slot);
    if (onConnected) onConnected(slot);
  }
  void OnDisconnected(int slot, int reason) override {
    disconnected.emplace_back(slot, reason);
    if (onDisconnected) onDisconnected(slot, reason);
  }
  void ProcessPacket(int slot, const uint8_t* bytes, int length) override {
    packets.push_back({slot, Text(bytes, length)});
    if (onPacket) onPacket(slot, packets.back().bytes);
  }
  void ProcessOutOfBand(const ZGNetAddress& from, const uint8_t* bytes, int length) override {
    outOfBand.emplace_back(from, Text(bytes, length));
    if (onOutOfBand) onOutOfBand(from);
  }
  void ConnectionTimeoutWarning(int slot) override {
    warnings.push_back(slot);
    if (onWarning) onWarning(slot);
  }

  std::vector<int> connected;
  std::vector<std::pair<int, int>> disconnected;
  std::vector<Delivery> packets;
  std::vector<std::pair<ZGNetAddress, std::string>> outOfBand;
  std::vector<int> warnings;

  std::function<void(int)> onConnected;
  std::function<void(int, int)> onDisconnected;
  std::function<void(int, const std::string&)> onPacket;
  std::function<void(const ZGNetAddress&)> onOutOfBand;
  std::function<void(int)> onWarning;
};

// One copy of the game on the simulated network.
struct Host {
  std::unique_ptr<ZGConnectionManager> manager;
  RecordingCallback callback;
  std::vector<std::string> log;
  uint32_t ip = 0;

  bool LogContains(const std::string& line) const {
    return std::find(log.begin(), log.end(), line) != log.end();
  }
  int LogCount(const std::string& line) const {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
  }
};

inline std::vector<uint8_t> Word(uint32_t kind) {
  std::vector<uint8_t> bytes(4);
  zgwire::WriteU32(bytes.data(), kind);
  return bytes;
}

// A peer driven by hand: sends exactly the bytes a test wants and keeps what arrives.
class RawPeer {
 public:
  RawPeer(ZGSimulatedNetwork& network, uint32_t ip, uint16_t port)
      : endpoint_(network.CreateEndpoint(ip)), address_{ip, port} {
    endpoint_->Create();
    endpoint_->Bind(port);
  }
  ZGNetAddress Address() const { return address_; }
  // Asks `to` for a connection as the game does: two 4-byte requests, as large as the
  // challenge that answers them.
  void RequestConnection(const ZGNetAddress& to) {
    for (int i = 0; i < ZGConnectionManager::kRequestCopies; ++i)
      Send(to, Word(zgwire::kConnectRequest));
  }
  void Send(const ZGNetAddress& to, const std::vector<uint8_t>& bytes) {
    endpoint_->SendTo(to, bytes.data(), static_cast<int>(bytes.size()));
  }
  // Everything that has arrived by now.
  std::vector<std::vector<uint8_t>> Drain() {
    std::vector<std::vector<uint8_t>> all;
    uint8_t buffer[70000];
    ZGNetAddress from;
    for (;;) {
      const ZGReceiveResult got = endpoint_->ReceiveFrom(buffer, sizeof buffer, from);
      if (got.kind != ZGReceiveResult::Kind::kDatagram) break;
      all.emplace_back(buffer, buffer + got.length);
    }
    return all;
  }

 private:
  std::unique_ptr<ZGDatagramTransport> endpoint_;
  ZGNetAddress address_;
};

inline std::vector<uint8_t> WordPair(uint32_t kind, uint32_t value) {
  std::vector<uint8_t> bytes(8);
  zgwire::WriteU32(bytes.data(), kind);
  zgwire::WriteU32(bytes.data() + 4, value);
  return bytes;
}

struct WireMessage {
  int channel;  // zgwire::kWire*
  uint32_t id;
  std::string payload;
};

inline std::vector<uint8_t> DataDatagram(const std::vector<uint32_t>& reliableAcks,
                                         const std::vector<uint32_t>& orderedAcks,
                                         const std::vector<WireMessage>& messages) {
  std::vector<uint8_t> bytes(zgwire::kMaxDatagram);
  ZGDataBodyWriter writer(bytes.data());
  for (uint32_t id : reliableAcks) writer.AddReliableAck(id);
  for (uint32_t id : orderedAcks) writer.AddOrderedAck(id);
  for (const WireMessage& m : messages) {
    writer.AddMessage(m.channel, m.id, reinterpret_cast<const uint8_t*>(m.payload.data()),
                      static_cast<int>(m.payload.size()));
  }
  bytes.resize(static_cast<size_t>(writer.Finish()));
  return bytes;
}

// A simulated network with a manual clock that starts well past zero, as a real tick count does.
class SimulatedNet {
 public:
  explicit SimulatedNet(uint32_t seed = 1) : network(clock, seed) {
    clock.Set(uint64_t{5000000} * 1000);
  }

  // A manager on host `ip`, opened on `port`.
  Host& AddHost(uint32_t ip, uint16_t port, int slots, bool acceptRequests, uint32_t mask = kMask) {
    auto host = std::make_unique<Host>();
    host->ip = ip;
    host->manager = std::make_unique<ZGConnectionManager>(network.CreateEndpoint(ip), &clock);
    Host* raw = host.get();
    host->manager->SetLogSink([raw](const std::string& line) { raw->log.push_back(line); });
    host->manager->SetCallback(&host->callback);
    host->manager->StartNetworking();
    host->manager->SetHandshakeMask(mask);
    host->manager->Open(port, slots, 0);
    host->manager->SetAcceptRequests(acceptRequests);
    hosts.push_back(std::move(host));
    return *raw;
  }

  // The game room's timings.
  static void UseRoomTimings(Host& host) { host.manager->SetTimeouts(30000, 2000, 15000, 20000); }

  void Step(uint32_t ms = 16) {
    clock.AdvanceMilliseconds(ms);
    for (auto& host : hosts) host->manager->Pump(&host->callback);
  }
  void RunFor(uint32_t ms, uint32_t step = 16) {
    for (uint32_t t = 0; t < ms; t += step) Step(step);
  }
  // Steps until `done` holds; false when `limitMs` of simulated time passed first.
  bool RunUntil(const std::function<bool()>& done, uint32_t limitMs, uint32_t step = 16) {
    for (uint32_t t = 0; t <= limitMs; t += step) {
      if (done()) return true;
      Step(step);
    }
    return done();
  }

  // A server and a connected client; the server greets each new client so the client side
  // completes its handshake (as the game room does).
  struct Pair {
    Host* server;
    Host* client;
    int serverSlot;
    int clientSlot;
  };
  Pair ConnectPair(bool roomTimings = false) {
    Host& server = AddHost(kServerIp, kServerPort, 32, true);
    Host& client = AddHost(ClientIp(1), kClientPort, 10, false);
    if (roomTimings) {
      UseRoomTimings(server);
      UseRoomTimings(client);
    }
    GreetNewClients(server);
    const int slot = client.manager->Connect(FormatIp(kServerIp), kServerPort);
    RunUntil([&] { return client.manager->GetState(slot) == ZGConnection::kConnected; }, 20000);
    server.callback.packets.clear();
    client.callback.packets.clear();
    return Pair{&server, &client,
                server.callback.connected.empty() ? -1 : server.callback.connected[0], slot};
  }
  // Whether `server` takes a new client from `clientIp`: the handshake completes and a
  // message from the client arrives.
  bool ServesNewClient(Host& server, uint32_t clientIp) {
    Host& client = AddHost(clientIp, kClientPort, 4, false);
    GreetNewClients(server);
    const int slot = client.manager->Connect(FormatIp(server.ip), server.manager->GetBoundPort());
    if (slot < 0 ||
        !RunUntil([&] { return client.manager->GetState(slot) == ZGConnection::kConnected; },
                  20000))
      return false;
    const size_t before = server.callback.packets.size();
    client.manager->QueueMessage(slot, ZGConnectionManager::kReliable, "new client", 10);
    RunUntil([&] { return server.callback.packets.size() > before; }, 5000);
    return server.callback.packets.size() > before &&
           server.callback.packets.back().bytes == "new client";
  }
  static void GreetNewClients(Host& server) {
    ZGConnectionManager* manager = server.manager.get();
    server.callback.onConnected = [manager](int slot) {
      manager->QueueMessage(slot, ZGConnectionManager::kReliable, "hello", 5);
    };
  }

  ZGManualClock clock;
  ZGSimulatedNetwork network;
  std::vector<std::unique_ptr<Host>> hosts;
};

}  // namespace nettest
