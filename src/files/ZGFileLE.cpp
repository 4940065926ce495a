/*
 * Reads and writes the fixed-width values and strings of a data file through a standard I/O
 * handle. Numbers are put together from single bytes, so the host's byte order does not change the
 * file. The public operations start with Check and do nothing without a handle. On a stream open
 * for both directions, C requires a seek or flush between a write and a following read.
 */
#include "files/ZGFileLE.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/Log.h"
#include "files/ByteOrder.h"

bool ZGFileLE::Check() {
  status_ = handle_ ? kZGFileHasFile : kZGFileNoFile;
  return handle_ != nullptr;
}

// A short read gives zeros instead of a half-filled value. The number readers ignore the result,
// so a 0 from them can also mean that the data ran out.
bool ZGFileLE::ReadExact(uint8_t* out, size_t count) {
  if (std::fread(out, 1, count, handle_) == count) return true;
  std::memset(out, 0, count);
  return false;
}

size_t ZGFileLE::WriteRaw(const uint8_t* data, size_t count) {
  return std::fwrite(data, 1, count, handle_);
}

// The target is checked before the position changes. In a file of 100 bytes, offset -10 from the
// end gives 90; a target of 100 is still allowed and 101 is refused.
bool ZGFileLE::Seek(int origin, int64_t offset) {
  if (!Check()) return false;
  int64_t base = 0;
  if (origin == kZGSeekCurrent) {
    base = Tell();
  } else if (origin == kZGSeekEnd) {
    base = GetSize();
  } else if (origin != kZGSeekSet) {
    return false;
  }
  if (base < 0) return false;
  int64_t target = 0;
  if (__builtin_add_overflow(base, offset, &target)) return false;
  if (target < 0 || target > GetSize()) return false;
  return fseeko(handle_, static_cast<off_t>(target), SEEK_SET) == 0;
}

// Measures by going to the end and back, which also clears the handle's end-of-file flag.
int64_t ZGFileLE::GetSize() {
  if (!Check()) return 0;
  const off_t here = ftello(handle_);
  if (here < 0 || fseeko(handle_, 0, SEEK_END) != 0) return 0;
  const off_t end = ftello(handle_);
  fseeko(handle_, here, SEEK_SET);
  return end < 0 ? 0 : static_cast<int64_t>(end);
}

uint8_t ZGFileLE::ReadU8() {
  if (!Check()) return 0;
  uint8_t b[1];
  ReadExact(b, 1);
  return b[0];
}

uint16_t ZGFileLE::ReadU16() {
  if (!Check()) return 0;
  uint8_t b[2];
  ReadExact(b, 2);
  return LoadLE16(b);
}

uint32_t ZGFileLE::ReadU32() {
  if (!Check()) return 0;
  uint8_t b[4];
  ReadExact(b, 4);
  return LoadLE32(b);
}

float ZGFileLE::ReadFloat() {
  if (!Check()) return 0;
  uint8_t b[4];
  ReadExact(b, 4);
  return FloatFromBits(LoadLE32(b));
}

double ZGFileLE::ReadDouble() {
  if (!Check()) return 0;
  uint8_t b[8];
  ReadExact(b, 8);
  return DoubleFromBits(LoadLE64(b));
}

std::string ZGFileLE::ReadString() {
  if (!Check()) return {};
  const int32_t length = ReadS32();
  // The length is compared with the bytes left before memory is taken, so a damaged length cannot
  // cause a huge allocation.
  const int64_t remaining = GetSize() - Tell();
  if (length < 0 || length > remaining) {
    LogF("Error Loading String. Unable to Allocated Memory. (Len: %d)", length);
    return {};
  }
  std::string text(static_cast<size_t>(length), '\0');
  const size_t got = std::fread(text.data(), 1, text.size(), handle_);
  text.resize(got);
  // The whole stored length has been consumed by now: a length of 5 over "ab", NUL, "cd" gives
  // "ab" and leaves the position after "cd".
  if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return text;
}

ZG16Bytes ZGFileLE::Read16() {
  ZG16Bytes value;
  if (!Check()) return value;
  ReadExact(value.bytes, 16);
  return value;
}

size_t ZGFileLE::ReadBytes(size_t count, void* destination) {
  if (!Check()) return 0;
  if (!destination || count == 0) return 0;
  return std::fread(destination, 1, count, handle_);
}

size_t ZGFileLE::WriteU8(uint8_t value) {
  if (!Check()) return 0;
  return WriteRaw(&value, 1);
}

size_t ZGFileLE::WriteU16(uint16_t value) {
  if (!Check()) return 0;
  uint8_t b[2];
  StoreLE16(b, value);
  return WriteRaw(b, 2);
}

size_t ZGFileLE::WriteU32(uint32_t value) {
  if (!Check()) return 0;
  uint8_t b[4];
  StoreLE32(b, value);
  return WriteRaw(b, 4);
}

size_t ZGFileLE::WriteFloat(float value) {
  if (!Check()) return 0;
  uint8_t b[4];
  StoreLE32(b, BitsFromFloat(value));
  return WriteRaw(b, 4);
}

size_t ZGFileLE::WriteDouble(double value) {
  if (!Check()) return 0;
  uint8_t b[8];
  StoreLE64(b, BitsFromDouble(value));
  return WriteRaw(b, 8);
}

size_t ZGFileLE::WriteString(const std::string& text) {
  if (!Check()) return 0;
  // ReadString takes the length as signed, so longer texts are refused. Writing "abc" returns 7:
  // four length bytes and three characters.
  if (text.size() > static_cast<size_t>(INT32_MAX)) return 0;
  size_t written = WriteU32(static_cast<uint32_t>(text.size()));
  if (!text.empty())
    written += WriteRaw(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return written;
}

size_t ZGFileLE::Write16(const ZG16Bytes& value) {
  if (!Check()) return 0;
  return WriteRaw(value.bytes, 16);
}

size_t ZGFileLE::WriteBytes(size_t count, const void* source) {
  if (!Check()) return 0;
  if (!source || count == 0) return 0;
  return WriteRaw(static_cast<const uint8_t*>(source), count);
}

int64_t ZGFileLE::Tell() {
  if (!Check()) return 0;
  const off_t here = ftello(handle_);
  return here < 0 ? 0 : static_cast<int64_t>(here);
}

bool ZGFileLE::IsEOF() {
  if (!Check()) return false;
  // The flag is asked first because GetSize would clear it. The position test reports the end even
  // before a read has failed.
  return std::feof(handle_) || Tell() >= GetSize();
}

std::string ZGFileLE::ReadLine() {
  std::string line;
  if (!Check()) return line;
  for (;;) {
    const int c = std::fgetc(handle_);
    if (c == EOF) return line;
    if (c == '\r' || c == '\n') {
      // One character is read ahead and put back unless it completes the pair. "a", CR, LF, CR,
      // LF, "b" gives "a", an empty line and "b".
      const int next = std::fgetc(handle_);
      const int other = c == '\r' ? '\n' : '\r';
      if (next != EOF && next != other) std::ungetc(next, handle_);
      return line;
    }
    line.push_back(static_cast<char>(c));
  }
}

namespace {
// Reversing twice restores the order, so Read16 undoes what Write16 did.
void ReverseFirstEight(ZG16Bytes& value) {
  std::reverse(value.bytes, value.bytes + 8);
}
}  // namespace

ZG16Bytes ZGFileBE::Read16() {
  ZG16Bytes value = ZGFileLE::Read16();
  ReverseFirstEight(value);
  return value;
}

size_t ZGFileBE::Write16(const ZG16Bytes& value) {
  ZG16Bytes reversed = value;
  ReverseFirstEight(reversed);
  return ZGFileLE::Write16(reversed);
}
