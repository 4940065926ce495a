#pragma once
#include <cstdint>
#include <string>

#include "util/Guid.h"

// A cursor that packs values of 1 to 32 bits into a byte buffer it does not own, most
// significant bit first and without alignment between fields. Bit position p lies in byte
// p / 8 at bit 7 - (p % 8), so byte-aligned multiples of 8 bits read as big-endian integers.
//
// Every operation returns true on success. A failed operation writes nothing, leaves the
// position where it was, and leaves the reader's target unchanged.
class ZGBitStream {
 public:
  // Longest text ReadString keeps, counting its terminator slot.
  static constexpr int kMaxTextSlots = 1024;

  ZGBitStream() = default;
  ZGBitStream(uint8_t* buffer, int size) { Attach(buffer, size); }

  // Points the stream at `buffer` of `size` bytes and rewinds it.
  void Attach(uint8_t* buffer, int size);
  void Reset() { position_ = 0; }

  uint8_t* Buffer() const { return buffer_; }
  int Size() const { return size_; }
  uint32_t CapacityBits() const { return capacity_; }
  uint32_t BitsUsed() const { return position_; }
  // The length to send: every byte the position has touched.
  int BytesUsed() const { return static_cast<int>((position_ + 7) / 8); }
  uint32_t BitsLeft() const { return capacity_ - position_; }

  // Writes the low `bits` bits of `value` (0 to 32 bits). Bits of the last touched byte that
  // lie after the new position are cleared.
  bool WriteBits(uint32_t value, int bits);
  // Reads `bits` bits (0 to 32) as an unsigned value; narrower values are never sign-extended.
  bool ReadBits(int bits, uint32_t& value);
  // Same as ReadBits, with the result explicitly cut to its low `bits` bits.
  bool ReadBitsMasked(int bits, uint32_t& value);

  // A real in [minimum, maximum) quantized into `bits` bits: 0 at or below the minimum, the
  // top cell at or above the maximum.
  bool WriteReal(float value, float minimum, float maximum, int bits);
  // The centre of the cell that was written.
  bool ReadReal(float minimum, float maximum, int bits, float& value);

  // Each character's low `bitsPerChar` bits (1 to 8), up to and including the first character
  // whose low bits are 0; the end of `text` counts as that terminator.
  bool WriteString(const std::string& text, int bitsPerChar = 8);
  bool WriteString(const char* text, int bitsPerChar = 8);
  // Characters up to the terminator; keeps at most kMaxTextSlots - 1 of them and skips the rest.
  // Fails when the stream ends before a terminator.
  bool ReadString(std::string& text, int bitsPerChar = 8);

  bool WriteGuid(const ZGGuid& guid);
  bool ReadGuid(ZGGuid& guid);

  // Whole bytes (bits / 8 of them), only at a byte-aligned position.
  bool WriteBytes(const uint8_t* bytes, int bits);
  bool ReadBytes(uint8_t* bytes, int bits);

  // Moves the position by `bits` (may be negative) within 0 .. capacity.
  bool Skip(int bits);

 private:
  bool CanTransfer(int bits) const;
  void PutBits(uint32_t value, int bits);
  uint32_t GetBits(int bits);

  uint8_t* buffer_ = nullptr;
  int size_ = 0;
  uint32_t capacity_ = 0;
  uint32_t position_ = 0;
};
