#pragma once
#include <cstdint>
#include <vector>

// The wire format of the connection layer. Every datagram starts with a 32-bit kind word;
// all multi-byte integers are big-endian.
namespace zgwire {

inline constexpr uint32_t kConnectRequest = 0xEFEFEFEFu;
inline constexpr uint32_t kChallenge = 0xCFCFCFCFu;
inline constexpr uint32_t kChallengeReply = 0xCACACACAu;
inline constexpr uint32_t kData = 0xAFAFAFAFu;
inline constexpr uint32_t kDisconnect = 0xDCDCDCDCu;
inline constexpr uint32_t kOutOfBand = 0x0B0B0B0Bu;

inline constexpr int kKindBytes = 4;
inline constexpr int kMaxBody = 986;
inline constexpr int kMaxDatagram = kKindBytes + kMaxBody;  // 990, also the receive buffer
inline constexpr int kBodyHeaderBytes = 4;
inline constexpr int kMessageHeaderBytes = 2;
inline constexpr int kIdBytes = 4;
inline constexpr int kMaxListEntries = 255;
inline constexpr int kMaxMessageLength = 0x3FFF;
// The largest payloads one DATA body can ever carry.
inline constexpr int kMaxUnreliablePayload = kMaxBody - kBodyHeaderBytes - kMessageHeaderBytes;
inline constexpr int kMaxSequencedPayload = kMaxUnreliablePayload - kIdBytes;

// Channel bits in the top two bits of a message header word.
inline constexpr int kWireSkipped = 0;
inline constexpr int kWireUnreliable = 1;
inline constexpr int kWireReliable = 2;
inline constexpr int kWireOrdered = 3;

inline uint32_t ReadU32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
inline void WriteU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

}  // namespace zgwire

enum class ZGDatagramKind {
  kUnknown,
  kConnectRequest,
  kChallenge,
  kChallengeReply,
  kData,
  kDisconnect,
  kOutOfBand,
};

// One message of a DATA body; its payload lies at `offset` in the datagram.
struct ZGWireMessage {
  int channel = zgwire::kWireSkipped;
  uint32_t id = 0;
  int offset = 0;
  int length = 0;
};

// A checked view of one received datagram. Offsets point into the bytes that were parsed.
struct ZGParsedDatagram {
  ZGDatagramKind kind = ZGDatagramKind::kUnknown;
  uint32_t token = 0;  // CHALLENGE, CHALLENGE_REPLY, DISCONNECT
  bool hasReason = false;
  uint32_t reason = 0;  // DISCONNECT, when present
  // DATA: whether a body follows the kind word, and its acknowledgement lists.
  bool hasBody = false;
  int bodyLength = 0;
  int reliableAckCount = 0;
  int orderedAckCount = 0;
  int reliableAckOffset = 0;
  int orderedAckOffset = 0;
  std::vector<ZGWireMessage> messages;  // complete messages only, skipped ones left out
  bool truncatedMessage = false;        // a message ran past the end and was dropped
  // OUT_OF_BAND payload.
  int payloadOffset = 0;
  int payloadLength = 0;
};

// Checks and splits one datagram. False means it is malformed and must be discarded whole:
// shorter than its kind needs, longer than a datagram may be, or a DATA body whose header or
// acknowledgement lists run past its end. A message that runs past the end only ends the
// message list. An unknown kind word parses as kUnknown.
bool ParseDatagram(const uint8_t* data, int length, ZGParsedDatagram& out);

// Builds a DATA datagram in a buffer of kMaxDatagram bytes: reliable acknowledgements first,
// then ordered ones, then messages. Every Add fails, writing nothing, when it does not fit.
class ZGDataBodyWriter {
 public:
  explicit ZGDataBodyWriter(uint8_t* datagram);

  // Body bytes so far, the 4-byte body header included.
  int Fill() const { return fill_; }
  int AckCount() const { return reliableAcks_ + orderedAcks_; }
  int MessageCount() const { return messages_; }
  bool Empty() const { return AckCount() == 0 && messages_ == 0; }

  bool AddReliableAck(uint32_t id);
  bool AddOrderedAck(uint32_t id);
  // Bytes a message of `length` takes on `wireChannel`.
  static int MessageCost(int wireChannel, int length);
  bool Fits(int wireChannel, int length) const;
  bool AddMessage(int wireChannel, uint32_t id, const uint8_t* payload, int length);
  // Writes the body header; returns the datagram length (kind word included).
  int Finish();

 private:
  uint8_t* datagram_;
  int fill_ = zgwire::kBodyHeaderBytes;
  int reliableAcks_ = 0;
  int orderedAcks_ = 0;
  int messages_ = 0;
};
