/*
 * Encodes and decodes the room files' little-endian fields and computes their CRC. The reader's
 * multi-byte reads all pass through Bytes or do its bounds check themselves, so one failure sticks
 * and callers may test Ok() after a run of reads.
 */
#include "gameroom/RoomFileBytes.h"

#include <cstring>

void RoomFileWriter::Time(const ZGLobbyTime& t) {
  for (uint16_t v :
       {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.millisecond}) {
    U16(v);
  }
}

void RoomFileWriter::PatchU32(size_t at, uint32_t v) {
  // Only overwrites bytes already written; a position without four bytes after it is ignored.
  if (at + 4 > out_.size()) return;
  for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<char>(v >> (8 * i));
}

bool RoomFileReader::Bytes(void* out, size_t n) {
  // Comparing with Left() avoids adding pos_ and n, which could overflow for a huge n.
  if (!ok_ || n > Left()) {
    ok_ = false;
    return false;
  }
  if (n) std::memcpy(out, bytes_ + pos_, n);
  pos_ += n;
  return true;
}

bool RoomFileReader::U8(uint8_t& v) {
  return Bytes(&v, 1);
}

bool RoomFileReader::U16(uint16_t& v) {
  uint8_t b[2];
  if (!Bytes(b, 2)) return false;
  v = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool RoomFileReader::U32(uint32_t& v) {
  uint8_t b[4];
  if (!Bytes(b, 4)) return false;
  // Each byte is widened first, since shifting an int by 24 could reach the sign bit.
  v = uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
  return true;
}

bool RoomFileReader::I32(int32_t& v) {
  uint32_t u = 0;
  if (!U32(u)) return false;
  v = static_cast<int32_t>(u);
  return true;
}

bool RoomFileReader::Text(std::string& text, uint32_t maxLength) {
  uint32_t length = 0;
  if (!U32(length)) return false;
  // Checked before assigning, so a corrupt length cannot cause a large allocation.
  if (length > maxLength || length > Left()) {
    ok_ = false;
    return false;
  }
  text.assign(reinterpret_cast<const char*>(bytes_ + pos_), length);
  pos_ += length;
  return true;
}

bool RoomFileReader::Time(ZGLobbyTime& t) {
  return U16(t.year) && U16(t.month) && U16(t.dayOfWeek) && U16(t.day) && U16(t.hour) &&
         U16(t.minute) && U16(t.second) && U16(t.millisecond);
}

uint32_t RoomFileCrc(const void* bytes, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= p[i];
    // The subtraction yields all ones when the low bit is set and zero otherwise, applying the
    // polynomial without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}
