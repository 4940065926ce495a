#pragma once
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>

#include "net/ZGNetLog.h"

class ZGClock;

// The echo endpoint a ping talks through: a real ICMP socket in the game, a script in tests.
class ZGEchoSocket {
 public:
  virtual ~ZGEchoSocket() = default;
  virtual bool Send(uint32_t ip, const uint8_t* data, int length) = 0;
  // 1 readable, 0 timed out, -1 error.
  virtual int Wait(int timeoutMs) = 0;
  // Bytes received (the IP header included when HasIpHeader), or -1.
  virtual int Receive(uint8_t* buffer, int capacity, uint32_t& fromIp) = 0;
  virtual bool Close() = 0;
  virtual bool HasIpHeader() const = 0;
  // True when the system assigns the echo identifier itself and filters replies by it.
  virtual bool SystemOwnsIdentifier() const = 0;
};

namespace zgping {

inline constexpr int kRequestBytes = 48;
inline constexpr int kReceiveBytes = 324;
inline constexpr int kRequests = 4;
inline constexpr int kWaitMs = 5000;

// The Internet checksum (RFC 1071).
uint16_t Checksum(const uint8_t* data, int length);
// A 48-byte echo request: type 8, code 0, checksum, identifier, sequence, the tick in bytes
// 12-15 and the values 32..63 in bytes 16-47.
void BuildEchoRequest(uint8_t* out, uint16_t identifier, uint16_t sequence, uint32_t tick);

struct Expected {
  uint32_t target = 0;
  uint16_t identifier = 0;
  bool checkIdentifier = true;
  uint16_t sequence = 0;
  uint32_t tick = 0;
};
// True when `data` is the answer to the request described by `expected`: from the target, an
// echo reply long enough to carry our tick, with our identifier, sequence and tick.
bool IsOurEchoReply(const uint8_t* data, int length, bool hasIpHeader, uint32_t fromIp,
                    const Expected& expected);

// Up to four echo requests, each waiting up to `waitMs`; the mean round trip in ms, or -1.
int RunPing(ZGEchoSocket& socket, uint32_t target, const ZGClock& clock, const ZGNetLogSink& log,
            int waitMs = kWaitMs);

}  // namespace zgping

// A ping over a real ICMP socket; -1 when no socket could be opened or nothing answered.
int IcmpPing(uint32_t target, const ZGNetLogSink& log);

// The result of a ping running on a worker thread. The worker and the caller share it, so
// the worker never writes into a record that may be gone.
class ZGPingCell {
 public:
  static constexpr int kPending = INT_MIN;
  bool Done() const { return value_.load(std::memory_order_acquire) != kPending; }
  // The round trip in ms, -1 for no answer, kPending while running.
  int Result() const { return value_.load(std::memory_order_acquire); }
  void Store(int value) { value_.store(value, std::memory_order_release); }

 private:
  std::atomic<int> value_{kPending};
};

// Starts IcmpPing on a worker thread of its own.
std::shared_ptr<ZGPingCell> StartIcmpPing(uint32_t target, ZGNetLogSink log);
