#pragma once
#include <cstdio>

#include "files/ZGFile.h"

// A disk file through buffered standard I/O, values little-endian. The handle belongs to
// the file manager that opened it, which also flushes and closes it.
class ZGFileLE : public ZGFile {
 public:
  ZGFileLE() = default;
  explicit ZGFileLE(std::FILE* handle) { SetHandle(handle); }

  void SetHandle(std::FILE* handle) {
    handle_ = handle;
    status_ = handle ? kZGFileHasFile : kZGFileNoFile;
  }
  std::FILE* Handle() const { return handle_; }

  bool Seek(int origin, int64_t offset) override;
  int64_t GetSize() override;

  int8_t ReadS8() override { return static_cast<int8_t>(ReadU8()); }
  int16_t ReadS16() override { return static_cast<int16_t>(ReadU16()); }
  int32_t ReadS32() override { return static_cast<int32_t>(ReadU32()); }
  uint8_t ReadU8() override;
  uint16_t ReadU16() override;
  uint32_t ReadU32() override;
  float ReadFloat() override;
  double ReadDouble() override;
  std::string ReadString() override;
  ZG16Bytes Read16() override;
  size_t ReadBytes(size_t count, void* destination) override;

  size_t WriteS8(int8_t value) override { return WriteU8(static_cast<uint8_t>(value)); }
  size_t WriteS16(int16_t value) override { return WriteU16(static_cast<uint16_t>(value)); }
  size_t WriteS32(int32_t value) override { return WriteU32(static_cast<uint32_t>(value)); }
  size_t WriteU8(uint8_t value) override;
  size_t WriteU16(uint16_t value) override;
  size_t WriteU32(uint32_t value) override;
  size_t WriteFloat(float value) override;
  size_t WriteDouble(double value) override;
  size_t WriteString(const std::string& text) override;
  size_t Write16(const ZG16Bytes& value) override;
  size_t WriteBytes(size_t count, const void* source) override;

  int64_t Tell() override;
  bool IsEOF() override;

  // One text line without its line end. CR LF and LF CR count as one line end; a second
  // CR or LF starts an empty line. At the end of the file an empty string is returned.
  std::string ReadLine();

 protected:
  // Sets the status from the handle; false when there is none.
  bool Check();
  // Reads exactly `count` bytes; false (and `out` zeroed) on a short read.
  bool ReadExact(uint8_t* out, size_t count);
  size_t WriteRaw(const uint8_t* data, size_t count);

  std::FILE* handle_ = nullptr;
};

// The same stream for big-endian hosts: the two 16-byte operations reverse the order of
// the first 8 bytes.
class ZGFileBE : public ZGFileLE {
 public:
  using ZGFileLE::ZGFileLE;
  ZG16Bytes Read16() override;
  size_t Write16(const ZG16Bytes& value) override;
};
