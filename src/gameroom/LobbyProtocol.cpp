/*
 * Writes and reads room messages field by field over a bit stream, with a 32-bit type first; a
 * write that does not fit or a read past the end sets a flag instead of stopping the caller.
 */
#include "gameroom/LobbyProtocol.h"

LobbyMessage::LobbyMessage(uint32_t type, int bufferSize)
    : type_(type), buffer_(static_cast<size_t>(bufferSize), 0) {
  stream_.Attach(buffer_.data(), bufferSize);
  Id(type);
}

LobbyMessage& LobbyMessage::Bits(uint32_t v, int bits) {
  // After the first failure nothing more is written, so a short later field cannot slip in after a
  // gap.
  if (ok_ && !stream_.WriteBits(v, bits)) ok_ = false;
  return *this;
}

LobbyMessage& LobbyMessage::Text(const std::string& text) {
  // A zero byte inside a text would end it early and shift every later field.
  const std::string clean = text.substr(0, text.find('\0'));
  if (ok_ && !stream_.WriteString(clean)) ok_ = false;
  return *this;
}

LobbyMessage& LobbyMessage::Guid(const ZGGuid& guid) {
  if (ok_ && !stream_.WriteGuid(guid)) ok_ = false;
  return *this;
}

LobbyReader::LobbyReader(const uint8_t* bytes, int length)
    : bytes_(bytes, bytes + (length > 0 ? length : 0)) {
  stream_.Attach(bytes_.data(), static_cast<int>(bytes_.size()));
  type_ = Bits(32);
}

uint32_t LobbyReader::Bits(int bits) {
  uint32_t v = 0;
  if (!stream_.ReadBits(bits, v)) {
    complete_ = false;
    return 0;
  }
  return v;
}

std::string LobbyReader::Text(size_t maxText) {
  std::string text;
  if (!stream_.ReadString(text)) {
    complete_ = false;
    return {};
  }
  // The whole text was consumed first, so cutting it leaves the next field aligned.
  if (text.size() > maxText) text.resize(maxText);
  return text;
}

ZGGuid LobbyReader::Guid() {
  ZGGuid g;
  if (!stream_.ReadGuid(g)) complete_ = false;
  return g;
}
