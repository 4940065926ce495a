#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// Little-endian reads from a block of bytes that never pass its end: every read reports
// whether the bytes were there, and a failed read leaves the position alone.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

  size_t Position() const { return position_; }
  size_t Left() const { return size_ - position_; }
  const uint8_t* Here() const { return data_ + position_; }

  bool Skip(uint64_t count) {
    if (count > Left()) return false;
    position_ += static_cast<size_t>(count);
    return true;
  }
  bool Bytes(void* out, uint64_t count) {
    if (count > Left()) return false;
    if (count) std::memcpy(out, data_ + position_, static_cast<size_t>(count));
    position_ += static_cast<size_t>(count);
    return true;
  }
  bool U16(uint16_t& value) {
    uint8_t b[2];
    if (!Bytes(b, 2)) return false;
    value = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
  }
  bool U32(uint32_t& value) {
    uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
            static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
  }
  bool S32(int32_t& value) {
    uint32_t v;
    if (!U32(v)) return false;
    value = static_cast<int32_t>(v);
    return true;
  }
  // Moves to an absolute offset inside the block (the end itself included).
  bool SeekTo(uint64_t offset) {
    if (offset > size_) return false;
    position_ = static_cast<size_t>(offset);
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};
