#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// The receiving end of one connection's ordered channel. Messages that arrive ahead of the
// next expected one wait here, anywhere inside a window of ids above it; delivery takes them
// off in id order. Whatever lies beyond the window, or would pass the memory bound, is left
// unacknowledged, so the peer sends it again once the window has moved on. The message due
// next is always taken, so the channel keeps moving however large the backlog.
class ZGOrderedInbox {
 public:
  // Ids from the next expected one up to kWindow - 1 above it are held. A sender keeps its
  // messages in flight within the same distance of its oldest unacknowledged one.
  static constexpr uint32_t kWindow = 1024;
  // Payload bytes held while an earlier message is missing.
  static constexpr size_t kMaxWaitingBytes = 256 * 1024;
  // Acknowledgements waiting to be written; more are dropped (the peer resends, and is
  // acknowledged then).
  static constexpr size_t kMaxPendingAcks = 2 * kWindow;

  enum class Arrival {
    kAccepted,  // held until its turn, acknowledgement pending
    kRepeat,    // already held: acknowledged again
    kBehind,    // delivered before: acknowledged again, not delivered
    kRefused,   // beyond the window or the memory bound: not acknowledged
  };

  Arrival Receive(uint32_t id, const uint8_t* payload, int length);
  // Takes the next expected message when it is here.
  bool TakeNext(std::vector<uint8_t>& payload);

  // Acknowledgements to write, oldest first; PopAck after each one written.
  bool HasAck() const { return !acks_.empty(); }
  uint32_t FrontAck() const { return acks_.front(); }
  void PopAck();

  uint32_t NextExpected() const { return nextExpected_; }
  int WaitingCount() const { return waitingCount_; }
  size_t WaitingBytes() const { return waitingBytes_; }

 private:
  struct Entry {
    bool present = false;
    bool ackPending = false;
    std::vector<uint8_t> data;
  };
  Entry& At(uint32_t id) { return entries_[id % kWindow]; }
  // False when the list is full.
  bool QueueAck(uint32_t id);

  uint32_t nextExpected_ = 0;
  std::vector<Entry> entries_;  // kWindow entries once anything has arrived
  std::deque<uint32_t> acks_;
  int waitingCount_ = 0;
  size_t waitingBytes_ = 0;
};
