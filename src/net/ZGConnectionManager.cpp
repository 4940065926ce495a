/*
 * Keeps a table of peer connections over one datagram transport and carries unreliable, reliable
 * and ordered messages on each. StartNetworking comes first, then Open, then Pump again and again:
 * it reads all waiting datagrams, advances each slot's handshake, timeouts and sending, and hands
 * arrived messages to the callback. Handlers may call back into the manager, so code that goes on
 * after a callback compares generation_, which changes when the table is replaced, and a slot's
 * epoch, which changes when that slot is reset. A false result from the internal steps means the
 * table is gone and the pass must stop.
 */
#include "net/ZGConnectionManager.h"

#include <algorithm>
#include <cstring>

#include "net/ZGUdpTransport.h"
#include "os/Clock.h"

using namespace zgwire;
using ZG2::PacketProcessorCallback;

namespace {

// True when more than `limit` ms lie between `then` and `now`.
bool Elapsed(uint32_t now, uint32_t then, uint32_t limit) {
  // Unsigned subtraction keeps this right when the millisecond counter wraps: then = 0xFFFFFFF0
  // and now = 0x10 gives 32.
  return now - then > limit;
}

// Strict decimal port 1..65535.
bool ParsePort(const std::string& text, int& port) {
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 65535) return false;
  port = value;
  return true;
}

}  // namespace

ZGConnectionManager::ZGConnectionManager(std::unique_ptr<ZGDatagramTransport> transport,
                                         const ZGClock* clock)
    : transport_(transport ? std::move(transport) : std::make_unique<ZGUdpTransport>()),
      clock_(clock),
      log_(StandardOutputNetLog()) {}

ZGConnectionManager::~ZGConnectionManager() {
  // Quietly: the owner is going away and may no longer want to hear about it.
  log_ = nullptr;
  StopNetworking();
}

uint32_t ZGConnectionManager::Now() const {
  // Without a clock of its own the manager asks CurrentClock() at each reading, so a clock
  // exchanged there takes effect at once.
  return clock_ ? clock_->NowMilliseconds() : CurrentClock().NowMilliseconds();
}

uint64_t ZGConnectionManager::NowMilliseconds64() const {
  // Taken from microseconds because a 32-bit millisecond count wraps after about 49.7 days; the
  // handshake guard is given these wider times.
  return (clock_ ? clock_->NowMicroseconds() : CurrentClock().NowMicroseconds()) / 1000u;
}

uint64_t ZGConnectionManager::NowSeconds() const {
  return (clock_ ? clock_->NowMicroseconds() : CurrentClock().NowMicroseconds()) / 1000000u;
}

bool ZGConnectionManager::StartNetworking() {
  StopNetworking();
  // POSIX sockets need no library start-up; the state is kept so the order of calls holds.
  networkingStarted_ = true;
  NetLogF(log_, "Networking bInitialized.");
  return true;
}

// Closes without telling anybody: no farewell goes to the peers and OnDisconnected is not called.
// An owner that wants either calls Disconnect first.
void ZGConnectionManager::StopNetworking() {
  if (!networkingStarted_) return;
  NetLogF(log_, "Freeing networking.");
  CloseEndpoint();
  networkingStarted_ = false;
  FreeSlots();
}

void ZGConnectionManager::CloseEndpoint() {
  if (!transport_->IsOpen()) return;
  NetLogF(log_, "freeing socket");
  transport_->Close();
}

void ZGConnectionManager::FreeSlots() {
  if (slotsAllocated_) NetLogF(log_, "freeing connections");
  slots_.clear();
  disconnecting_.clear();
  slotsAllocated_ = false;
  // Tells a loop further up the call stack that slots_ was emptied, so its references and indexes
  // no longer hold.
  ++generation_;
}

void ZGConnectionManager::SetTimeouts(uint32_t dropTimeout, uint32_t resendInterval,
                                      uint32_t connectTimeout, uint32_t warningThreshold) {
  dropTimeout_ = dropTimeout;
  resendInterval_ = resendInterval;
  connectTimeout_ = connectTimeout;
  warningThreshold_ = warningThreshold;
}

bool ZGConnectionManager::Open(int port, int slotCount, int bindRetries) {
  if (!networkingStarted_) return false;
  // Opening again discards the old table before the arguments are checked, so a call with a bad
  // port also ends the existing connections.
  if (slotsAllocated_ || !slots_.empty()) FreeSlots();
  CloseEndpoint();
  boundPort_ = 0;
  if (port < 1 || port > 65535 || slotCount < 1) return false;

  NetLogF(log_, "Creating socket");
  switch (transport_->Create()) {
    case ZGTransportCreateResult::kCreated:
      break;
    case ZGTransportCreateResult::kCreateFailed:
      NetLogF(log_, "Error creating socket.");
      return false;
    case ZGTransportCreateResult::kNonBlockingFailed:
      NetLogF(log_, "Error setting socket io");
      return false;
    case ZGTransportCreateResult::kBroadcastFailed:
      NetLogF(log_, "error setting socket options");
      return false;
  }
  // With port 65534 and 5 retries, 65534 and 65535 are tried; with 0 retries or fewer, just the
  // port itself. The port that was bound is kept in boundPort_ and may differ from the one asked
  // for.
  const int lastPort = std::min(65535, port + std::max(0, bindRetries));
  int tryPort = port;
  for (;; ++tryPort) {
    if (transport_->Bind(static_cast<uint16_t>(tryPort))) break;
    NetLogF(log_, "Error binding socket.");
    if (tryPort >= lastPort) {
      transport_->Close();
      return false;
    }
  }
  boundPort_ = static_cast<uint16_t>(tryPort);
  slots_.assign(static_cast<size_t>(slotCount), ZGConnection{});
  guard_.Clear();
  disconnecting_.assign(static_cast<size_t>(slotCount), false);
  slotsAllocated_ = true;
  ++generation_;
  NetLogF(log_, "Server bInitialized.");
  return true;
}

int ZGConnectionManager::FindSlot(const ZGNetAddress& peer) const {
  for (int i = 0; i < GetSlotCount(); ++i) {
    if (slots_[i].state != ZGConnection::kFree && slots_[i].peer == peer) return i;
  }
  return -1;
}

int ZGConnectionManager::Connect(const std::string& host, int defaultPort) {
  if (!slotsAllocated_) return kNoConnection;
  std::string name = host;
  int port = defaultPort;
  bool valid = port >= 1 && port <= 65535;
  const size_t colon = host.find(':');
  if (colon != std::string::npos) {
    name = host.substr(0, colon);
    // A port in the text decides alone: "host:70000" fails although defaultPort is good, and a bad
    // defaultPort does no harm when the text names a valid port.
    valid = ParsePort(host.substr(colon + 1), port);
  }
  uint32_t ip = 0;
  if (!valid || name.empty() || !transport_->Resolve(name, ip)) {
    if (callback_)
      callback_->OnDisconnected(kNoConnection, PacketProcessorCallback::kReasonUnresolved);
    return kNoConnection;
  }
  const ZGNetAddress peer{ip, static_cast<uint16_t>(port)};
  int slot = FindSlot(peer);
  if (slot < 0) {
    for (int i = 0; i < GetSlotCount(); ++i) {
      if (slots_[i].state == ZGConnection::kFree) {
        slot = i;
        break;
      }
    }
    // A full table is reported by the return value alone, while a name that does not resolve also
    // reaches the callback.
    if (slot < 0) return kNoConnection;
  }
  // A slot that already talks to this peer starts over from nothing: no stale token, ids
  // or queues carry into the new connection.
  ZGConnection& c = slots_[slot];
  c.Reset();
  // Nothing is sent yet. AdvanceSlot sends the request on a coming Pump, and the returned slot is
  // not usable for messages until OnConnected.
  c.state = ZGConnection::kRequesting;
  c.peer = peer;
  return slot;
}

void ZGConnectionManager::Disconnect(int slot, uint32_t wireReason) {
  if (!slotsAllocated_) return;
  if (slot == kAllSlots) {
    const uint64_t generation = generation_;
    // A handler run by DisconnectSlot may reopen the manager; the generation test then ends the
    // loop before it closes slots of the new table.
    for (int i = 0; i < GetSlotCount() && generation == generation_; ++i)
      DisconnectSlot(i, wireReason);
    return;
  }
  if (ValidSlot(slot)) DisconnectSlot(slot, wireReason);
}

void ZGConnectionManager::DisconnectSlot(int slot, uint32_t wireReason) {
  // The flag stops a handler that disconnects the same slot from inside OnDisconnected, which
  // would otherwise send the farewells and call the handler again without end.
  if (slots_[slot].state == ZGConnection::kFree || disconnecting_[slot]) return;
  disconnecting_[slot] = true;
  SendDisconnect(slots_[slot].peer, slots_[slot].token, wireReason, kDisconnectCopies);
  NetLogF(log_, "Disconnecting client (ID: %d)", slot);
  const uint64_t generation = generation_;
  const uint64_t epoch = slots_[slot].epoch;
  // The slot keeps its peer and state during the call, so the handler can still ask for the
  // address. The reset follows afterwards.
  if (callback_) callback_->OnDisconnected(slot, PacketProcessorCallback::kReasonDropped);
  // After a reopen, disconnecting_ is another vector, possibly empty, and must not be indexed with
  // the old slot.
  if (generation != generation_) return;
  disconnecting_[slot] = false;
  // The handler may already have reused the slot; leave its new connection alone.
  if (slots_[slot].epoch == epoch) slots_[slot].Reset();
}

int ZGConnectionManager::MaxPayload(int channel) {
  return channel == kUnreliable ? kMaxUnreliablePayload : kMaxSequencedPayload;
}

bool ZGConnectionManager::QueueMessage(int slot, int channel, const void* bytes, int length,
                                       int priority) {
  if (!slotsAllocated_) return false;
  if (slot != kAllSlots && !ValidSlot(slot)) return false;
  if (channel < kUnreliable || channel > kOrdered) return false;
  // Messages are not split over datagrams, so one that exceeds its channel's payload limit is
  // refused as a whole.
  if (!bytes || length <= 0 || length > MaxPayload(channel)) return false;
  const auto* data = static_cast<const uint8_t*>(bytes);
  const int first = slot == kAllSlots ? 0 : slot;
  const int last = slot == kAllSlots ? GetSlotCount() - 1 : slot;
  bool queued = false;
  for (int i = first; i <= last; ++i) {
    ZGConnection& c = slots_[i];
    // Each connected slot gets its own copy with its own id. For kAllSlots the others are passed
    // over; for a single slot this leaves queued false and the call fails.
    if (c.state != ZGConnection::kConnected) continue;
    ZGNetMessage message;
    message.priority = priority;
    message.data.assign(data, data + length);
    if (channel == kUnreliable) {
      // After every queued message of the same or a higher priority.
      auto at = std::find_if(c.outUnreliable.begin(), c.outUnreliable.end(),
                             [&](const ZGNetMessage& m) { return m.priority < priority; });
      // With priorities 5, 3, 3, 1 queued, a new 3 goes in front of the 1. The order matters
      // because BuildAndSend writes from the front and drops what is left over. The other two
      // channels do not sort by priority.
      c.outUnreliable.insert(at, std::move(message));
    } else if (channel == kReliable) {
      // Ids are given out one by one in queue order. The binary search in ProcessDataBody depends
      // on this, so nothing may be inserted out of turn.
      message.id = c.nextReliableId++;
      c.outReliable.push_back(std::move(message));
    } else {
      message.id = c.nextOrderedId++;
      c.outOrdered.push_back(std::move(message));
    }
    queued = true;
  }
  // A message to all slots counts as queued even when no peer is connected.
  return queued || slot == kAllSlots;
}

bool ZGConnectionManager::Flush(int slot) {
  if (!slotsAllocated_ || !ValidSlot(slot)) return false;
  if (slots_[slot].state != ZGConnection::kConnected) return false;
  // Sends now instead of at the next Pump, yet under the same byte budget and resend interval, so
  // some of the queue may stay behind.
  BuildAndSend(slots_[slot], Now());
  return true;
}

bool ZGConnectionManager::SendOutOfBand(const ZGNetAddress& to, const void* bytes, int length) {
  if (!slotsAllocated_ || length < 0 || (length > 0 && !bytes)) return false;
  // A longer payload is cut to kMaxBody, and the return value then speaks for the shortened
  // datagram.
  const int payload = std::min(length, kMaxBody);
  WriteU32(sendBuffer_, kOutOfBand);
  if (payload > 0) std::memcpy(sendBuffer_ + kKindBytes, bytes, static_cast<size_t>(payload));
  return SendRaw(to, sendBuffer_, kKindBytes + payload);
}

bool ZGConnectionManager::SendRaw(const ZGNetAddress& to, const uint8_t* data, int length) {
  const int sent = transport_->SendTo(to, data, length);
  if (sent > 0) totalBytesOut_ += static_cast<uint32_t>(sent);
  if (sent != length) {
    NetLogF(log_, "Message not all sent");
    return false;
  }
  return true;
}

void ZGConnectionManager::SendDisconnect(const ZGNetAddress& to, uint32_t token,
                                         uint32_t wireReason, int copies) {
  uint8_t datagram[kDisconnectBytes];
  WriteU32(datagram, kDisconnect);
  WriteU32(datagram + 4, token);
  WriteU32(datagram + 8, wireReason);
  // The peer does not acknowledge a farewell and the slot is soon reset, so nothing could resend
  // it later; extra copies make up for loss. Repeats find no matching slot at a peer that has
  // already closed.
  for (int i = 0; i < copies; ++i) SendRaw(to, datagram, sizeof datagram);
}

bool ZGConnectionManager::SendKind(const ZGNetAddress& to, uint32_t kind) {
  uint8_t datagram[kKindBytes];
  WriteU32(datagram, kind);
  return SendRaw(to, datagram, sizeof datagram);
}

bool ZGConnectionManager::SendWord(const ZGNetAddress& to, uint32_t kind, uint32_t token) {
  uint8_t datagram[8];
  WriteU32(datagram, kind);
  WriteU32(datagram + 4, token);
  return SendRaw(to, datagram, sizeof datagram);
}

void ZGConnectionManager::Pump(PacketProcessorCallback* callback) {
  // A handler that pumps again would walk the same buffers twice; the outer Pump finishes.
  if (pumping_ || !slotsAllocated_ || !transport_->IsOpen()) return;
  pumping_ = true;
  // The callback passed in serves receiving and delivery. AdvanceSlot reports timeouts and
  // warnings through callback_ whatever is passed here.
  if (!callback) callback = callback_;
  // One reading serves the whole pass, so a slot that received data in ReceiveAll has a silence of
  // 0 in AdvanceSlot.
  const uint32_t now = Now();
  guard_.ForgetSilent(NowMilliseconds64());
  bool alive = ReceiveAll(callback, now);
  // Slots are advanced before they are delivered because BuildAndSend finds the acknowledgements
  // it owes in inReliable, and DeliverSlot empties that queue. The other way round, reliable
  // messages would be gone before they were acknowledged and the peer would keep sending them.
  for (int i = 0; alive && i < GetSlotCount(); ++i) alive = AdvanceSlot(i, now);
  for (int i = 0; alive && i < GetSlotCount(); ++i) alive = DeliverSlot(i, callback);
  pumping_ = false;
}

bool ZGConnectionManager::ReceiveAll(PacketProcessorCallback* callback, uint32_t now) {
  for (;;) {
    ZGNetAddress from;
    const ZGReceiveResult got = transport_->ReceiveFrom(receiveBuffer_, kMaxDatagram, from);
    if (got.kind == ZGReceiveResult::Kind::kNothing || got.kind == ZGReceiveResult::Kind::kError) {
      return true;
    }
    if (got.length > 0) totalBytesIn_ += static_cast<uint32_t>(got.length);
    if (got.kind == ZGReceiveResult::Kind::kTruncated) {
      // Only this datagram is lost; the ones behind it are still read.
      NetLogF(log_, "Message Overflow");
      continue;
    }
    if (!HandleDatagram(from, got.length, callback, now)) return false;
  }
}

bool ZGConnectionManager::HandleDatagram(const ZGNetAddress& from, int length,
                                         PacketProcessorCallback* callback, uint32_t now) {
  // The offsets in parsed_ refer to receiveBuffer_, so both stay valid just until the next
  // datagram is read. What does not parse is dropped without an answer.
  if (!ParseDatagram(receiveBuffer_, length, parsed_)) return true;
  const uint64_t generation = generation_;
  switch (parsed_.kind) {
    case ZGDatagramKind::kConnectRequest:
      HandleConnectRequest(from, length);
      return true;
    case ZGDatagramKind::kChallengeReply:
      return HandleChallengeReply(from, length, callback, now);
    case ZGDatagramKind::kDisconnect: {
      const int slot = FindSlot(from);
      // A farewell with another token leaves the slot alone, such as one that belongs to an
      // earlier connection from the same address.
      if (slot < 0 || (parsed_.token ^ handshakeMask_) != slots_[slot].token) return true;
      // Reached when a handler called by DisconnectSlot pumps: the slot is closing already and its
      // owner has been told.
      if (disconnecting_[slot]) return true;
      // Messages that arrived ahead of the farewell (a flushed log-out) are still handed over.
      const uint64_t epoch = slots_[slot].epoch;
      if (!DeliverSlot(slot, callback)) return false;
      // DeliverSlot also returns true when a handler reset just this slot, so the epoch decides
      // whether there is still a connection to close.
      if (slots_[slot].epoch != epoch) return true;
      disconnecting_[slot] = true;
      if (callback)
        callback->OnDisconnected(slot, PacketProcessorCallback::kReasonPeerDisconnected);
      if (generation != generation_) return false;
      disconnecting_[slot] = false;
      if (slots_[slot].epoch == epoch) slots_[slot].Reset();
      NetLogF(log_, "Client requested disconnection.");
      return true;
    }
    case ZGDatagramKind::kChallenge: {
      const int slot = FindSlot(from);
      // The request goes out in several copies and can bring several challenges. The first one
      // sets the token; later ones find kReplying and are ignored.
      if (slot < 0 || slots_[slot].state != ZGConnection::kRequesting) return true;
      ZGConnection& c = slots_[slot];
      c.state = ZGConnection::kReplying;
      c.token = parsed_.token ^ handshakeMask_;
      c.hasReceived = true;
      c.lastReceiveTime = now;
      NetLogF(log_, "Set challenge reply state.");
      return true;
    }
    case ZGDatagramKind::kData: {
      const int slot = FindSlot(from);
      // Only a peer that has passed the handshake may put messages on a slot.
      if (slot < 0) return true;
      // The accepting side sends no separate confirmation. Its first data datagram, with or
      // without a body, turns the reply into a connection, and OnConnected runs before the
      // messages in that datagram are queued.
      if (slots_[slot].state == ZGConnection::kReplying) {
        slots_[slot].state = ZGConnection::kConnected;
        const uint64_t epoch = slots_[slot].epoch;
        if (callback) callback->OnConnected(slot);
        if (generation != generation_) return false;
        if (slots_[slot].epoch != epoch) return true;
      }
      // The reference is taken after the callback, since a reopen inside it would have left an
      // earlier one dangling.
      ZGConnection& c = slots_[slot];
      if (c.state != ZGConnection::kConnected) return true;
      if (parsed_.hasBody) ProcessDataBody(c, now);
      c.hasReceived = true;
      c.lastReceiveTime = now;
      return true;
    }
    case ZGDatagramKind::kOutOfBand:
      if (callback) {
        // Needs no slot, so it can come from an address that is not connected. The bytes lie in
        // receiveBuffer_ and are overwritten by the next datagram; a handler that wants to keep
        // them must copy them.
        callback->ProcessOutOfBand(from, receiveBuffer_ + parsed_.payloadOffset,
                                   parsed_.payloadLength);
      }
      return generation == generation_;
    case ZGDatagramKind::kUnknown:
      return true;
  }
  return true;
}

bool ZGConnectionManager::HasFreeSlot() const {
  return std::any_of(slots_.begin(), slots_.end(),
                     [](const ZGConnection& c) { return c.state == ZGConnection::kFree; });
}

void ZGConnectionManager::HandleConnectRequest(const ZGNetAddress& from, int length) {
  if (!acceptRequests_) return;
  const int existing = FindSlot(from);
  // A peer that restarts on the same address and port gets no challenge until its old slot is
  // closed, by a farewell or by the silence limit.
  if (existing >= 0) {
    NetLogF(log_, "Connecting client already exists. (ClientID: %d)", existing);
    return;
  }
  if (IsBanned(from.ip)) return;
  // No slot is taken before the peer answers; the challenge it must answer is derived from
  // its address, and it costs the peer as many bytes as it brings back.
  const uint64_t nowMs = NowMilliseconds64();
  guard_.Received(from, length, nowMs);
  // With a full table the request goes unanswered, and the peer asks again until its own connect
  // timeout.
  if (!HasFreeSlot()) return;
  bool first = false;
  // One 4-byte request does not cover the 8-byte challenge; the second copy brings the received
  // bytes to 8.
  if (!guard_.MayChallenge(from, kChallengeBytes, first)) return;
  if (first) {
    NetLogF(log_, "Set send challenge state. IP: %s, Port: %d.", FormatIp(from.ip).c_str(),
            from.port);
  }
  // No slot remembers the challenge. HandleChallengeReply has the guard check the returned token
  // against the address and the time.
  SendWord(from, kChallenge, guard_.Token(from, nowMs));
  NetLogF(log_, "Sent challenge.");
}

bool ZGConnectionManager::HandleChallengeReply(const ZGNetAddress& from, int length,
                                               PacketProcessorCallback* callback, uint32_t now) {
  // A known address has its connection already; only strangers are answering a challenge.
  if (!acceptRequests_ || FindSlot(from) >= 0 || IsBanned(from.ip)) return true;
  const uint64_t nowMs = NowMilliseconds64();
  guard_.Received(from, length, nowMs);
  const uint32_t token = parsed_.token ^ handshakeMask_;
  if (!guard_.IsValidToken(from, token, nowMs)) {
    NetLogF(log_, "Unsuccessful challenge reply!");
    // One farewell at most, and only when the address has sent enough to cover it. It
    // carries the token the peer answered with, so a peer whose challenge ran out hears it.
    if (guard_.MaySend(from, kDisconnectBytes))
      SendDisconnect(from, token, kWireReasonBadChallenge, 1);
    return true;
  }
  int slot = -1;
  for (int i = 0; i < GetSlotCount() && slot < 0; ++i) {
    if (slots_[i].state == ZGConnection::kFree) slot = i;
  }
  // A full table: the peer goes on answering, and gets in once a slot is free.
  if (slot < 0) return true;
  guard_.Confirmed(from);
  ZGConnection& c = slots_[slot];
  c.Reset();
  c.state = ZGConnection::kConnected;
  c.peer = from;
  // The token stays with the connection: DisconnectSlot sends it in farewells, and an incoming
  // farewell must match it.
  c.token = token;
  c.hasReceived = true;
  c.lastReceiveTime = now;
  c.inbound = true;
  const uint64_t generation = generation_;
  // Called once the slot is complete, because the handler may queue messages or disconnect right
  // away. The slot is not touched after it.
  if (callback) callback->OnConnected(slot);
  NetLogF(log_, "Successful challenge reply, we're connected!");
  return generation == generation_;
}

void ZGConnectionManager::ProcessDataBody(ZGConnection& c, uint32_t now) {
  c.receiveRing.Record(parsed_.bodyLength, now);

  // Acknowledged messages leave the outgoing queues. Ids there ascend from the front.
  auto removeAcked = [&](std::deque<ZGNetMessage>& queue, int offset, int count) {
    if (queue.empty() || count == 0) return;
    // Ids are compared by their distance from the front, which survives a wrap: with 0xFFFFFFFE,
    // 0xFFFFFFFF, 0 queued, an acknowledgement of 0 has distance 2. One for a message already
    // removed, say 7 when the front is 10, becomes a huge distance and finds nothing.
    const uint32_t base = queue.front().id;
    bool any = false;
    for (int i = 0; i < count; ++i) {
      const uint32_t id = ReadU32(receiveBuffer_ + offset + 4 * i);
      auto at = std::lower_bound(
          queue.begin(), queue.end(), id - base,
          [&](const ZGNetMessage& m, uint32_t distance) { return m.id - base < distance; });
      if (at != queue.end() && at->id == id && !at->ack) {
        at->ack = true;  // marks it for removal below
        any = true;
      }
    }
    if (any) {
      queue.erase(
          std::remove_if(queue.begin(), queue.end(), [](const ZGNetMessage& m) { return m.ack; }),
          queue.end());
    }
  };
  removeAcked(c.outReliable, parsed_.reliableAckOffset, parsed_.reliableAckCount);
  removeAcked(c.outOrdered, parsed_.orderedAckOffset, parsed_.orderedAckCount);

  // A repeated datagram still refreshes acknowledgements and reliable and ordered messages
  // (their ids make that harmless); its unreliable messages were handed over the first time.
  const bool repeated = c.recentData.SeenBefore(receiveBuffer_, kKindBytes + parsed_.bodyLength);
  for (const ZGWireMessage& wire : parsed_.messages) {
    const uint8_t* payload = receiveBuffer_ + wire.offset;
    if (wire.channel == kWireOrdered) {
      // What lies beyond the window is left unacknowledged; the peer sends it again later.
      if (c.inOrdered.Receive(wire.id, payload, wire.length) == ZGOrderedInbox::Arrival::kBehind)
        c.deliveredOrdered += static_cast<uint32_t>(wire.length);
      continue;
    }
    if (wire.channel == kWireUnreliable && repeated) continue;
    // An id the filter cannot hold yet is left unacknowledged; the peer sends it again.
    if (wire.channel == kWireReliable &&
        c.deliveredReliableIds.Locate(wire.id) == ZGDeliveredIdFilter::Position::kTooFarAhead) {
      continue;
    }
    // A reliable message that was delivered before is queued again all the same. The peer repeats
    // it when our acknowledgement was lost, and BuildAndSend acknowledges what it finds in
    // inReliable; DeliverSlot then discards the repeat.
    ZGNetMessage message;
    message.id = wire.channel == kWireReliable ? wire.id : 0;
    message.data.assign(payload, payload + wire.length);
    (wire.channel == kWireReliable ? c.inReliable : c.inUnreliable).push_back(std::move(message));
  }
}

// Moves one slot on by a step: repeats the handshake datagram that is due, checks for silence,
// then sends if connected. Returns false when a handler replaced the table, and true when the slot
// alone was reset.
bool ZGConnectionManager::AdvanceSlot(int slot, uint32_t now) {
  const uint64_t generation = generation_;
  ZGConnection& c = slots_[slot];
  const bool due = !c.hasSent || Elapsed(now, c.lastSendTime, resendInterval_);
  switch (c.state) {
    case ZGConnection::kRequesting:
      if (!due) break;
      c.hasSent = true;
      c.lastSendTime = now;
      // Nothing has been received yet, so the first request marks the start of the attempt. The
      // silence check below uses the same time, which means dropTimeout_ can end an attempt too,
      // with a different reason.
      if (!c.hasReceived) {
        c.hasReceived = true;  // the attempt starts now
        c.lastReceiveTime = now;
      }
      if (Elapsed(now, c.lastReceiveTime, connectTimeout_)) {
        // Reset before the callback, unlike in DisconnectSlot, so the handler may call Connect and
        // be given this very slot. For that reason c is not used again before the return.
        c.Reset();
        if (callback_)
          callback_->OnDisconnected(slot, PacketProcessorCallback::kReasonRequestTimedOut);
        NetLogF(log_, "Connection request timed out.");
        return generation == generation_;
      }
      // The request is the kind word alone. It goes twice: a server answers an address it
      // does not know yet with no more bytes than it received, and a challenge is 8 bytes.
      for (int i = 0; i < kRequestCopies; ++i) SendKind(c.peer, kConnectRequest);
      NetLogF(log_, "Sent connection request to %s, port %d.", FormatIp(c.peer.ip).c_str(),
              c.peer.port);
      break;
    case ZGConnection::kReplying:
      if (!due) break;
      c.hasSent = true;
      c.lastSendTime = now;
      // Repeated at each resend interval until a data datagram arrives; if none does, the silence
      // since the challenge ends the attempt.
      SendWord(c.peer, kChallengeReply, c.token);
      NetLogF(log_, "Sent reply to challenge.");
      break;
    default:
      break;
  }

  if (c.hasReceived) {
    const uint32_t silence = now - c.lastReceiveTime;
    if (silence > dropTimeout_) {
      DisconnectSlot(slot, kWireReasonTimedOut);
      return generation == generation_;
    }
    if (silence <= warningThreshold_) {
      // Hearing from the peer again rearms the warning, so the next silence is reported as soon as
      // it passes the threshold and then at most about once a second.
      c.hasWarned = false;
    } else if (!c.hasWarned || Elapsed(now, c.lastWarningTime, 1000)) {
      c.hasWarned = true;
      c.lastWarningTime = now;
      const uint64_t epoch = c.epoch;
      if (callback_) callback_->ConnectionTimeoutWarning(slot);
      if (generation != generation_) return false;
      // The handler closed or reused this slot. The table is intact, so the pass goes on with the
      // next slot.
      if (slots_[slot].epoch != epoch) return true;
    }
  }
  if (slots_[slot].state == ZGConnection::kConnected) BuildAndSend(slots_[slot], now);
  return true;
}

void ZGConnectionManager::BuildAndSend(ZGConnection& c, uint32_t now) {
  // The rate allowance over the span of the send ring, less what was sent in it. At 7500 bytes per
  // second, an oldest entry 400 ms back allows 3000 bytes; with 2600 sent, 400 are left. It can be
  // negative, and then nothing is written.
  const int64_t budget =
      static_cast<int64_t>(now - c.sendRing.OldestTime()) * c.rate / 1000 - c.sendRing.TotalBytes();
  ZGDataBodyWriter writer(sendBuffer_);
  // Tested before an entry is written, not after, so the last one may go past the budget. With 400
  // left and 390 filled, a 300-byte message is still added and sent in full.
  auto underBudget = [&] { return writer.Fill() <= budget; };

  int written = 0;
  for (ZGNetMessage& m : c.inReliable) {
    if (m.ack) continue;
    if (written >= kMaxListEntries || writer.Fill() + kIdBytes > kMaxBody || !underBudget()) break;
    if (!writer.AddReliableAck(m.id)) break;
    // Marks the acknowledgement as written while the message waits for DeliverSlot. If this
    // datagram is lost, the peer's repeat arrives as a new entry and is acknowledged afresh.
    m.ack = true;
    ++written;
  }
  for (written = 0; c.inOrdered.HasAck(); ++written) {
    if (written >= kMaxListEntries || writer.Fill() + kIdBytes > kMaxBody || !underBudget()) break;
    if (!writer.AddOrderedAck(c.inOrdered.FrontAck())) break;
    // Taken off after it was written, so an acknowledgement that found no room waits for the next
    // datagram.
    c.inOrdered.PopAck();
  }

  auto eligible = [&](const ZGNetMessage& m) {
    return !m.everSent || Elapsed(now, m.lastSendTime, resendInterval_);
  };
  auto roomLeft = [&] {
    return writer.Fill() < kMaxBody && writer.MessageCount() < kMaxListEntries;
  };
  // Ordered messages go oldest first, so the one the peer waits for is never held back by
  // newer ones, and only within the window the peer holds. Sent messages stay queued until
  // they are acknowledged.
  if (!c.outOrdered.empty()) {
    const uint32_t oldest = c.outOrdered.front().id;
    for (ZGNetMessage& m : c.outOrdered) {
      // With 100 as the oldest unacknowledged id, message 100 + kWindow waits until 100 has been
      // acknowledged. The unsigned difference also holds across a wrap of the ids.
      if (!roomLeft() || m.id - oldest >= ZGOrderedInbox::kWindow) break;
      // A message that is too long for the remaining room is passed over, not waited for, so a
      // shorter one behind it can fill the datagram; the peer's inbox puts them back in order.
      if (!eligible(m) || m.Length() <= 0 || !writer.Fits(kWireOrdered, m.Length())) continue;
      if (!underBudget()) break;
      writer.AddMessage(kWireOrdered, m.id, m.data.data(), m.Length());
      m.everSent = true;
      m.lastSendTime = now;
    }
  }
  // Reliable messages newest first, as the queue is walked from its end.
  for (auto it = c.outReliable.rbegin(); it != c.outReliable.rend() && roomLeft(); ++it) {
    if (!eligible(*it) || it->Length() <= 0 || !writer.Fits(kWireReliable, it->Length())) continue;
    if (!underBudget()) break;
    writer.AddMessage(kWireReliable, it->id, it->data.data(), it->Length());
    it->everSent = true;
    it->lastSendTime = now;
  }
  // Unreliable messages get one chance: whatever does not fit now is dropped.
  for (const ZGNetMessage& m : c.outUnreliable) {
    if (!roomLeft() || m.Length() <= 0 || !writer.Fits(kWireUnreliable, m.Length())) continue;
    if (!underBudget()) break;
    writer.AddMessage(kWireUnreliable, 0, m.data.data(), m.Length());
  }
  // Also drops what the budget kept out, so unreliable messages do not pile up behind a slow
  // connection.
  c.outUnreliable.clear();

  const bool anything = !writer.Empty();
  // A pass with nothing to send is recorded as 0 bytes. This moves the ring on, so its span covers
  // the latest passes and a long idle time does not save up a large budget.
  c.sendRing.Record(anything ? writer.Fill() : 0, now);
  if (!anything) return;
  if (writer.Fill() > budget) {
    NetLogF(log_, "Cropping Data (%d)", static_cast<int>(writer.Fill() - budget));
  }
  const int length = writer.Finish();
  SendRaw(c.peer, sendBuffer_, length);
  c.hasSent = true;
  c.lastSendTime = now;
}

// Hands over unreliable, then reliable, then ordered messages, whatever order they arrived in
// across channels. Returns false when a handler replaced the table; a reset of the slot alone ends
// delivery but returns true.
bool ZGConnectionManager::DeliverSlot(int slot, PacketProcessorCallback* callback) {
  if (slots_[slot].state != ZGConnection::kConnected) return true;
  const uint64_t generation = generation_;
  const uint64_t epoch = slots_[slot].epoch;
  // A handler may disconnect the slot or reopen the manager: each message is taken off its
  // queue before the call, and nothing of the slot is touched after a reset.
  auto hand = [&](const ZGNetMessage& m) {
    if (callback) callback->ProcessPacket(slot, m.data.data(), m.Length());
    return generation == generation_ && slots_[slot].epoch == epoch;
  };

  while (!slots_[slot].inUnreliable.empty()) {
    ZGConnection& c = slots_[slot];
    ZGNetMessage m = std::move(c.inUnreliable.front());
    c.inUnreliable.pop_front();
    c.deliveredUnreliable += static_cast<uint32_t>(m.Length());
    if (!hand(m)) return generation == generation_;
  }
  while (!slots_[slot].inReliable.empty()) {
    ZGConnection& c = slots_[slot];
    ZGNetMessage m = std::move(c.inReliable.front());
    c.inReliable.pop_front();
    // Counted before the check for repeats, so a message received twice adds its bytes twice but
    // reaches the handler once.
    c.deliveredReliable += static_cast<uint32_t>(m.Length());
    if (c.deliveredReliableIds.Seen(m.id)) continue;
    // Marked before the handler runs, because the slot may belong to another connection
    // afterwards.
    c.deliveredReliableIds.Mark(m.id);
    if (!hand(m)) return generation == generation_;
  }
  for (;;) {
    ZGConnection& c = slots_[slot];
    ZGNetMessage m;
    // Stops when the inbox has no next message to give; later ones that are already there wait for
    // the missing one.
    if (!c.inOrdered.TakeNext(m.data)) break;
    c.deliveredOrdered += static_cast<uint32_t>(m.Length());
    if (!hand(m)) return generation == generation_;
  }
  return true;
}

int ZGConnectionManager::GetState(int slot) const {
  // An invalid slot number reads as a free slot, so callers need no check of their own.
  return ValidSlot(slot) ? slots_[slot].state : ZGConnection::kFree;
}

ZGNetAddress ZGConnectionManager::GetPeerAddress(int slot) const {
  return ValidSlot(slot) ? slots_[slot].peer : ZGNetAddress{};
}

uint32_t ZGConnectionManager::GetPeerAddressValue(int slot) const {
  return IpToNetworkOrder(GetPeerAddress(slot).ip);
}

std::string ZGConnectionManager::GetPeerAddressText(int slot) const {
  return FormatIp(GetPeerAddress(slot).ip);
}

uint16_t ZGConnectionManager::GetPeerPort(int slot) const {
  return GetPeerAddress(slot).port;
}

uint32_t ZGConnectionManager::GetRate(int slot) const {
  return ValidSlot(slot) ? slots_[slot].rate : 0;
}

uint32_t ZGConnectionManager::GetBytesDelivered(int slot, int channel) const {
  if (!ValidSlot(slot)) return 0;
  const ZGConnection& c = slots_[slot];
  switch (channel) {
    case kUnreliable:
      return c.deliveredUnreliable;
    case kReliable:
      return c.deliveredReliable;
    case kOrdered:
      return c.deliveredOrdered;
    default:
      return 0;
  }
}

namespace {
int QueuedBytes(std::initializer_list<const std::deque<ZGNetMessage>*> queues, int* count) {
  int bytes = 0;
  int messages = 0;
  for (const auto* queue : queues) {
    for (const ZGNetMessage& m : *queue) bytes += m.Length();
    messages += static_cast<int>(queue->size());
  }
  if (count) *count = messages;
  return bytes;
}
}  // namespace

int ZGConnectionManager::GetOutgoingBytes(int slot, int* messageCount) const {
  if (!ValidSlot(slot)) {
    if (messageCount) *messageCount = 0;
    return 0;
  }
  const ZGConnection& c = slots_[slot];
  // Reliable and ordered messages count until they are acknowledged, so this includes bytes that
  // were already sent.
  return QueuedBytes({&c.outUnreliable, &c.outReliable, &c.outOrdered}, messageCount);
}

int ZGConnectionManager::GetIncomingBytes(int slot, int* messageCount) const {
  if (!ValidSlot(slot)) {
    if (messageCount) *messageCount = 0;
    return 0;
  }
  const ZGConnection& c = slots_[slot];
  const int bytes = QueuedBytes({&c.inUnreliable, &c.inReliable}, messageCount);
  // QueuedBytes has just set the count, so the ordered messages still held in the inbox are added
  // on top.
  if (messageCount) *messageCount += c.inOrdered.WaitingCount();
  return bytes + static_cast<int>(c.inOrdered.WaitingBytes());
}

uint32_t ZGConnectionManager::GetReceiveRate(int slot) const {
  return ValidSlot(slot) ? slots_[slot].receiveRing.Rate(Now()) : 0;
}

uint32_t ZGConnectionManager::GetSendRate(int slot) const {
  return ValidSlot(slot) ? slots_[slot].sendRing.Rate(Now()) : 0;
}

uint32_t ZGConnectionManager::GetTotalReceiveRate() const {
  uint32_t total = 0;
  for (int i = 0; i < GetSlotCount(); ++i) total += GetReceiveRate(i);
  return total;
}

uint32_t ZGConnectionManager::GetTotalSendRate() const {
  uint32_t total = 0;
  for (int i = 0; i < GetSlotCount(); ++i) total += GetSendRate(i);
  return total;
}

void ZGConnectionManager::ResetStatistics() {
  // Clears the totals over all traffic; the per-slot delivery counters have their own reset in
  // ResetChannelStatistics.
  totalBytesIn_ = 0;
  totalBytesOut_ = 0;
}

void ZGConnectionManager::ResetChannelStatistics(int slot) {
  for (int i = 0; i < GetSlotCount(); ++i) {
    if (slot != kAllSlots && slot != i) continue;
    slots_[i].deliveredUnreliable = slots_[i].deliveredReliable = slots_[i].deliveredOrdered = 0;
  }
}

void ZGConnectionManager::SetRate(int slot, uint32_t bytesPerSecond) {
  // The minimum is applied last, so it wins if maximumRate_ is set below it.
  const uint32_t rate = std::max(kMinimumRate, std::min(bytesPerSecond, maximumRate_));
  for (int i = 0; i < GetSlotCount(); ++i) {
    if (slot == kAllSlots || slot == i) slots_[i].rate = rate;
  }
}

void ZGConnectionManager::BanAddress(int slot, int minutes) {
  if (!ValidSlot(slot)) return;
  const uint64_t nowSeconds = NowSeconds();
  // Widened before the multiplication so that a large number of minutes cannot overflow. Five
  // minutes give 300 seconds; zero or less gives an expiry of now, which IsBanned already treats
  // as over.
  const uint64_t span = minutes > 0 ? static_cast<uint64_t>(minutes) * 60 : 0;
  // Bans the address without its port and does not close the slot: the handshake consults the
  // list, while an existing connection carries on.
  bans_.push_front(Ban{slots_[slot].peer.ip, nowSeconds + span});
}

bool ZGConnectionManager::IsBanned(uint32_t ip) {
  const uint64_t nowSeconds = NowSeconds();
  // Expired bans are removed here, when the list is consulted. If an address was banned several
  // times, it stays banned until the latest expiry.
  bans_.remove_if([&](const Ban& ban) { return ban.expirySeconds <= nowSeconds; });
  return std::any_of(bans_.begin(), bans_.end(), [&](const Ban& ban) { return ban.ip == ip; });
}

int ZGConnectionManager::Ping(uint32_t ip) const {
  return IcmpPing(ip, log_);
}

std::shared_ptr<ZGPingCell> ZGConnectionManager::StartPing(uint32_t ip) const {
  return StartIcmpPing(ip, log_);
}
