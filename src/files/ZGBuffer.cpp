/*
 * Serves typed little-endian reads and writes from one growing block at a shared position.
 * Fixed-width reads go through ReadRaw, which copies all the bytes or none; writes go through
 * WriteRaw, which has Reserve enlarge the block first. Writes fail while there is no block, so a
 * new buffer needs Allocate or Grow before its first write.
 */
#include "files/ZGBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "files/ByteOrder.h"

bool ZGBuffer::Seek(int origin, int64_t offset) {
  const int64_t size = static_cast<int64_t>(data_.size());
  int64_t target = 0;
  if (origin == kZGSeekCurrent) {
    if (__builtin_add_overflow(static_cast<int64_t>(position_), offset, &target)) return false;
  } else if (origin == kZGSeekEnd) {
    // From the end the offset counts backwards: with 100 bytes, offset 10 gives position 90 and
    // offset 0 gives 100, the end itself.
    if (__builtin_sub_overflow(size, offset, &target)) return false;
  } else {
    target = offset;
  }
  if (target < 0 || target > size) return false;
  // From the start or the current position the new position must lie inside the data.
  if (origin != kZGSeekEnd && target >= size) return false;
  position_ = static_cast<size_t>(target);
  return true;
}

bool ZGBuffer::ReadRaw(uint8_t* out, size_t width) {
  status_ = hasData_ ? kZGFileHasFile : kZGFileNoFile;
  if (!HasRoom(width)) return false;
  std::memcpy(out, data_.data() + position_, width);
  position_ += width;
  return true;
}

float ZGBuffer::ReadFloat() {
  uint8_t b[4];
  if (!ReadRaw(b, 4)) return static_cast<float>(kShortRead);
  return FloatFromBits(LoadLE32(b));
}

double ZGBuffer::ReadDouble() {
  uint8_t b[8];
  if (!ReadRaw(b, 8)) return static_cast<double>(kShortRead);
  return DoubleFromBits(LoadLE64(b));
}

std::string ZGBuffer::ReadString() {
  uint8_t b[4];
  if (!ReadRaw(b, 4)) return {};
  const uint32_t length = LoadLE32(b);
  if (!HasRoom(length)) return {};
  const char* start = reinterpret_cast<const char*>(data_.data() + position_);
  position_ += length;
  std::string text(start, length);
  // The position has already passed the full stored length, so text cut at an early zero byte does
  // not disturb the next read.
  if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return text;
}

ZG16Bytes ZGBuffer::Read16() {
  ZG16Bytes value;
  if (!ReadRaw(value.bytes, 16)) value = ZG16Bytes{};
  return value;
}

size_t ZGBuffer::ReadBytes(size_t count, void* destination) {
  // Set before the early return, so that a call for zero bytes refreshes the status too.
  status_ = hasData_ ? kZGFileHasFile : kZGFileNoFile;
  if (!destination || count == 0) return 0;
  if (!ReadRaw(static_cast<uint8_t*>(destination), count)) return 0;
  return count;
}

bool ZGBuffer::Reserve(size_t width) {
  if (!hasData_) {
    status_ = kZGFileNoFile;
    return false;
  }
  status_ = kZGFileHasFile;
  if (HasRoom(width)) return true;
  // The position never passes the size here, so the subtraction cannot wrap.
  const size_t missing = width - (data_.size() - position_);
  // Rounds up to whole steps: 100 bytes, position 90 and width 2000 lack 1990 bytes, so 2 steps
  // add 2048. The added bytes are zero and count in GetSize at once.
  const size_t steps = missing / kGrowStep + (missing % kGrowStep ? 1 : 0);
  if (steps > (SIZE_MAX - data_.size()) / kGrowStep) return false;
  // Grow returns the old size when memory runs out, which makes this comparison false.
  return Grow(steps * kGrowStep) >= position_ + width;
}

size_t ZGBuffer::WriteRaw(const uint8_t* data, size_t width) {
  if (!Reserve(width)) return 0;
  std::memcpy(data_.data() + position_, data, width);
  position_ += width;
  return width;
}

size_t ZGBuffer::WriteFloat(float value) {
  uint8_t b[4];
  StoreLE32(b, BitsFromFloat(value));
  return WriteRaw(b, 4);
}

size_t ZGBuffer::WriteDouble(double value) {
  uint8_t b[8];
  StoreLE64(b, BitsFromDouble(value));
  return WriteRaw(b, 8);
}

size_t ZGBuffer::WriteString(const std::string& text) {
  if (text.size() > UINT32_MAX) return 0;
  // The length goes first as four bytes; an empty text therefore returns 4.
  const size_t head = WriteU32(static_cast<uint32_t>(text.size()));
  if (head == 0) return 0;
  return head + WriteBytes(text.size(), text.data());
}

size_t ZGBuffer::Write16(const ZG16Bytes& value) {
  return WriteRaw(value.bytes, 16);
}

size_t ZGBuffer::WriteBytes(size_t count, const void* source) {
  if (!hasData_) status_ = kZGFileNoFile;
  if (!source || count == 0) return 0;
  return WriteRaw(static_cast<const uint8_t*>(source), count);
}

bool ZGBuffer::Allocate(size_t size, uint8_t fill) {
  std::vector<uint8_t> fresh;
  try {
    fresh.assign(size, fill);
  } catch (const std::exception&) {
    // A failed allocation also gives up the old block, so earlier contents are gone.
    data_.clear();
    data_.shrink_to_fit();
    hasData_ = false;
    position_ = 0;
    return false;
  }
  data_ = std::move(fresh);
  hasData_ = true;
  position_ = 0;
  status_ = kZGFileHasFile;
  return true;
}

void ZGBuffer::Clear() {
  std::memset(data_.data(), 0, data_.size());
}

size_t ZGBuffer::Grow(size_t n) {
  if (n > data_.max_size() - data_.size()) return data_.size();
  try {
    // Resizing may move the block, so pointers taken from GetData earlier must be fetched again.
    data_.resize(data_.size() + n);
    hasData_ = true;
  } catch (const std::exception&) {
  }
  return data_.size();
}

int64_t ZGBuffer::Find(const std::string& text) const {
  const size_t size = data_.size();
  const size_t length = text.size();
  // Also keeps size - length below from wrapping.
  if (length >= size) return -1;
  // i < position and i + length < size.
  const size_t limit = std::min(position_, size - length);
  // With 10 bytes, a 3-byte text and position 9, offsets 0 to 6 are tried.
  for (size_t i = 0; i < limit; ++i) {
    if (std::memcmp(data_.data() + i, text.data(), length) == 0) return static_cast<int64_t>(i);
  }
  return -1;
}
