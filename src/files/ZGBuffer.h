#pragma once
#include <vector>

#include "files/ZGFile.h"

// A stream over an owned memory block (archive entries, network answers). Short reads
// return 3 and leave the position; writes past the end enlarge the block in 1024-byte steps.
class ZGBuffer : public ZGFile {
 public:
  static constexpr size_t kGrowStep = 1024;
  // The value a read returns when too few bytes are left.
  static constexpr int kShortRead = 3;

  ZGBuffer() = default;

  bool Seek(int origin, int64_t offset) override;
  int64_t GetSize() override { return static_cast<int64_t>(data_.size()); }

  int8_t ReadS8() override { return ReadValue<int8_t>(); }
  int16_t ReadS16() override { return ReadValue<int16_t>(); }
  int32_t ReadS32() override { return ReadValue<int32_t>(); }
  uint8_t ReadU8() override { return ReadValue<uint8_t>(); }
  uint16_t ReadU16() override { return ReadValue<uint16_t>(); }
  uint32_t ReadU32() override { return ReadValue<uint32_t>(); }
  float ReadFloat() override;
  double ReadDouble() override;
  std::string ReadString() override;
  ZG16Bytes Read16() override;
  // Copies nothing and returns 0 when fewer than `count` bytes are left.
  size_t ReadBytes(size_t count, void* destination) override;

  size_t WriteS8(int8_t value) override { return WriteValue(static_cast<uint8_t>(value)); }
  size_t WriteS16(int16_t value) override { return WriteValue(static_cast<uint16_t>(value)); }
  size_t WriteS32(int32_t value) override { return WriteValue(static_cast<uint32_t>(value)); }
  size_t WriteU8(uint8_t value) override { return WriteValue(value); }
  size_t WriteU16(uint16_t value) override { return WriteValue(value); }
  size_t WriteU32(uint32_t value) override { return WriteValue(value); }
  size_t WriteFloat(float value) override;
  size_t WriteDouble(double value) override;
  size_t WriteString(const std::string& text) override;
  size_t Write16(const ZG16Bytes& value) override;
  size_t WriteBytes(size_t count, const void* source) override;

  int64_t Tell() override { return static_cast<int64_t>(position_); }
  bool IsEOF() override { return position_ >= data_.size(); }

  // Null while there is no block.
  uint8_t* GetData() { return hasData_ ? data_.data() : nullptr; }
  const uint8_t* GetData() const { return hasData_ ? data_.data() : nullptr; }
  // Replaces the block by `size` bytes of `fill`; position 0. False when the memory cannot
  // be had (the buffer is then empty, without a block).
  bool Allocate(size_t size, uint8_t fill);
  // Zeroes every byte of the block.
  void Clear();
  // Enlarges the block by n bytes, keeping its contents; returns the new size.
  size_t Grow(size_t n);
  // The first offset i below the position with i + length < size at which the data
  // equals `text`; -1 when there is none.
  int64_t Find(const std::string& text) const;

 private:
  bool HasRoom(size_t width) const {
    return position_ <= data_.size() && width <= data_.size() - position_;
  }
  // Makes room for `width` bytes at the position; false when there is no block.
  bool Reserve(size_t width);
  bool ReadRaw(uint8_t* out, size_t width);
  size_t WriteRaw(const uint8_t* data, size_t width);

  template <typename T>
  T ReadValue() {
    uint8_t b[sizeof(T)];
    if (!ReadRaw(b, sizeof(T))) return static_cast<T>(kShortRead);
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<uint64_t>(b[i]) << (8 * i);
    return static_cast<T>(v);
  }
  template <typename T>
  size_t WriteValue(T value) {
    uint8_t b[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
    return WriteRaw(b, sizeof(T));
  }

  std::vector<uint8_t> data_;
  bool hasData_ = false;
  size_t position_ = 0;
};
