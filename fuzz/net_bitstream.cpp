// Runs the bit-stream readers over arbitrary bytes, steered by the input itself, and checks
// that what the writers pack reads back unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "net/ZGBitStream.h"

namespace {

// Pulls steering bytes from the front of the input.
struct Steer {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  // Past the end this gives 0 and leaves at alone, so at never exceeds size.
  uint8_t Next() { return at < size ? data[at++] : 0; }
  // The first byte lands highest: 01 02 03 04 gives 0x01020304.
  uint32_t Next32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Next();
    return v;
  }
};

// Runs at most 64 reads chosen by the steering bytes. After each one, a failed read must have left
// the position where it was, and the position must lie within the capacity.
void ReadAround(const uint8_t* data, size_t size, Steer& steer) {
  std::vector<uint8_t> buffer(data, data + size);
  ZGBitStream stream(buffer.data(), static_cast<int>(buffer.size()));
  for (int step = 0; step < 64 && steer.at < steer.size; ++step) {
    const uint32_t before = stream.BitsUsed();
    bool ok = false;
    switch (steer.Next() % 8) {
      case 0: {
        // A marker value: a refused read must leave it untouched.
        uint32_t v = 0xDEAD;
        const int bits = steer.Next() % 40;
        ok = stream.ReadBits(bits, v);
        // The width test comes first because shifting a 32-bit value by 32 or more is undefined.
        // With 5 bits, v must be below 32.
        if (ok && bits < 32 && (v >> bits) != 0) abort();
        if (!ok && v != 0xDEAD) abort();
        break;
      }
      case 1: {
        uint32_t v = 0;
        ok = stream.ReadBitsMasked(steer.Next() % 40, v);
        break;
      }
      case 2: {
        float f = 0;
        // Ranges from -2 to 37, so negative and zero widths are tried too.
        const int bits = static_cast<int>(steer.Next() % 40) - 2;
        ok = stream.ReadReal(-10.0f, 10.0f, bits, f);
        // Written as a negated range so that NaN, which fails every comparison, also aborts.
        if (ok && !(f >= -10.0f && f <= 10.0f)) abort();
        break;
      }
      case 3: {
        std::string text = "unchanged";
        ok = stream.ReadString(text, steer.Next() % 10);
        if (ok && text.size() > 1023) abort();
        if (!ok && text != "unchanged") abort();
        break;
      }
      case 4: {
        ZGGuid guid;
        ok = stream.ReadGuid(guid);
        break;
      }
      case 5: {
        uint8_t out[64];
        // The count stops at 511 bits, within the 512 that out holds.
        ok = stream.ReadBytes(out, steer.Next() % (8 * 64));
        break;
      }
      case 6:
        // The signed cast gives -128 to 127, so backward skips are tried as well.
        ok = stream.Skip(static_cast<int8_t>(steer.Next()));
        break;
      case 7:
        stream.Reset();
        ok = true;
        break;
    }
    if (!ok && stream.BitsUsed() != before) abort();
    if (stream.BitsUsed() > stream.CapacityBits()) abort();
  }
}

void RoundTrip(Steer& steer) {
  uint8_t buffer[256];
  // A non-zero background exposes a writer that sets one bits but does not clear zero bits.
  std::memset(buffer, 0xA5, sizeof buffer);
  ZGBitStream writer(buffer, sizeof buffer);
  struct Field {
    int kind;
    uint32_t value;
    int bits;
    std::string text;
  };
  std::vector<Field> fields;
  for (int step = 0; step < 32 && steer.at < steer.size; ++step) {
    Field f;
    f.kind = steer.Next() % 3;
    if (f.kind == 0) {
      f.bits = steer.Next() % 33;
      f.value = steer.Next32();
      // Only the stored bits can come back, so the expected value is cut to the width first.
      if (f.bits < 32) f.value &= (1u << f.bits) - 1;
      if (!writer.WriteBits(f.value, f.bits)) break;
    } else if (f.kind == 1) {
      f.bits = 1 + steer.Next() % 8;
      const size_t length = steer.Next() % 16;
      for (size_t i = 0; i < length; ++i) {
        const char c = static_cast<char>(steer.Next() & ((1u << f.bits) - 1));
        // A zero character ends the text early, so the expected string never contains one.
        if (c == 0) break;
        f.text.push_back(c);
      }
      if (!writer.WriteString(f.text, f.bits)) break;
    } else {
      f.bits = 1 + steer.Next() % 20;
      f.value = steer.Next32() % (1u << f.bits);  // the cell to store
      const float cell = 1.0f / static_cast<float>(1u << f.bits);
      // Aims at the middle of the cell, half a cell from either edge, so rounding cannot tip it
      // into a neighbour. With 2 bits and cell 3, the value written is 3.5 * 0.25 = 0.875.
      if (!writer.WriteReal((static_cast<float>(f.value) + 0.5f) * cell, 0.0f, 1.0f, f.bits)) break;
    }
    // Reached only after a successful write, so a refused field is not expected back.
    fields.push_back(f);
  }
  ZGBitStream reader(buffer, sizeof buffer);
  for (const Field& f : fields) {
    if (f.kind == 0) {
      uint32_t v = 0;
      if (!reader.ReadBits(f.bits, v) || v != f.value) abort();
    } else if (f.kind == 1) {
      std::string text;
      if (!reader.ReadString(text, f.bits) || text != f.text) abort();
    } else {
      // Reads the raw cell number instead of a float, so the comparison is exact.
      uint32_t q = 0;
      if (!reader.ReadBits(f.bits, q) || q != f.value) abort();
    }
  }
  // Also requires that a refused write, which ended the loop above, used up no bits.
  if (reader.BitsUsed() != writer.BitsUsed()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first half steers, the second half is read.
  const size_t half = size / 2;
  Steer steer{data, half};
  ReadAround(data + half, size - half, steer);
  // Starts afresh over the whole input, as the first Steer has already been advanced.
  Steer again{data, size};
  RoundTrip(again);
  return 0;
}
