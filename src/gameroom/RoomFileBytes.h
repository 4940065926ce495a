#pragma once
#include <cstdint>
#include <string>

#include "gameroom/LobbyTypes.h"

// Little-endian building blocks of the room, ban and news files: 32-bit values, texts as a
// 32-bit length and the bytes, and the 16-byte date.
class RoomFileWriter {
 public:
  void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Text(const std::string& text) {
    U32(static_cast<uint32_t>(text.size()));
    out_ += text;
  }
  void Time(const ZGLobbyTime& t);
  void Bytes(const void* bytes, size_t n) { out_.append(static_cast<const char*>(bytes), n); }
  void PatchU32(size_t at, uint32_t v);
  size_t Size() const { return out_.size(); }
  const std::string& Data() const { return out_; }

 private:
  std::string out_;
};

// Reads what RoomFileWriter wrote. Every read checks the bytes left; after the first failed
// read the reader stays failed and every later read fails too.
// CRC-32 (the common reflected polynomial) of a byte range.
uint32_t RoomFileCrc(const void* bytes, size_t size);

class RoomFileReader {
 public:
  RoomFileReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

  bool U8(uint8_t& v);
  bool U16(uint16_t& v);
  bool U32(uint32_t& v);
  bool I32(int32_t& v);
  // Fails on a length above `maxLength` (without reading the bytes).
  bool Text(std::string& text, uint32_t maxLength = lobby::kMaxFileText);
  bool Time(ZGLobbyTime& t);
  bool Bytes(void* out, size_t n);
  bool Ok() const { return ok_; }
  size_t Left() const { return size_ - pos_; }
  size_t Pos() const { return pos_; }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};
