#pragma once
#include <array>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "net/ZGNetAddress.h"

// The accepting side of the handshake, kept free of slots until a peer proves it receives
// what is sent to its address. The challenge token is derived from the peer's address, a
// secret and the time, so a CHALLENGE_REPLY is checked without anything remembered about the
// request. What is remembered about addresses that have not answered yet is small and
// bounded: how many bytes each sent and was sent (nothing is sent to them beyond what they
// sent), and how many of one host's ports wait half-open.
class ZGHandshakeGuard {
 public:
  // A token is valid in the period it was made in and the next one.
  static constexpr uint64_t kChallengePeriodMs = 15000;
  // Ports of one host that may wait half-open (challenged, not yet answered) at a time.
  static constexpr int kMaxHalfOpenPerHost = 4;
  // Unconfirmed addresses remembered; past this the longest silent one is forgotten.
  static constexpr size_t kMaxUnconfirmed = 1024;
  // An unconfirmed address silent this long is forgotten.
  static constexpr uint64_t kForgetAfterMs = kChallengePeriodMs;

  // A secret drawn from the kernel.
  ZGHandshakeGuard();
  // A secret made from `seed`, for runs that must repeat exactly.
  void Seed(uint32_t seed);

  uint32_t Token(const ZGNetAddress& peer, uint64_t nowMs) const;
  bool IsValidToken(const ZGNetAddress& peer, uint32_t token, uint64_t nowMs) const;

  // Counts the bytes of a handshake datagram from an address with no connection.
  void Received(const ZGNetAddress& peer, int bytes, uint64_t nowMs);
  // Whether `bytes` more may go to the unconfirmed `peer`: what it has sent covers them.
  // Records them when it answers true.
  bool MaySend(const ZGNetAddress& peer, int bytes);
  // The same for a challenge, which also makes the address half-open; refused while its
  // host already has kMaxHalfOpenPerHost other ports half-open. `first` tells whether the
  // address was not half-open before.
  bool MayChallenge(const ZGNetAddress& peer, int bytes, bool& first);
  // The peer answered its challenge: it is no longer unconfirmed.
  void Confirmed(const ZGNetAddress& peer);
  // Forgets the addresses silent for longer than kForgetAfterMs.
  void ForgetSilent(uint64_t nowMs);
  void Clear();

  int HalfOpen(uint32_t ip) const;
  size_t Remembered() const { return index_.size(); }

 private:
  struct Entry {
    ZGNetAddress peer;
    uint64_t received = 0;
    uint64_t sent = 0;
    bool halfOpen = false;
    uint64_t lastSeenMs = 0;
  };
  using List = std::list<Entry>;

  static uint64_t Key(const ZGNetAddress& peer) { return (uint64_t{peer.ip} << 16) | peer.port; }
  uint32_t TokenFor(const ZGNetAddress& peer, uint64_t period) const;
  Entry* Find(const ZGNetAddress& peer);
  void Forget(List::iterator at);

  std::array<uint8_t, 16> secret_{};
  List entries_;  // the most recently heard first
  std::unordered_map<uint64_t, List::iterator> index_;
  std::unordered_map<uint32_t, int> halfOpenPerHost_;
};
