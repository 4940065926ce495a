/*
 * Moves bit fields in and out of a caller's buffer through one shared cursor. The public transfers
 * check range and room first, then hand over to PutBits or GetBits, which rely on that check and
 * only shift and store; whole-byte copies use memcpy instead. Reals, strings and GUIDs are built
 * from the same fixed-width fields. The stream holds no field marks, so a reader has to make the
 * matching calls in the writer's order, with the same widths and ranges.
 */
#include "net/ZGBitStream.h"

#include <cmath>
#include <cstring>

void ZGBitStream::Attach(uint8_t* buffer, int size) {
  buffer_ = buffer;
  size_ = (buffer && size > 0) ? size : 0;
  // Positions are 32-bit bit counts; a larger buffer is used only up to what they can reach.
  const uint64_t bits = static_cast<uint64_t>(size_) * 8u;
  // 0xFFFFFFF8 is the largest multiple of 8 in 32 bits, so the capacity stays a whole number of
  // bytes.
  capacity_ = bits > 0xFFFFFFF8u ? 0xFFFFFFF8u : static_cast<uint32_t>(bits);
  position_ = 0;
}

bool ZGBitStream::CanTransfer(int bits) const {
  if (!buffer_ || capacity_ == 0) return false;
  if (bits < 0 || bits > 32) return false;
  // The position never passes the capacity, so this subtraction cannot wrap, whereas position plus
  // bits could.
  return static_cast<uint32_t>(bits) <= capacity_ - position_;
}

void ZGBitStream::PutBits(uint32_t value, int bits) {
  // A width of 0 would make the next shift 32 places, which is undefined for a 32-bit value.
  if (bits == 0) return;
  // Left-align the value so its first bit to write is bit 31.
  uint32_t aligned = value << (32 - bits);
  int remaining = bits;
  uint32_t byteIndex = position_ / 8;
  const int offset = static_cast<int>(position_ % 8);
  // Example: 5 bits 10110 at position 6 leave room for 2. The first byte keeps its top six bits
  // and gains 10; the other three bits start the next byte as 11000000.
  if (offset != 0) {
    const int room = 8 - offset;
    const int take = remaining < room ? remaining : room;
    const uint8_t keep = static_cast<uint8_t>(0xFFu << room);  // bits before the position
    const uint8_t piece = static_cast<uint8_t>((aligned >> 24) >> offset);
    buffer_[byteIndex] = static_cast<uint8_t>((buffer_[byteIndex] & keep) | piece);
    aligned <<= take;
    remaining -= take;
    ++byteIndex;
  }
  while (remaining > 0) {
    // Whole bytes from the top; a final partial byte keeps zeros after the new position.
    buffer_[byteIndex++] = static_cast<uint8_t>(aligned >> 24);
    aligned <<= 8;
    remaining -= 8;
  }
  position_ += static_cast<uint32_t>(bits);
}

// Gathers whole bytes until enough bits are held, then shifts the surplus off the low end. Up to
// 39 bits can be held (7 left over plus four bytes), hence the 64-bit accumulator.
uint32_t ZGBitStream::GetBits(int bits) {
  if (bits == 0) return 0;
  uint64_t gathered = 0;
  int have = 0;
  uint32_t byteIndex = position_ / 8;
  const int offset = static_cast<int>(position_ % 8);
  if (offset != 0) {
    // The cast to a byte drops the bits before the position, which the left shift pushed out at
    // the top.
    gathered = static_cast<uint8_t>(buffer_[byteIndex++] << offset) >> offset;
    have = 8 - offset;
  }
  while (have < bits) {
    gathered = (gathered << 8) | buffer_[byteIndex++];
    have += 8;
  }
  position_ += static_cast<uint32_t>(bits);
  const uint64_t value = gathered >> (have - bits);
  return static_cast<uint32_t>(value & ((uint64_t{1} << bits) - 1));
}

bool ZGBitStream::WriteBits(uint32_t value, int bits) {
  if (!CanTransfer(bits)) return false;
  PutBits(value, bits);
  return true;
}

bool ZGBitStream::ReadBits(int bits, uint32_t& value) {
  if (!CanTransfer(bits)) return false;
  value = GetBits(bits);
  return true;
}

bool ZGBitStream::ReadBitsMasked(int bits, uint32_t& value) {
  uint32_t raw = 0;
  if (!ReadBits(bits, raw)) return false;
  value = bits >= 32 ? raw : raw & ((uint32_t{1} << bits) - 1);
  return true;
}

// With 8 bits over 0 to 1, the value 0.5 becomes cell 128 and ReadReal returns 128.5 / 256, about
// 0.502. A value of 1 computes to 256 and is held at 255.
bool ZGBitStream::WriteReal(float value, float minimum, float maximum, int bits) {
  if (bits <= 0 || bits > 32 || !(maximum > minimum)) return false;
  const double cells = std::ldexp(1.0, bits);
  const double top = cells - 1.0;
  double q = 0.0;
  // NaN lands in the first cell rather than in an undefined conversion.
  if (value > minimum) {
    q = (static_cast<double>(value) - minimum) / (static_cast<double>(maximum) - minimum) * cells;
    q = std::trunc(q);
    if (!(q <= top)) q = top;
  }
  return WriteBits(static_cast<uint32_t>(q), bits);
}

bool ZGBitStream::ReadReal(float minimum, float maximum, int bits, float& value) {
  if (bits <= 0 || bits > 32 || !(maximum > minimum)) return false;
  uint32_t q = 0;
  if (!ReadBits(bits, q)) return false;
  const double cell = (static_cast<double>(maximum) - minimum) / std::ldexp(1.0, bits);
  value = static_cast<float>(cell * (q + 0.5) + minimum);
  return true;
}

bool ZGBitStream::WriteString(const std::string& text, int bitsPerChar) {
  return WriteString(text.c_str(), bitsPerChar);
}

bool ZGBitStream::WriteString(const char* text, int bitsPerChar) {
  if (bitsPerChar < 1 || bitsPerChar > 8) return false;
  if (!text) text = "";
  const uint32_t mask = (1u << bitsPerChar) - 1;
  // All or nothing: a text that does not fit leaves no partial characters behind.
  uint64_t characters = 1;
  // The count already includes the terminator. At 4 bits per character a '0' (0x30) ends the text,
  // since its low four bits are 0.
  for (const char* c = text; (static_cast<uint8_t>(*c) & mask) != 0; ++c) ++characters;
  if (!buffer_ || characters * static_cast<uint64_t>(bitsPerChar) > BitsLeft()) return false;
  for (const char* c = text;; ++c) {
    const uint32_t ch = static_cast<uint8_t>(*c) & mask;
    if (!WriteBits(ch, bitsPerChar)) return false;
    if (ch == 0) return true;
  }
}

bool ZGBitStream::ReadString(std::string& text, int bitsPerChar) {
  if (bitsPerChar < 1 || bitsPerChar > 8) return false;
  // Characters are consumed one by one, so the start is kept to undo a read that runs out of bits.
  const uint32_t start = position_;
  std::string read;
  for (;;) {
    uint32_t ch = 0;
    if (!ReadBits(bitsPerChar, ch)) {
      position_ = start;
      return false;
    }
    if (ch == 0) break;
    // Characters past the limit are still consumed, so the next field is read from the right
    // place.
    if (read.size() < kMaxTextSlots - 1) read.push_back(static_cast<char>(ch));
  }
  text = std::move(read);
  return true;
}

bool ZGBitStream::WriteGuid(const ZGGuid& guid) {
  // Checking all 128 bits at once lets the unchecked PutBits calls below run without stopping
  // halfway.
  if (!CanTransfer(32) || capacity_ - position_ < 128) return false;
  PutBits(guid.data1, 32);
  PutBits(guid.data2, 16);
  PutBits(guid.data3, 16);
  for (uint8_t b : guid.data4) PutBits(b, 8);
  return true;
}

bool ZGBitStream::ReadGuid(ZGGuid& guid) {
  if (!CanTransfer(32) || capacity_ - position_ < 128) return false;
  ZGGuid read;
  read.data1 = GetBits(32);
  read.data2 = static_cast<uint16_t>(GetBits(16));
  read.data3 = static_cast<uint16_t>(GetBits(16));
  for (uint8_t& b : read.data4) b = static_cast<uint8_t>(GetBits(8));
  guid = read;
  return true;
}

bool ZGBitStream::WriteBytes(const uint8_t* bytes, int bits) {
  if (!buffer_ || bits < 0 || position_ % 8 != 0) return false;
  // Bits short of a whole byte are ignored: 20 bits copy 2 bytes and advance the position by 16.
  const uint32_t count = static_cast<uint32_t>(bits) / 8;
  if (count * 8 > capacity_ - position_) return false;
  if (count > 0 && !bytes) return false;
  if (count > 0) std::memcpy(buffer_ + position_ / 8, bytes, count);
  position_ += count * 8;
  return true;
}

bool ZGBitStream::ReadBytes(uint8_t* bytes, int bits) {
  if (!buffer_ || bits < 0 || position_ % 8 != 0) return false;
  const uint32_t count = static_cast<uint32_t>(bits) / 8;
  if (count * 8 > capacity_ - position_) return false;
  if (count > 0 && !bytes) return false;
  if (count > 0) std::memcpy(bytes, buffer_ + position_ / 8, count);
  position_ += count * 8;
  return true;
}

bool ZGBitStream::Skip(int bits) {
  // The 64-bit sum cannot wrap, whichever sign `bits` has.
  const int64_t target = static_cast<int64_t>(position_) + bits;
  if (target < 0 || target > static_cast<int64_t>(capacity_)) return false;
  position_ = static_cast<uint32_t>(target);
  return true;
}
