/*
 * Unpacks a zlib stream held in memory and computes the two checksums. ZlibInflate checks the
 * header, hands the rest to an Inflater and then compares the checksum that follows the last
 * block. The Inflater loops over blocks, and its methods share one bit reader and one output
 * vector, which also serves as the window for back references. Helpers return false on failure and
 * may leave a text in error_, which Run turns into the caller's message.
 */
#include "gfx/Inflate.h"

#include <array>

namespace {

constexpr int kMaxBits = 15;

// A canonical Huffman code: how many codes of each length, and the symbols in code order.
struct Huffman {
  std::array<uint16_t, kMaxBits + 1> counts{};
  // Large enough for the 288 symbols of the fixed code, the biggest set built here.
  std::array<uint16_t, 320> symbols{};
};

class Inflater {
 public:
  Inflater(std::span<const uint8_t> in, size_t maxOutput, std::vector<uint8_t>& out)
      : in_(in), max_(maxOutput), out_(out) {}

  // Decodes blocks until one carries the last-block flag. Of the three header bits the lowest is
  // that flag and the upper two are the type: 5 is binary 101, a last block of type 2.
  bool Run(std::string& error) {
    bool last = false;
    while (!last) {
      uint32_t header;
      if (!Bits(3, header)) return Fail(error, "deflate stream ends early");
      last = header & 1;
      bool ok;
      switch (header >> 1) {
        case 0:
          ok = Stored();
          break;
        case 1:
          ok = Fixed();
          break;
        case 2:
          ok = Dynamic();
          break;
        default:
          return Fail(error, "deflate block of unknown type");
      }
      // A helper that ran out of input sets no text, so the general message stands in.
      if (!ok) return Fail(error, error_ ? error_ : "deflate stream is damaged");
    }
    return true;
  }
  size_t Position() const { return pos_; }

 private:
  static bool Fail(std::string& error, const char* text) {
    error = text;
    return false;
  }

  // Takes bits from the low end of each byte and loads a byte only when more bits are needed.
  // Fewer than 8 bits therefore remain after a successful call, and pos_ is just past the last
  // byte used. A need of 0 gives 0 and reads nothing.
  bool Bits(int need, uint32_t& value) {
    uint64_t v = bitBuffer_;
    while (bitCount_ < need) {
      if (pos_ >= in_.size()) return false;
      v |= uint64_t(in_[pos_++]) << bitCount_;
      bitCount_ += 8;
    }
    value = uint32_t(v & ((uint64_t(1) << need) - 1));
    bitBuffer_ = v >> need;
    bitCount_ -= need;
    return true;
  }

  bool Put(uint8_t byte) {
    if (out_.size() >= max_) {
      error_ = "inflated data is larger than expected";
      return false;
    }
    out_.push_back(byte);
    return true;
  }

  bool Stored() {
    // Stored data starts on a byte boundary. What is dropped here is only the unused rest of the
    // current byte.
    bitBuffer_ = 0;
    bitCount_ = 0;
    if (pos_ + 4 > in_.size()) return false;
    const uint32_t len = in_[pos_] | (uint32_t(in_[pos_ + 1]) << 8);
    const uint32_t nlen = in_[pos_ + 2] | (uint32_t(in_[pos_ + 3]) << 8);
    pos_ += 4;
    if (len != (~nlen & 0xFFFFu)) {
      error_ = "stored block length does not match its complement";
      return false;
    }
    if (pos_ + len > in_.size()) return false;
    if (out_.size() + len > max_) {
      error_ = "inflated data is larger than expected";
      return false;
    }
    out_.insert(out_.end(), in_.begin() + std::ptrdiff_t(pos_),
                in_.begin() + std::ptrdiff_t(pos_ + len));
    pos_ += len;
    return true;
  }

  // Builds a code from code lengths; false for an over-subscribed set. An incomplete set is
  // accepted only where deflate allows it (a single distance code).
  static bool Build(Huffman& h, const uint8_t* lengths, int n) {
    h.counts.fill(0);
    for (int i = 0; i < n; ++i) ++h.counts[lengths[i]];
    // No symbol has a code. This is accepted, and Decode fails if such a code is ever used.
    if (h.counts[0] == n) return true;
    // Counts the codes still free at each length: doubled per extra bit, less those taken. Three
    // codes of length 1 give 2 - 3 = -1, which is too many.
    int left = 1;
    for (int len = 1; len <= kMaxBits; ++len) {
      left <<= 1;
      left -= h.counts[size_t(len)];
      if (left < 0) return false;
    }
    // Sorts the symbols by length, then by value, with offsets as the next free place for each
    // length. Lengths {2, 1, 2} give the order 1, 0, 2.
    std::array<uint16_t, kMaxBits + 1> offsets{};
    for (int len = 1; len < kMaxBits; ++len)
      offsets[size_t(len + 1)] = uint16_t(offsets[size_t(len)] + h.counts[size_t(len)]);
    for (int i = 0; i < n; ++i)
      if (lengths[i]) h.symbols[offsets[lengths[i]]++] = uint16_t(i);
    return true;
  }

  // Reads a code bit by bit, highest bit first. At each length, first is the lowest code of that
  // length and index the place of its symbol. With lengths {2, 1, 2}, bit 0 gives symbol 1. Bits
  // 1, 0 make code 2 with first 2 and index 1, which gives symbol 0.
  bool Decode(const Huffman& h, int& symbol) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
      uint32_t bit;
      if (!Bits(1, bit)) return false;
      code |= int(bit);
      const int count = h.counts[size_t(len)];
      if (code - count < first) {
        symbol = h.symbols[size_t(index + (code - first))];
        return true;
      }
      index += count;
      first += count;
      first <<= 1;
      code <<= 1;
    }
    error_ = "invalid Huffman code";
    return false;
  }

  // Decodes literals and length-distance pairs until symbol 256 ends the block. A base plus extra
  // bits gives the value: symbol 265 has index 8, base 11 and one extra bit, so length 11 or 12.
  bool Codes(const Huffman& lengthCode, const Huffman& distanceCode) {
    static constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                 15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static constexpr uint16_t kDistBase[30] = {
        1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    for (;;) {
      int symbol;
      if (!Decode(lengthCode, symbol)) return false;
      if (symbol < 256) {
        if (!Put(uint8_t(symbol))) return false;
        continue;
      }
      if (symbol == 256) return true;
      symbol -= 257;
      // The fixed code also has symbols 286 and 287, which would index past the tables.
      if (symbol >= 29) {
        error_ = "invalid length symbol";
        return false;
      }
      uint32_t extra;
      if (!Bits(kLengthExtra[symbol], extra)) return false;
      const size_t length = kLengthBase[symbol] + extra;
      int d;
      if (!Decode(distanceCode, d)) return false;
      if (d >= 30) {
        error_ = "invalid distance symbol";
        return false;
      }
      if (!Bits(kDistExtra[d], extra)) return false;
      const size_t distance = kDistBase[d] + extra;
      if (distance > out_.size()) {
        error_ = "distance reaches before the start of the data";
        return false;
      }
      // Copied byte by byte because the source may overlap the bytes being written: distance 1
      // with length 5 repeats the last byte five times. The index moves along because out_ grows
      // with each Put.
      for (size_t i = 0; i < length; ++i)
        if (!Put(out_[out_.size() - distance])) return false;
    }
  }

  bool Fixed() {
    static Huffman lengthCode, distanceCode;
    // Initialising this static builds both tables once, on the first fixed block; later blocks
    // reuse them.
    static const bool built = [] {
      uint8_t lengths[320];
      int i = 0;
      for (; i < 144; ++i) lengths[i] = 8;
      for (; i < 256; ++i) lengths[i] = 9;
      for (; i < 280; ++i) lengths[i] = 7;
      for (; i < 288; ++i) lengths[i] = 8;
      Build(lengthCode, lengths, 288);
      for (i = 0; i < 30; ++i) lengths[i] = 5;
      Build(distanceCode, lengths, 30);
      return true;
    }();
    (void)built;
    return Codes(lengthCode, distanceCode);
  }

  // Reads a block's own codes in two stages: a small code for the code lengths, then the literal
  // and distance lengths written with it.
  bool Dynamic() {
    static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                           11, 4,  12, 3, 13, 2, 14, 1, 15};
    uint32_t nlen, ndist, ncode;
    if (!Bits(5, nlen) || !Bits(5, ndist) || !Bits(4, ncode)) return false;
    nlen += 257;
    ndist += 1;
    ncode += 4;
    // Also bounds the total at 316 lengths, which fits the array of 320.
    if (nlen > 286 || ndist > 30) {
      error_ = "too many Huffman codes";
      return false;
    }
    uint8_t lengths[320] = {};
    for (uint32_t i = 0; i < ncode; ++i) {
      uint32_t v;
      if (!Bits(3, v)) return false;
      // Lengths arrive in kOrder, and those not sent stay 0.
      lengths[kOrder[i]] = uint8_t(v);
    }
    Huffman lencode, distcode;
    if (!Build(lencode, lengths, 19)) {
      error_ = "invalid code-length code";
      return false;
    }
    // Both sets are read as one run, so a repeat may cross from the literal lengths into the
    // distance lengths. The array can be overwritten because lencode is already built.
    uint32_t index = 0;
    while (index < nlen + ndist) {
      int symbol;
      if (!Decode(lencode, symbol)) return false;
      if (symbol < 16) {
        lengths[index++] = uint8_t(symbol);
        continue;
      }
      uint8_t value = 0;
      uint32_t repeat;
      // Symbol 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros, and 18 writes
      // 11 to 138.
      if (symbol == 16) {
        if (index == 0) {
          error_ = "repeat with no previous length";
          return false;
        }
        value = lengths[index - 1];
        if (!Bits(2, repeat)) return false;
        repeat += 3;
      } else if (symbol == 17) {
        if (!Bits(3, repeat)) return false;
        repeat += 3;
      } else {
        if (!Bits(7, repeat)) return false;
        repeat += 11;
      }
      if (index + repeat > nlen + ndist) {
        error_ = "too many code lengths";
        return false;
      }
      while (repeat--) lengths[index++] = value;
    }
    // Codes ends successfully only on symbol 256, so a block without a code for it could never
    // finish.
    if (lengths[256] == 0) {
      error_ = "no end-of-block code";
      return false;
    }
    if (!Build(lencode, lengths, int(nlen)) || !Build(distcode, lengths + nlen, int(ndist))) {
      error_ = "invalid literal or distance code";
      return false;
    }
    return Codes(lencode, distcode);
  }

  std::span<const uint8_t> in_;
  size_t pos_ = 0;
  uint64_t bitBuffer_ = 0;
  int bitCount_ = 0;
  size_t max_;
  std::vector<uint8_t>& out_;
  const char* error_ = nullptr;
};

}  // namespace

// Both sums are reduced at every byte, so they stay below 65521 and fit 16 bits each. The single
// byte 97 gives a = 98 and b = 98, or 0x00620062.
uint32_t Adler32(std::span<const uint8_t> data) {
  uint32_t a = 1, b = 0;
  for (uint8_t byte : data) {
    a = (a + byte) % 65521u;
    b = (b + a) % 65521u;
  }
  return (b << 16) | a;
}

uint32_t Crc32(std::span<const uint8_t> data, uint32_t crc) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Inverting on entry and again on return lets a caller pass an earlier result as crc to continue
  // over the next piece of data.
  crc = ~crc;
  for (uint8_t byte : data) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// On failure, out may hold the part already inflated. Bytes after the checksum are ignored.
bool ZlibInflate(std::span<const uint8_t> in, size_t maxOutput, std::vector<uint8_t>& out,
                 std::string& error) {
  out.clear();
  // Two header bytes and four checksum bytes are the least there can be.
  if (in.size() < 6) {
    error = "zlib stream too short";
    return false;
  }
  const uint8_t cmf = in[0], flg = in[1];
  // Requires the deflate method, a window size code up to 7, a header divisible by 31 and no
  // preset dictionary. For example 0x789C is 30876 = 31 * 996.
  if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20)) {
    error = "not a zlib deflate stream";
    return false;
  }
  Inflater inflater(in.subspan(2), maxOutput, out);
  if (!inflater.Run(error)) return false;
  // Position counts from behind the two header bytes, hence the 2.
  const size_t at = 2 + inflater.Position();
  if (at + 4 > in.size()) {
    error = "zlib checksum missing";
    return false;
  }
  // The checksum is stored high byte first, unlike the lengths in stored blocks.
  const uint32_t stored = (uint32_t(in[at]) << 24) | (uint32_t(in[at + 1]) << 16) |
                          (uint32_t(in[at + 2]) << 8) | in[at + 3];
  if (stored != Adler32(out)) {
    error = "zlib checksum does not match";
    return false;
  }
  return true;
}
