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
