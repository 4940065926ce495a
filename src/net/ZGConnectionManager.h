#pragma once
#include <cstdint>
#include <forward_list>
#include <memory>
#include <string>
#include <vector>

#include "net/PacketProcessorCallback.h"
#include "net/ZGConnection.h"
#include "net/ZGDatagram.h"
#include "net/ZGDatagramTransport.h"
#include "net/ZGHandshakeGuard.h"
#include "net/ZGIcmpPing.h"
#include "net/ZGNetLog.h"

class ZGClock;

// All network play goes through one connection manager: one non-blocking UDP endpoint and a
// fixed table of connection slots, each with a four-step handshake, keep-alive timers and
// three channels (unreliable; reliable: acknowledged, delivered once; ordered: acknowledged,
// delivered once, in sending order). Everything runs on the pumping thread except pings.
class ZGConnectionManager {
 public:
  static constexpr int kNoConnection = 0x3FFFFFFF;
  static constexpr int kAllSlots = -1;

  enum Channel { kUnreliable = 0, kReliable = 1, kOrdered = 2 };

  static constexpr uint32_t kDefaultResendInterval = 1000;
  static constexpr uint32_t kDefaultDropTimeout = 60000;
  static constexpr uint32_t kDefaultWarningThreshold = 20000;
  static constexpr uint32_t kDefaultConnectTimeout = 15000;
  static constexpr uint32_t kDefaultMaximumRate = 10000;
  static constexpr uint32_t kMinimumRate = 500;
  // Copies of DISCONNECT sent to a connected peer.
  static constexpr int kDisconnectCopies = 16;
  // Copies of CONNECT_REQUEST a client sends each attempt: together as large as a challenge.
  static constexpr int kRequestCopies = 2;
  // Wire reasons of DISCONNECT datagrams.
  static constexpr uint32_t kWireReasonExplicit = 2;
  static constexpr uint32_t kWireReasonTimedOut = 3;
  static constexpr uint32_t kWireReasonBadChallenge = 5;

  // `transport` defaults to a real UDP socket, `clock` (not owned) to the process-wide clock.
  explicit ZGConnectionManager(std::unique_ptr<ZGDatagramTransport> transport = nullptr,
                               const ZGClock* clock = nullptr);
  ~ZGConnectionManager();
  ZGConnectionManager(const ZGConnectionManager&) = delete;
  ZGConnectionManager& operator=(const ZGConnectionManager&) = delete;

  bool StartNetworking();
  void StopNetworking();
  bool IsNetworkingStarted() const { return networkingStarted_; }

  void SetTimeouts(uint32_t dropTimeout, uint32_t resendInterval, uint32_t connectTimeout,
                   uint32_t warningThreshold);
  uint32_t GetResendInterval() const { return resendInterval_; }
  uint32_t GetDropTimeout() const { return dropTimeout_; }
  uint32_t GetWarningThreshold() const { return warningThreshold_; }
  uint32_t GetConnectTimeout() const { return connectTimeout_; }
  void SetHandshakeMask(uint32_t mask) { handshakeMask_ = mask; }
  void SetCallback(ZG2::PacketProcessorCallback* callback) { callback_ = callback; }
  void SetAcceptRequests(bool accept) { acceptRequests_ = accept; }
  bool GetAcceptRequests() const { return acceptRequests_; }
  void SetMaximumRate(uint32_t rate) { maximumRate_ = rate; }
  void SetLogSink(ZGNetLogSink sink) { log_ = std::move(sink); }
  // Makes the secret of handshake challenges from `seed` (drawn from the kernel otherwise).
  void SeedTokens(uint32_t seed) { guard_.Seed(seed); }
  // What the accepting side remembers about addresses that have not answered a challenge.
  const ZGHandshakeGuard& HandshakeGuard() const { return guard_; }

  // Binds a fresh endpoint to `port` (1..65535), moving one port up after each failed bind,
  // at most `bindRetries` times, and makes `slotCount` free slots. Drops every old slot
  // without telling the peers.
  bool Open(int port, int slotCount, int bindRetries);
  bool IsOpen() const { return slotsAllocated_ && transport_->IsOpen(); }
  uint16_t GetBoundPort() const { return boundPort_; }
  int GetSlotCount() const { return static_cast<int>(slots_.size()); }

  // Starts connecting to "host" or "host:port". Returns the slot, or kNoConnection when the
  // host cannot be resolved (the callback then hears kReasonUnresolved) or no slot is free.
  int Connect(const std::string& host, int defaultPort);
  // Tells the peer (16 DISCONNECT datagrams), reports kReasonDropped and frees the slot.
  void Disconnect(int slot, uint32_t wireReason = kWireReasonExplicit);

  // Copies a message onto the queue of `slot` (or every connected slot for kAllSlots).
  // Refused: no table, a slot out of range or not connected, an unknown channel, no bytes,
  // or more bytes than one datagram can ever carry on that channel.
  bool QueueMessage(int slot, int channel, const void* bytes, int length, int priority = 0);
  static int MaxPayload(int channel);
  // Builds and sends one DATA datagram for a connected slot right now.
  bool Flush(int slot);
  // A connectionless datagram; the payload is cut to 986 bytes.
  bool SendOutOfBand(const ZGNetAddress& to, const void* bytes, int length);

  // The once-a-frame step: receive, advance handshakes and timers, send, deliver. Messages,
  // connections and out-of-band payloads go to `callback` (the manager's own when null);
  // time-out warnings go to the manager's callback.
  void Pump(ZG2::PacketProcessorCallback* callback = nullptr);

  // Per-slot queries; a slot out of range answers 0 or nothing.
  int GetState(int slot) const;
  ZGNetAddress GetPeerAddress(int slot) const;
  // The peer's address as it lies in a socket address (network byte order).
  uint32_t GetPeerAddressValue(int slot) const;
  std::string GetPeerAddressText(int slot) const;  // "a.b.c.d"
  uint16_t GetPeerPort(int slot) const;
  uint32_t GetRate(int slot) const;
  uint32_t GetBytesDelivered(int slot, int channel) const;
  int GetOutgoingBytes(int slot, int* messageCount = nullptr) const;
  int GetIncomingBytes(int slot, int* messageCount = nullptr) const;
  uint32_t GetReceiveRate(int slot) const;
  uint32_t GetSendRate(int slot) const;

  uint32_t GetTotalBytesIn() const { return totalBytesIn_; }
  uint32_t GetTotalBytesOut() const { return totalBytesOut_; }
  uint32_t GetTotalReceiveRate() const;
  uint32_t GetTotalSendRate() const;
  void ResetStatistics();
  void ResetChannelStatistics(int slot);

  // Clamped to 500 .. the maximum rate.
  void SetRate(int slot, uint32_t bytesPerSecond);

  void BanAddress(int slot, int minutes);
  bool IsBanned(uint32_t ip);

  // ICMP echo round trip in ms, or -1. Blocks for up to 20 seconds.
  int Ping(uint32_t ip) const;
  // The same on a worker thread; poll the cell.
  std::shared_ptr<ZGPingCell> StartPing(uint32_t ip) const;

 private:
  struct Ban {
    uint32_t ip;
    uint64_t expirySeconds;
  };

  uint32_t Now() const;
  // Ban expiry runs on whole seconds of the same clock, which does not wrap.
  uint64_t NowSeconds() const;
  // The same clock in whole milliseconds, unwrapped.
  uint64_t NowMilliseconds64() const;
  bool ValidSlot(int slot) const { return slot >= 0 && slot < GetSlotCount(); }
  int FindSlot(const ZGNetAddress& peer) const;
  void CloseEndpoint();
  void FreeSlots();

  bool SendRaw(const ZGNetAddress& to, const uint8_t* data, int length);
  bool SendKind(const ZGNetAddress& to, uint32_t kind);
  bool SendWord(const ZGNetAddress& to, uint32_t kind, uint32_t token);
  void SendDisconnect(const ZGNetAddress& to, uint32_t token, uint32_t wireReason, int copies);
  static constexpr int kChallengeBytes = 8;
  static constexpr int kDisconnectBytes = 12;

  // Each returns false when a callback reopened or stopped the manager.
  bool ReceiveAll(ZG2::PacketProcessorCallback* callback, uint32_t now);
  bool HandleDatagram(const ZGNetAddress& from, int length, ZG2::PacketProcessorCallback* callback,
                      uint32_t now);
  bool HasFreeSlot() const;
  void HandleConnectRequest(const ZGNetAddress& from, int length);
  bool HandleChallengeReply(const ZGNetAddress& from, int length,
                            ZG2::PacketProcessorCallback* callback, uint32_t now);
  bool AdvanceSlot(int slot, uint32_t now);
  bool DeliverSlot(int slot, ZG2::PacketProcessorCallback* callback);
  void ProcessDataBody(ZGConnection& c, uint32_t now);
  void BuildAndSend(ZGConnection& c, uint32_t now);

  void DisconnectSlot(int slot, uint32_t wireReason);

  std::unique_ptr<ZGDatagramTransport> transport_;
  const ZGClock* clock_;
  ZGNetLogSink log_;

  uint16_t boundPort_ = 0;
  bool networkingStarted_ = false;
  bool slotsAllocated_ = false;
  bool acceptRequests_ = false;
  uint32_t resendInterval_ = kDefaultResendInterval;
  uint32_t dropTimeout_ = kDefaultDropTimeout;
  uint32_t warningThreshold_ = kDefaultWarningThreshold;
  uint32_t connectTimeout_ = kDefaultConnectTimeout;
  std::vector<ZGConnection> slots_;
  std::vector<bool> disconnecting_;
  std::forward_list<Ban> bans_;
  uint32_t handshakeMask_ = 0;
  uint32_t totalBytesOut_ = 0;
  uint32_t totalBytesIn_ = 0;
  uint32_t maximumRate_ = kDefaultMaximumRate;
  ZG2::PacketProcessorCallback* callback_ = nullptr;

  // Raised whenever the slot table is replaced or freed, so loops that called out can stop.
  uint64_t generation_ = 0;
  bool pumping_ = false;
  ZGHandshakeGuard guard_;
  uint8_t receiveBuffer_[zgwire::kMaxDatagram] = {};
  uint8_t sendBuffer_[zgwire::kMaxDatagram] = {};
  ZGParsedDatagram parsed_;
};
