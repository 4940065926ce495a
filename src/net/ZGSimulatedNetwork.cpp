/*
 * Carries datagrams between in-memory endpoints under simulated loss, duplication, delay and
 * partition. An endpoint sends through the network, which finds the matching bound endpoints,
 * draws each copy's fate and puts it into the receiver's inbox with a delivery time. Nothing moves
 * by itself: a receive call hands out a datagram only once the clock has reached that time. All
 * endpoints share one random sequence, one packet counter and one table of bound addresses, so the
 * order of calls is part of what makes a run repeatable.
 */
#include "net/ZGSimulatedNetwork.h"

#include <algorithm>
#include <cstring>
#include <queue>

#include "os/Clock.h"

class ZGSimulatedNetwork::Endpoint final : public ZGDatagramTransport {
 public:
  Endpoint(ZGSimulatedNetwork& network, uint32_t ip) : network_(network), ip_(ip) {}
  ~Endpoint() override { Close(); }

  ZGTransportCreateResult Create() override {
    // Reopening drops the old binding and any unread datagrams, so the endpoint must be bound
    // again.
    Close();
    open_ = true;
    return ZGTransportCreateResult::kCreated;
  }
  bool Bind(uint16_t port) override { return open_ && !bound_ && network_.Bind(*this, port); }
  void Close() override {
    // The network's table holds a plain pointer to this endpoint, which must be gone before the
    // endpoint is destroyed.
    if (bound_) network_.Unbind(*this);
    open_ = false;
    inbox_ = {};
  }
  bool IsOpen() const override { return open_; }
  int SendTo(const ZGNetAddress& to, const uint8_t* data, int length) override {
    if (!open_) return -1;
    // Sending from an unbound socket binds it to a free port first, as UDP does.
    if (!bound_) {
      // The counter is shared by all hosts and starts at 50000. Bind refuses taken ports and port
      // 0, so the loop steps over both, including the 0 after 65535.
      while (!network_.Bind(*this, network_.nextEphemeral_++)) {
      }
    }
    return network_.Send(*this, to, data, length);
  }
  ZGReceiveResult ReceiveFrom(uint8_t* buffer, int capacity, ZGNetAddress& from) override {
    ZGReceiveResult result;
    if (!open_) {
      result.kind = ZGReceiveResult::Kind::kError;
      return result;
    }
    Packet packet;
    if (!network_.Take(*this, packet)) return result;
    from = packet.from;
    result.length = static_cast<int>(packet.data.size());
    // The datagram has already left the inbox, so one that is too large is lost; the caller gets
    // its sender and full length, but the buffer stays untouched.
    if (result.length > capacity) {
      result.kind = ZGReceiveResult::Kind::kTruncated;
      return result;
    }
    if (result.length > 0) std::memcpy(buffer, packet.data.data(), packet.data.size());
    result.kind = ZGReceiveResult::Kind::kDatagram;
    return result;
  }
  bool Resolve(const std::string& host, uint32_t& ip) override {
    return network_.Resolve(host, ip);
  }

  ZGNetAddress Address() const { return ZGNetAddress{ip_, port_}; }

 private:
  friend class ZGSimulatedNetwork;
  // The standard queue puts the greatest element on top, so comparing by "later" brings the
  // earliest packet there. Packets due at the same microsecond leave in the order they were
  // queued.
  struct Later {
    bool operator()(const Packet& a, const Packet& b) const {
      return a.deliverAt != b.deliverAt ? a.deliverAt > b.deliverAt : a.order > b.order;
    }
  };

  ZGSimulatedNetwork& network_;
  uint32_t ip_;
  uint16_t port_ = 0;
  bool open_ = false;
  bool bound_ = false;
  std::priority_queue<Packet, std::vector<Packet>, Later> inbox_;
};

ZGSimulatedNetwork::ZGSimulatedNetwork(const ZGClock& clock, uint32_t seed)
    : clock_(clock), random_(0x9E3779B97F4A7C15ull ^ seed) {}

ZGSimulatedNetwork::~ZGSimulatedNetwork() = default;

std::unique_ptr<ZGDatagramTransport> ZGSimulatedNetwork::CreateEndpoint(uint32_t ip) {
  return std::make_unique<Endpoint>(*this, ip);
}

void ZGSimulatedNetwork::AddHostName(const std::string& name, uint32_t ip) {
  names_[name] = ip;
}

void ZGSimulatedNetwork::SetLinkConditions(uint32_t from, uint32_t to,
                                           const ZGLinkConditions& conditions) {
  links_[{from, to}] = conditions;
}

void ZGSimulatedNetwork::SetPartitioned(uint32_t a, uint32_t b, bool partitioned) {
  for (auto key : {std::make_pair(a, b), std::make_pair(b, a)}) {
    // Starts from the conditions now in force, so healing brings back the earlier loss and delay.
    // Both directions then have entries of their own, which later changes to the defaults do not
    // reach.
    ZGLinkConditions conditions = ConditionsFor(key.first, key.second);
    conditions.cut = partitioned;
    links_[key] = conditions;
  }
}

uint32_t ZGSimulatedNetwork::Draw() {
  // splitmix64: small, fast and the same on every platform.
  uint64_t z = (random_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

const ZGLinkConditions& ZGSimulatedNetwork::ConditionsFor(uint32_t from, uint32_t to) const {
  auto it = links_.find({from, to});
  return it != links_.end() ? it->second : defaults_;
}

bool ZGSimulatedNetwork::Bind(Endpoint& endpoint, uint16_t port) {
  if (port == 0) return false;
  auto key = std::make_pair(endpoint.ip_, port);
  // An address and port belong to one endpoint at a time; the same port on another host is free to
  // use.
  if (bound_.count(key)) return false;
  bound_[key] = &endpoint;
  endpoint.port_ = port;
  endpoint.bound_ = true;
  return true;
}

void ZGSimulatedNetwork::Unbind(Endpoint& endpoint) {
  bound_.erase({endpoint.ip_, endpoint.port_});
  endpoint.bound_ = false;
  endpoint.port_ = 0;
}

bool ZGSimulatedNetwork::Resolve(const std::string& host, uint32_t& ip) const {
  // Dotted quads are tried first, so a registered name cannot redirect one.
  if (ParseDottedIp(host, ip)) return true;
  auto it = names_.find(host);
  if (it == names_.end()) return false;
  ip = it->second;
  return true;
}

void ZGSimulatedNetwork::Enqueue(Endpoint& target, const ZGNetAddress& from, const uint8_t* data,
                                 int length, uint64_t deliverAt) {
  Packet packet;
  packet.deliverAt = deliverAt;
  // Numbered across the whole network, to break ties between equal delivery times.
  packet.order = order_++;
  packet.from = from;
  packet.data.assign(data, data + length);
  target.inbox_.push(std::move(packet));
}

int ZGSimulatedNetwork::Send(Endpoint& sender, const ZGNetAddress& to, const uint8_t* data,
                             int length) {
  if (length < 0 || length > kMaxDatagram || (length > 0 && !data)) return -1;
  const ZGNetAddress from = sender.Address();
  // Counts calls, not copies: a broadcast to five endpoints adds one.
  ++sent_;
  if (observer_) observer_(from, to, data, length);
  std::vector<Endpoint*> targets;
  for (auto& [key, endpoint] : bound_) {
    // A broadcast reaches every host with that port bound, the sender included if its own port
    // matches.
    const bool hostMatches = to.ip == kBroadcastIp || key.first == to.ip;
    if (hostMatches && key.second == to.port) targets.push_back(endpoint);
  }
  const uint64_t now = clock_.NowMicroseconds();
  for (Endpoint* target : targets) {
    const ZGLinkConditions& link = ConditionsFor(from.ip, target->ip_);
    if (link.cut) continue;
    // A draw is 0..99 after the remainder, so 0 percent never happens and 100 percent always does.
    // The draw is made even at 0 percent, which keeps it in the sequence.
    const int copies = 1 + (Draw() % 100 < static_cast<uint32_t>(link.duplicatePercent) ? 1 : 0);
    for (int i = 0; i < copies; ++i) {
      // Loss and jitter are drawn for each copy, so one of two duplicates may vanish or overtake
      // the other.
      if (Draw() % 100 < static_cast<uint32_t>(link.lossPercent)) continue;
      const uint32_t jitter = link.jitterMs ? Draw() % (link.jitterMs + 1) : 0;
      // A delay of 30 ms with jitter 10 lands 30 to 40 ms from now, that is 30000 to 40000
      // microseconds. Widening to 64 bits first avoids overflow.
      Enqueue(*target, from, data, length, now + (uint64_t{link.delayMs} + jitter) * 1000);
    }
  }
  // As with UDP, the sender sees success even when the datagram was lost or nobody was listening.
  return length;
}

void ZGSimulatedNetwork::Inject(const ZGNetAddress& from, const ZGNetAddress& to,
                                const uint8_t* data, int length) {
  // Needs an exact address and port, so the broadcast address finds only an endpoint created on
  // it. The observer and the sent count are bypassed.
  auto it = bound_.find({to.ip, to.port});
  if (it == bound_.end() || length < 0) return;
  Enqueue(*it->second, from, data, length, clock_.NowMicroseconds());
}

bool ZGSimulatedNetwork::Take(Endpoint& receiver, Packet& packet) {
  if (receiver.inbox_.empty()) return false;
  // The top packet is the earliest, so if it is not due, none is.
  if (receiver.inbox_.top().deliverAt > clock_.NowMicroseconds()) return false;
  packet = receiver.inbox_.top();
  receiver.inbox_.pop();
  ++delivered_;
  return true;
}

size_t ZGSimulatedNetwork::InFlight() const {
  size_t total = 0;
  // Includes datagrams that are already due but have not been received yet.
  for (auto& [key, endpoint] : bound_) total += endpoint->inbox_.size();
  return total;
}
