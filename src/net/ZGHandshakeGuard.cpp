/*
 * Makes and checks challenge tokens with a keyed hash, and keeps a byte budget for addresses that
 * have not answered their challenge. Received creates or refreshes an address's entry, MaySend and
 * MayChallenge draw on it, and Confirmed drops it. The list, its index and the per-host half-open
 * counts describe the same entries and must change together, which is why single entries are
 * removed through Forget. There is no locking here, so calls on one object must not overlap.
 */
#include "net/ZGHandshakeGuard.h"

#include <sodium.h>

#include <random>

ZGHandshakeGuard::ZGHandshakeGuard() {
  std::random_device device;
  for (size_t i = 0; i < secret_.size(); i += 4) {
    const uint32_t word = device();
    for (size_t b = 0; b < 4; ++b) secret_[i + b] = static_cast<uint8_t>(word >> (8 * b));
  }
}

void ZGHandshakeGuard::Seed(uint32_t seed) {
  std::mt19937 generator(seed);
  for (size_t i = 0; i < secret_.size(); i += 4) {
    const uint32_t word = generator();
    for (size_t b = 0; b < 4; ++b) secret_[i + b] = static_cast<uint8_t>(word >> (8 * b));
  }
}

uint32_t ZGHandshakeGuard::TokenFor(const ZGNetAddress& peer, uint64_t period) const {
  static_assert(crypto_shorthash_KEYBYTES == 16 && crypto_shorthash_BYTES == 8);
  uint8_t message[14];
  // Address, port and period are laid out byte by byte (4 + 2 + 8 = 14), so the hash input does
  // not depend on the machine's byte order.
  for (int b = 0; b < 4; ++b) message[b] = static_cast<uint8_t>(peer.ip >> (24 - 8 * b));
  message[4] = static_cast<uint8_t>(peer.port >> 8);
  message[5] = static_cast<uint8_t>(peer.port);
  for (int b = 0; b < 8; ++b) message[6 + b] = static_cast<uint8_t>(period >> (56 - 8 * b));
  uint8_t hash[crypto_shorthash_BYTES];
  crypto_shorthash(hash, message, sizeof message, secret_.data());
  return (uint32_t{hash[0]} << 24) | (uint32_t{hash[1]} << 16) | (uint32_t{hash[2]} << 8) | hash[3];
}

uint32_t ZGHandshakeGuard::Token(const ZGNetAddress& peer, uint64_t nowMs) const {
  return TokenFor(peer, nowMs / kChallengePeriodMs);
}

bool ZGHandshakeGuard::IsValidToken(const ZGNetAddress& peer, uint32_t token,
                                    uint64_t nowMs) const {
  const uint64_t period = nowMs / kChallengePeriodMs;
  // A token made at 14999 ms belongs to period 0 and passes until 29999 ms. The test for period 0
  // keeps the unsigned subtraction from wrapping.
  return token == TokenFor(peer, period) || (period > 0 && token == TokenFor(peer, period - 1));
}

ZGHandshakeGuard::Entry* ZGHandshakeGuard::Find(const ZGNetAddress& peer) {
  const auto found = index_.find(Key(peer));
  return found == index_.end() ? nullptr : &*found->second;
}

void ZGHandshakeGuard::Forget(List::iterator at) {
  if (at->halfOpen) {
    const auto host = halfOpenPerHost_.find(at->peer.ip);
    if (host != halfOpenPerHost_.end() && --host->second <= 0) halfOpenPerHost_.erase(host);
  }
  // The key is read from the entry itself, so the index goes first and the list node last.
  index_.erase(Key(at->peer));
  entries_.erase(at);
}

void ZGHandshakeGuard::ForgetSilent(uint64_t nowMs) {
  // The back of the list is the longest silent, so the walk can stop at the first entry still
  // fresh. The subtraction is unsigned: nowMs must not run behind the times already stored.
  while (!entries_.empty() && nowMs - entries_.back().lastSeenMs > kForgetAfterMs)
    Forget(std::prev(entries_.end()));
}

void ZGHandshakeGuard::Received(const ZGNetAddress& peer, int bytes, uint64_t nowMs) {
  ForgetSilent(nowMs);
  const auto found = index_.find(Key(peer));
  if (found != index_.end()) {
    // Splicing moves the node without invalidating its iterator, so the index needs no update.
    entries_.splice(entries_.begin(), entries_, found->second);
  } else {
    if (index_.size() >= kMaxUnconfirmed) Forget(std::prev(entries_.end()));
    entries_.push_front(Entry{peer});
    index_[Key(peer)] = entries_.begin();
  }
  Entry& entry = entries_.front();
  entry.received += static_cast<uint64_t>(bytes > 0 ? bytes : 0);
  entry.lastSeenMs = nowMs;
}

bool ZGHandshakeGuard::MaySend(const ZGNetAddress& peer, int bytes) {
  Entry* entry = Find(peer);
  // With 100 bytes received and 60 sent, 40 more pass and 41 are refused.
  if (!entry || bytes < 0 || entry->sent + static_cast<uint64_t>(bytes) > entry->received)
    return false;
  entry->sent += static_cast<uint64_t>(bytes);
  return true;
}

bool ZGHandshakeGuard::MayChallenge(const ZGNetAddress& peer, int bytes, bool& first) {
  Entry* entry = Find(peer);
  first = entry && !entry->halfOpen;
  if (!entry) return false;
  // Only a new half-open address counts against the host's limit; repeating a challenge does not.
  // The test precedes MaySend so that a refusal here spends none of the budget.
  if (first && HalfOpen(peer.ip) >= kMaxHalfOpenPerHost) return false;
  if (!MaySend(peer, bytes)) return false;
  if (first) {
    entry->halfOpen = true;
    ++halfOpenPerHost_[peer.ip];
  }
  return true;
}

void ZGHandshakeGuard::Confirmed(const ZGNetAddress& peer) {
  const auto found = index_.find(Key(peer));
  if (found != index_.end()) Forget(found->second);
}

void ZGHandshakeGuard::Clear() {
  entries_.clear();
  index_.clear();
  halfOpenPerHost_.clear();
}

int ZGHandshakeGuard::HalfOpen(uint32_t ip) const {
  const auto found = halfOpenPerHost_.find(ip);
  return found == halfOpenPerHost_.end() ? 0 : found->second;
}
