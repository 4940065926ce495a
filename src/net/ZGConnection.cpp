/*
 * Keeps a slot's bookkeeping: a traffic ring and a ring of datagram hashes, which both overwrite
 * their oldest entry when full, and a reset that clears everything except the rising epoch.
 */
#include "net/ZGConnection.h"

void ZGTrafficRing::Record(int bytes, uint32_t now) {
  entries_[next_] = Entry{bytes, now};
  next_ = (next_ + 1) % kEntries;
}

int64_t ZGTrafficRing::TotalBytes() const {
  int64_t total = 0;
  for (const Entry& e : entries_) total += e.bytes;
  return total;
}

uint32_t ZGTrafficRing::Rate(uint32_t now) const {
  const uint32_t elapsed = now - OldestTime();
  if (elapsed == 0) return 0;
  // The factor 1000 turns milliseconds into seconds: 1500 bytes over 500 ms give 3000.
  return static_cast<uint32_t>(TotalBytes() * 1000 / elapsed);
}

void ZGTrafficRing::Clear() {
  entries_.fill(Entry{});
  next_ = 0;
}

void ZGConnection::Reset() {
  const uint64_t nextEpoch = epoch + 1;
  *this = ZGConnection{};
  epoch = nextEpoch;
}

bool ZGRecentDatagrams::SeenBefore(const uint8_t* data, int length) {
  // 64-bit FNV-1a over the bytes and the length.
  uint64_t hash = 0xCBF29CE484222325ull;
  for (int i = 0; i < length; ++i) hash = (hash ^ data[i]) * 0x100000001B3ull;
  hash = (hash ^ static_cast<uint64_t>(length)) * 0x100000001B3ull;
  // Only filled entries are compared, so the zeros of an unused ring cannot match a hash.
  for (int i = 0; i < count_; ++i) {
    if (prints_[i] == hash) return true;
  }
  prints_[next_] = hash;
  next_ = (next_ + 1) % kEntries;
  if (count_ < kEntries) ++count_;
  return false;
}

void ZGRecentDatagrams::Clear() {
  prints_.fill(0);
  count_ = 0;
  next_ = 0;
}
