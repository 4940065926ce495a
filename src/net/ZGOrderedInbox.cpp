#include "net/ZGOrderedInbox.h"

ZGOrderedInbox::Arrival ZGOrderedInbox::Receive(uint32_t id, const uint8_t* payload, int length) {
  // Serial arithmetic, so the channel keeps working when ids wrap around.
  const uint32_t distance = id - nextExpected_;
  if (distance >= 0x80000000u) {
    QueueAck(id);
    return Arrival::kBehind;
  }
  if (distance >= kWindow) return Arrival::kRefused;
  if (entries_.empty()) entries_.resize(kWindow);
  Entry& entry = At(id);
  if (entry.present) {
    if (!entry.ackPending) entry.ackPending = QueueAck(id);
    return Arrival::kRepeat;
  }
  const size_t bytes = length > 0 ? static_cast<size_t>(length) : 0;
  // The message due next never waits for long, so it always gets in.
  if (distance != 0 && waitingBytes_ + bytes > kMaxWaitingBytes) return Arrival::kRefused;
  entry.present = true;
  entry.data.assign(payload, payload + bytes);
  ++waitingCount_;
  waitingBytes_ += bytes;
  entry.ackPending = QueueAck(id);
  return Arrival::kAccepted;
}

bool ZGOrderedInbox::TakeNext(std::vector<uint8_t>& payload) {
  if (entries_.empty()) return false;
  Entry& entry = At(nextExpected_);
  if (!entry.present) return false;
  payload = std::move(entry.data);
  entry.data = {};
  entry.present = false;
  // Its acknowledgement may still be queued; it goes out all the same.
  entry.ackPending = false;
  --waitingCount_;
  waitingBytes_ -= payload.size();
  ++nextExpected_;
  return true;
}

bool ZGOrderedInbox::QueueAck(uint32_t id) {
  if (acks_.size() >= kMaxPendingAcks) return false;
  acks_.push_back(id);
  return true;
}

void ZGOrderedInbox::PopAck() {
  const uint32_t id = acks_.front();
  acks_.pop_front();
  if (entries_.empty() || id - nextExpected_ >= kWindow) return;
  Entry& entry = At(id);
  if (entry.present) entry.ackPending = false;
}
