#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/ZGDatagramTransport.h"

class ZGClock;

// What happens to datagrams on their way from one host to another.
struct ZGLinkConditions {
  int lossPercent = 0;       // chance a datagram vanishes
  int duplicatePercent = 0;  // chance a datagram arrives twice
  uint32_t delayMs = 0;      // fixed latency
  uint32_t jitterMs = 0;     // extra latency drawn from 0..jitter, which reorders datagrams
  bool cut = false;          // nothing gets through
};

// An in-memory IPv4 network for tests and benchmarks: hosts are addresses, each endpoint a
// port on one of them. Time is read from the given clock, chance from a seeded generator, so a
// run is the same every time. Not thread-safe. Endpoints must not outlive the network.
class ZGSimulatedNetwork {
 public:
  ZGSimulatedNetwork(const ZGClock& clock, uint32_t seed);
  ~ZGSimulatedNetwork();
  ZGSimulatedNetwork(const ZGSimulatedNetwork&) = delete;
  ZGSimulatedNetwork& operator=(const ZGSimulatedNetwork&) = delete;

  // A new endpoint on host `ip`; it binds like a socket (a taken port fails).
  std::unique_ptr<ZGDatagramTransport> CreateEndpoint(uint32_t ip);
  // Lets `name` resolve to `ip`; dotted quads always resolve.
  void AddHostName(const std::string& name, uint32_t ip);

  // Conditions for every link without its own.
  void SetConditions(const ZGLinkConditions& conditions) { defaults_ = conditions; }
  // Conditions for datagrams from host `from` to host `to` (one direction).
  void SetLinkConditions(uint32_t from, uint32_t to, const ZGLinkConditions& conditions);
  void ClearLinkConditions() { links_.clear(); }
  // Cuts or heals both directions between two hosts.
  void SetPartitioned(uint32_t a, uint32_t b, bool partitioned);

  // Puts a datagram on the wire as if `from` had sent it to `to`, with no loss or delay.
  void Inject(const ZGNetAddress& from, const ZGNetAddress& to, const uint8_t* data, int length);

  // Called for every datagram an endpoint sends, before conditions apply.
  using Observer = std::function<void(const ZGNetAddress& from, const ZGNetAddress& to,
                                      const uint8_t* data, int length)>;
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

  uint64_t DatagramsSent() const { return sent_; }
  uint64_t DatagramsDelivered() const { return delivered_; }
  // Datagrams still travelling.
  size_t InFlight() const;

  // The largest datagram an endpoint may send (as UDP over IPv4).
  static constexpr int kMaxDatagram = 65507;

 private:
  class Endpoint;
  struct Packet {
    uint64_t deliverAt;  // microseconds
    uint64_t order;
    ZGNetAddress from;
    std::vector<uint8_t> data;
  };

  uint32_t Draw();
  const ZGLinkConditions& ConditionsFor(uint32_t from, uint32_t to) const;
  int Send(Endpoint& sender, const ZGNetAddress& to, const uint8_t* data, int length);
  void Enqueue(Endpoint& target, const ZGNetAddress& from, const uint8_t* data, int length,
               uint64_t deliverAt);
  bool Take(Endpoint& receiver, Packet& packet);
  bool Bind(Endpoint& endpoint, uint16_t port);
  void Unbind(Endpoint& endpoint);
  bool Resolve(const std::string& host, uint32_t& ip) const;

  const ZGClock& clock_;
  uint64_t random_;
  ZGLinkConditions defaults_;
  std::map<std::pair<uint32_t, uint32_t>, ZGLinkConditions> links_;
  std::map<std::pair<uint32_t, uint16_t>, Endpoint*> bound_;
  std::map<std::string, uint32_t> names_;
  Observer observer_;
  uint64_t order_ = 0;
  uint64_t sent_ = 0;
  uint64_t delivered_ = 0;
  uint16_t nextEphemeral_ = 50000;
};
