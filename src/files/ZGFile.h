#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "util/Guid.h"

// A raw 16-byte value (identifiers are stored this way).
struct ZG16Bytes {
  uint8_t bytes[16] = {};
  friend bool operator==(const ZG16Bytes&, const ZG16Bytes&) = default;
};

ZG16Bytes GuidToBytes(const ZGGuid& guid);
ZGGuid BytesToGuid(const ZG16Bytes& bytes);

// Seek origins.
enum : int { kZGSeekSet = 0, kZGSeekCurrent = 1, kZGSeekEnd = 2 };

// Status after the last operation.
enum : int { kZGFileHasFile = 1, kZGFileNoFile = 2 };

// The binary stream every data file goes through, on disk or in memory. Values are stored
// little-endian; strings as a 32-bit length followed by the bytes, without terminator.
class ZGFile {
 public:
  virtual ~ZGFile() = default;

  virtual int GetStatus() const { return status_; }
  // Moves the position; refuses (false, position unchanged) anything outside the data.
  virtual bool Seek(int origin, int64_t offset) = 0;
  // Length in bytes; the position is kept.
  virtual int64_t GetSize() = 0;

  virtual int8_t ReadS8() = 0;
  virtual int16_t ReadS16() = 0;
  virtual int32_t ReadS32() = 0;
  virtual uint8_t ReadU8() = 0;
  virtual uint16_t ReadU16() = 0;
  virtual uint32_t ReadU32() = 0;
  virtual float ReadFloat() = 0;
  virtual double ReadDouble() = 0;
  // The text ends at the first NUL byte stored inside it.
  virtual std::string ReadString() = 0;
  virtual ZG16Bytes Read16() = 0;
  // Number of bytes read; nothing for a null destination or a count of 0.
  virtual size_t ReadBytes(size_t count, void* destination) = 0;

  virtual size_t WriteS8(int8_t value) = 0;
  virtual size_t WriteS16(int16_t value) = 0;
  virtual size_t WriteS32(int32_t value) = 0;
  virtual size_t WriteU8(uint8_t value) = 0;
  virtual size_t WriteU16(uint16_t value) = 0;
  virtual size_t WriteU32(uint32_t value) = 0;
  virtual size_t WriteFloat(float value) = 0;
  virtual size_t WriteDouble(double value) = 0;
  // The 32-bit length, then the bytes; returns the bytes written.
  virtual size_t WriteString(const std::string& text) = 0;
  virtual size_t Write16(const ZG16Bytes& value) = 0;
  virtual size_t WriteBytes(size_t count, const void* source) = 0;

  virtual int64_t Tell() = 0;
  virtual bool IsEOF() = 0;

  ZGGuid ReadGuid() { return BytesToGuid(Read16()); }
  size_t WriteGuid(const ZGGuid& guid) { return Write16(GuidToBytes(guid)); }

 protected:
  int status_ = kZGFileNoFile;
};
