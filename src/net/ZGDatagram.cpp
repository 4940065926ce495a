/*
 * Translates between raw datagrams and structured data in both directions. ParseDatagram clears
 * its result, reads the kind word and checks the length that kind needs, handing DATA bodies to
 * ParseDataBody. Results are offsets into the caller's bytes, not copies, so that buffer must stay
 * unchanged while they are used. ZGDataBodyWriter works the other way: its constructor writes the
 * kind word, the Add methods append behind a reserved body header, and Finish must run last
 * because only it fills in that header's counts.
 */
#include "net/ZGDatagram.h"

#include <cstring>

using namespace zgwire;

namespace {

ZGDatagramKind KindOf(uint32_t word) {
  switch (word) {
    case kConnectRequest:
      return ZGDatagramKind::kConnectRequest;
    case kChallenge:
      return ZGDatagramKind::kChallenge;
    case kChallengeReply:
      return ZGDatagramKind::kChallengeReply;
    case kData:
      return ZGDatagramKind::kData;
    case kDisconnect:
      return ZGDatagramKind::kDisconnect;
    case kOutOfBand:
      return ZGDatagramKind::kOutOfBand;
    default:
      return ZGDatagramKind::kUnknown;
  }
}

// Walks the body with `at`, which counts from the body's start, while stored offsets count from
// the datagram's start; hence the added kKindBytes.
bool ParseDataBody(const uint8_t* data, int length, ZGParsedDatagram& out) {
  out.bodyLength = length - kKindBytes;
  if (out.bodyLength == 0) return true;  // a bare kind word: a keep-alive with nothing in it
  if (out.bodyLength < kBodyHeaderBytes) return false;
  out.hasBody = true;
  const uint8_t* body = data + kKindBytes;
  out.reliableAckCount = body[0];
  out.orderedAckCount = body[1];
  const int messageCount = body[2];
  int at = kBodyHeaderBytes;
  out.reliableAckOffset = kKindBytes + at;
  at += out.reliableAckCount * kIdBytes;
  out.orderedAckOffset = kKindBytes + at;
  at += out.orderedAckCount * kIdBytes;
  // One check after both lists is enough, since two one-byte counts can move `at` no further than
  // 4 + 510 * 4 = 2044. The offsets set above mean nothing when this fails.
  if (at > out.bodyLength) return false;
  for (int i = 0; i < messageCount; ++i) {
    if (at + kMessageHeaderBytes > out.bodyLength) {
      out.truncatedMessage = true;
      break;
    }
    const int word = (body[at] << 8) | body[at + 1];
    at += kMessageHeaderBytes;
    ZGWireMessage message;
    // The word 0x8005 gives channel 2 (reliable) and length 5; with its id, that message takes 2 +
    // 4 + 5 = 11 bytes.
    message.channel = word >> 14;
    message.length = word & kMaxMessageLength;
    if (message.channel == kWireReliable || message.channel == kWireOrdered) {
      if (at + kIdBytes > out.bodyLength) {
        out.truncatedMessage = true;
        break;
      }
      message.id = ReadU32(body + at);
      at += kIdBytes;
    }
    // `at` cannot exceed bodyLength here, so the remainder is zero or more, and a zero-length
    // message at the very end is accepted.
    if (message.length > out.bodyLength - at) {
      out.truncatedMessage = true;
      break;
    }
    message.offset = kKindBytes + at;
    at += message.length;
    // A skipped message still uses up its bytes and one count of messageCount, so the next header
    // is found in the right place.
    if (message.channel != kWireSkipped) out.messages.push_back(message);
  }
  return true;
}

}  // namespace

bool ParseDatagram(const uint8_t* data, int length, ZGParsedDatagram& out) {
  // Every field is reset first, so one object can be reused for many datagrams without keeping
  // values from the last one.
  out.kind = ZGDatagramKind::kUnknown;
  out.token = 0;
  out.hasReason = false;
  out.reason = 0;
  out.hasBody = false;
  out.bodyLength = 0;
  out.reliableAckCount = out.orderedAckCount = 0;
  out.reliableAckOffset = out.orderedAckOffset = 0;
  out.messages.clear();
  out.truncatedMessage = false;
  out.payloadOffset = out.payloadLength = 0;
  if (!data || length < kKindBytes || length > kMaxDatagram) return false;
  out.kind = KindOf(ReadU32(data));
  switch (out.kind) {
    case ZGDatagramKind::kConnectRequest:
    case ZGDatagramKind::kUnknown:
      return true;
    case ZGDatagramKind::kChallenge:
    case ZGDatagramKind::kChallengeReply:
      if (length < kKindBytes + 4) return false;
      out.token = ReadU32(data + kKindBytes);
      return true;
    case ZGDatagramKind::kDisconnect:
      if (length < kKindBytes + 4) return false;
      out.token = ReadU32(data + kKindBytes);
      // The reason is optional: 8 bytes parse with a token alone, 12 or more also give a reason.
      if (length >= kKindBytes + 8) {
        out.hasReason = true;
        out.reason = ReadU32(data + kKindBytes + 4);
      }
      return true;
    case ZGDatagramKind::kData:
      return ParseDataBody(data, length, out);
    case ZGDatagramKind::kOutOfBand:
      out.payloadOffset = kKindBytes;
      out.payloadLength = length - kKindBytes;
      return true;
  }
  return false;
}

ZGDataBodyWriter::ZGDataBodyWriter(uint8_t* datagram) : datagram_(datagram) {
  WriteU32(datagram_, kData);
}

bool ZGDataBodyWriter::AddReliableAck(uint32_t id) {
  // Reliable acknowledgements precede ordered ones on the wire.
  if (orderedAcks_ > 0 || messages_ > 0 || reliableAcks_ >= kMaxListEntries) return false;
  // Space runs out before the count does: 245 ids fill 4 + 980 = 984 bytes, and one more would
  // need 988 of 986.
  if (fill_ + kIdBytes > kMaxBody) return false;
  WriteU32(datagram_ + kKindBytes + fill_, id);
  fill_ += kIdBytes;
  ++reliableAcks_;
  return true;
}

bool ZGDataBodyWriter::AddOrderedAck(uint32_t id) {
  if (messages_ > 0 || orderedAcks_ >= kMaxListEntries) return false;
  if (fill_ + kIdBytes > kMaxBody) return false;
  WriteU32(datagram_ + kKindBytes + fill_, id);
  fill_ += kIdBytes;
  ++orderedAcks_;
  return true;
}

int ZGDataBodyWriter::MessageCost(int wireChannel, int length) {
  const bool hasId = wireChannel == kWireReliable || wireChannel == kWireOrdered;
  return kMessageHeaderBytes + (hasId ? kIdBytes : 0) + length;
}

bool ZGDataBodyWriter::Fits(int wireChannel, int length) const {
  // The count must fit its single header byte. Empty unreliable messages cost only 2 bytes each,
  // so this limit can be reached before the body is full.
  if (messages_ >= kMaxListEntries || length < 0 || length > kMaxMessageLength) return false;
  return fill_ + MessageCost(wireChannel, length) <= kMaxBody;
}

bool ZGDataBodyWriter::AddMessage(int wireChannel, uint32_t id, const uint8_t* payload,
                                  int length) {
  // A channel outside 0..3 would not fit the two bits above the 14-bit length.
  if (wireChannel < kWireSkipped || wireChannel > kWireOrdered) return false;
  if (!Fits(wireChannel, length)) return false;
  uint8_t* at = datagram_ + kKindBytes + fill_;
  const int word = (wireChannel << 14) | length;
  at[0] = static_cast<uint8_t>(word >> 8);
  at[1] = static_cast<uint8_t>(word);
  at += kMessageHeaderBytes;
  if (wireChannel == kWireReliable || wireChannel == kWireOrdered) {
    WriteU32(at, id);
    at += kIdBytes;
  }
  // An empty message may come with a null payload, which must not reach memcpy.
  if (length > 0) std::memcpy(at, payload, static_cast<size_t>(length));
  fill_ += MessageCost(wireChannel, length);
  ++messages_;
  return true;
}

int ZGDataBodyWriter::Finish() {
  uint8_t* body = datagram_ + kKindBytes;
  body[0] = static_cast<uint8_t>(reliableAcks_);
  body[1] = static_cast<uint8_t>(orderedAcks_);
  body[2] = static_cast<uint8_t>(messages_);
  body[3] = 0;
  return kKindBytes + fill_;
}
