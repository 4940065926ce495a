#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "net/ZGDeliveredIdFilter.h"
#include "net/ZGNetAddress.h"
#include "net/ZGOrderedInbox.h"

// One application message on a connection.
struct ZGNetMessage {
  uint32_t id = 0;  // 0 on the unreliable channel
  bool everSent = false;
  uint32_t lastSendTime = 0;  // ms; meaningful once everSent
  bool ack = false;           // incoming: acknowledgement already written
  int priority = 0;
  std::vector<uint8_t> data;

  int Length() const { return static_cast<int>(data.size()); }
};

// Bytes and times of the last 32 datagrams in one direction; the basis of rates and budgets.
class ZGTrafficRing {
 public:
  static constexpr int kEntries = 32;

  void Record(int bytes, uint32_t now);
  int64_t TotalBytes() const;
  // Time of the oldest entry (the one the next record replaces).
  uint32_t OldestTime() const { return entries_[next_].time; }
  // Bytes per second over the span since the oldest entry; 0 when no time has passed.
  uint32_t Rate(uint32_t now) const;
  void Clear();

 private:
  struct Entry {
    int bytes = 0;
    uint32_t time = 0;
  };
  std::array<Entry, kEntries> entries_{};
  int next_ = 0;
};

// Fingerprints of the last DATA datagrams from a peer. Unreliable messages carry no id, so a
// datagram the network delivered twice would otherwise hand them over twice.
class ZGRecentDatagrams {
 public:
  static constexpr int kEntries = 32;
  // True when the same datagram was seen among the last kEntries; records it otherwise.
  bool SeenBefore(const uint8_t* data, int length);
  void Clear();

 private:
  std::array<uint64_t, kEntries> prints_{};
  int count_ = 0;
  int next_ = 0;
};

// A connection slot of the connection manager.
struct ZGConnection {
  // An accepting manager holds no slot in kChallenging: a peer gets its slot, connected, once
  // it has answered the challenge. The number stays as the state is known by it.
  enum State { kFree = 0, kRequesting = 1, kChallenging = 2, kReplying = 3, kConnected = 4 };
  static constexpr uint32_t kDefaultRate = 7500;

  int state = kFree;
  ZGNetAddress peer;
  uint32_t token = 0;
  bool hasReceived = false;  // last receive time is set (also the start of a connect attempt)
  uint32_t lastReceiveTime = 0;
  bool hasSent = false;
  uint32_t lastSendTime = 0;
  bool hasWarned = false;
  uint32_t lastWarningTime = 0;
  uint32_t rate = kDefaultRate;
  bool inbound = false;

  std::deque<ZGNetMessage> outUnreliable, outReliable, outOrdered;
  std::deque<ZGNetMessage> inUnreliable, inReliable;
  ZGOrderedInbox inOrdered;

  uint32_t nextReliableId = 0;
  uint32_t nextOrderedId = 0;

  uint32_t deliveredUnreliable = 0, deliveredReliable = 0, deliveredOrdered = 0;
  ZGDeliveredIdFilter deliveredReliableIds;
  ZGTrafficRing receiveRing, sendRing;
  ZGRecentDatagrams recentData;

  // Raised by every reset, so a loop that called out can tell the slot was reset under it.
  uint64_t epoch = 0;

  void Reset();
};
