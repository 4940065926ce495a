/*
 * Checks a bit stream that packs integers, quantized reals, text, GUIDs and raw bytes into a
 * caller's buffer, most significant bit first. Two tables drive the exact-byte and quantization
 * tests, and single tests cover the other formats and the failure rules. A stream has one position
 * that reads, writes and skips share, so a round trip fills the buffer through one stream and
 * reads it through a second one that starts at bit 0. Failure cases check the return value and
 * also that position and targets stay as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "net/ZGBitStream.h"
#include "support/CaseName.h"

namespace {

struct WriteStep {
  uint32_t value;
  // May lie outside 0 to 32 on purpose: the table passes 33 and -1 to see them refused.
  int bits;
  bool ok;
};

struct WriteCase {
  const char* name;
  int bufferSize;
  std::vector<WriteStep> steps;
  // Must not be longer than bufferSize, since the test copies this many bytes out of the buffer.
  // An empty list leaves the contents unchecked and tests just results and position.
  std::vector<uint8_t> bytes;  // the buffer afterwards
  // Counted in bits after the last step; refused steps add nothing to it.
  uint32_t position;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WriteCase. Failures then show the case name instead of a dump of the struct's bytes.
void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.name;
}

class BitStreamWrites : public ::testing::TestWithParam<WriteCase> {};

TEST_P(BitStreamWrites, ProduceExactBytes) {
  const WriteCase& c = GetParam();
  std::vector<uint8_t> buffer(c.bufferSize, 0xFF);  // garbage the writes must overwrite
  ZGBitStream stream(buffer.data(), c.bufferSize);
  for (const WriteStep& step : c.steps) {
    EXPECT_EQ(stream.WriteBits(step.value, step.bits), step.ok) << step.bits << " bits";
  }
  EXPECT_EQ(stream.BitsUsed(), c.position);
  std::vector<uint8_t> used(buffer.begin(), buffer.begin() + c.bytes.size());
  EXPECT_EQ(used, c.bytes);
}

// In the first row 5 is 101 and 0x1234 in 13 bits is 1001000110100. Joined they give 10110010
// 00110100, the bytes 0xB2 0x34. In TailOfLastByteCleared, 1 and 01 make 101, the rest of that
// byte turns to zero (0xA0), and the next byte keeps its 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Table, BitStreamWrites,
    ::testing::Values(
        WriteCase{"ThreeBitsThenThirteen", 2, {{5, 3, true}, {0x1234, 13, true}}, {0xB2, 0x34}, 16},
        WriteCase{"SeventeenIntoTwoBytesFails", 2, {{0x1FFFF, 17, false}}, {}, 0},
        WriteCase{"FailedWriteKeepsEarlierBits", 2, {{1, 1, true}, {0, 16, false}}, {0x80}, 1},
        WriteCase{"AlignedWordsAreBigEndian",
                  6,
                  {{0xDEADBEEF, 32, true}, {0x0102, 16, true}},
                  {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02},
                  48},
        WriteCase{"OnlyLowBitsOfValue", 1, {{0xFFFFFFF5, 4, true}}, {0x50}, 4},
        WriteCase{"TailOfLastByteCleared", 2, {{1, 1, true}, {1, 2, true}}, {0xA0, 0xFF}, 3},
        WriteCase{"ZeroBitsWritesNothing", 1, {{1, 0, true}}, {0xFF}, 0},
        WriteCase{"MoreThan32BitsFails", 8, {{1, 33, false}, {1, -1, false}}, {0xFF}, 0},
        WriteCase{"Unaligned32Bits",
                  5,
                  {{0, 4, true}, {0xFFFFFFFF, 32, true}},
                  {0x0F, 0xFF, 0xFF, 0xFF, 0xF0},
                  36}),
    CaseName());

// Widths grow by one from field to field, so width n starts at bit n(n-1)/2 and the fields fall at
// varying offsets within a byte. Width 5, for example, starts at bit 10, two bits into the second
// byte.
TEST(BitStream, ReadsMirrorWritesAtEveryWidthAndOffset) {
  uint8_t buffer[64] = {};
  ZGBitStream writer(buffer, sizeof buffer);
  std::vector<std::pair<uint32_t, int>> fields;
  for (int bits = 1; bits <= 32; ++bits) {
    // The expected value has to be cut to the field's width, because a read returns just those low
    // bits. Width 5 keeps 0xF7 & 0x1F = 0x17.
    const uint32_t value = bits == 32 ? 0xA5C3E1F7u : (0xA5C3E1F7u & ((1u << bits) - 1));
    fields.emplace_back(value, bits);
    ASSERT_TRUE(writer.WriteBits(value, bits));
    // With 33 or more bits left the next field, at most 32 wide, is sure to fit, so the ASSERT on
    // the write cannot fail for lack of room.
    if (writer.BitsLeft() < 33) break;
  }
  ZGBitStream reader(buffer, sizeof buffer);
  for (auto [value, bits] : fields) {
    uint32_t read = 0;
    ASSERT_TRUE(reader.ReadBits(bits, read));
    EXPECT_EQ(read, value) << bits;
  }
}

// After skipping 10 of 16 bits, 6 remain, too few for the 7-bit reads, an 8-bit character or a
// 128-bit GUID; the 33-bit read is wider than a value can be. Each target starts with a
// recognizable value, so a partial store would show up.
TEST(BitStream, FailedReadsLeaveTargetAndPositionAlone) {
  uint8_t buffer[2] = {0xFF, 0xFF};
  ZGBitStream stream(buffer, 2);
  uint32_t value = 77;
  ASSERT_TRUE(stream.Skip(10));
  EXPECT_FALSE(stream.ReadBits(7, value));
  EXPECT_FALSE(stream.ReadBitsMasked(33, value));
  float real = 1.5f;
  EXPECT_FALSE(stream.ReadReal(0, 1, 7, real));
  std::string text = "keep";
  EXPECT_FALSE(stream.ReadString(text));  // six set bits never make a terminator
  ZGGuid guid;
  guid.data1 = 9;
  EXPECT_FALSE(stream.ReadGuid(guid));
  EXPECT_EQ(value, 77u);
  EXPECT_EQ(real, 1.5f);
  EXPECT_EQ(text, "keep");
  EXPECT_EQ(guid.data1, 9u);
  EXPECT_EQ(stream.BitsUsed(), 10u);
}

// The four bits read are 1111, whose top bit is set. The result must be 15 and not 0xFFFFFFFF.
TEST(BitStream, NarrowValuesAreNeverSignExtended) {
  uint8_t buffer[1] = {0xF0};
  ZGBitStream stream(buffer, 1);
  uint32_t value = 0;
  ASSERT_TRUE(stream.ReadBitsMasked(4, value));
  EXPECT_EQ(value, 0xFu);
}

// A stream without a buffer refuses even a zero-bit read, whereas ZeroBitsWritesNothing shows a
// zero-bit write succeeding when there is a buffer. The refusal thus comes from the absent buffer
// and not from a shortage of room.
TEST(BitStream, NoBufferFailsEverything) {
  ZGBitStream stream;
  uint32_t value = 3;
  EXPECT_FALSE(stream.WriteBits(1, 1));
  EXPECT_FALSE(stream.ReadBits(0, value));
  EXPECT_FALSE(stream.WriteString(""));
  EXPECT_EQ(stream.BytesUsed(), 0);
}

// The range splits into 2^bits equal cells. stored is the cell index, and readBack is the middle
// of that cell: 0.75 in 0..1 with 4 bits falls in cell 12, which reads back as 12.5 / 16 =
// 0.78125.
struct RealCase {
  const char* name;
  float value, minimum, maximum;
  int bits;
  bool ok;
  uint32_t stored;
  float readBack;
};

void PrintTo(const RealCase& c, std::ostream* os) {
  *os << c.name;
}

class BitStreamReals : public ::testing::TestWithParam<RealCase> {};

TEST_P(BitStreamReals, QuantizeToCells) {
  const RealCase& c = GetParam();
  uint8_t buffer[8] = {};
  ZGBitStream stream(buffer, sizeof buffer);
  ASSERT_EQ(stream.WriteReal(c.value, c.minimum, c.maximum, c.bits), c.ok);
  // A refused write leaves nothing to read back, and its stored and readBack columns are just
  // fillers.
  if (!c.ok) {
    EXPECT_EQ(stream.BitsUsed(), 0u);
    return;
  }
  // A fresh stream is needed because the writing one now stands behind the value. Reading the raw
  // index first tells a wrong cell apart from a wrong conversion back to float.
  ZGBitStream raw(buffer, sizeof buffer);
  uint32_t q = 0;
  ASSERT_TRUE(raw.ReadBits(c.bits, q));
  EXPECT_EQ(q, c.stored);
  ZGBitStream reader(buffer, sizeof buffer);
  float back = 0;
  ASSERT_TRUE(reader.ReadReal(c.minimum, c.maximum, c.bits, back));
  EXPECT_FLOAT_EQ(back, c.readBack);
}

// NaN compares false with both range limits, so a plain clamp would let it through to an integer
// conversion that is undefined. The table pins it to cell 0.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, BitStreamReals,
    ::testing::Values(RealCase{"ThreeQuarters", 0.75f, 0, 1, 4, true, 12, 0.78125f},
                      RealCase{"AboveMaximumIsTopCell", 5.0f, 0, 1, 4, true, 15, 0.96875f},
                      RealCase{"AtMaximumIsTopCell", 1.0f, 0, 1, 4, true, 15, 0.96875f},
                      RealCase{"AtMinimumIsZero", -2.0f, -2, 2, 3, true, 0, -1.75f},
                      RealCase{"BelowMinimumIsZero", -9.0f, -2, 2, 3, true, 0, -1.75f},
                      RealCase{"NaNIsZero", kNaN, 0, 1, 4, true, 0, 0.03125f},
                      RealCase{"InfinityIsTopCell", kInf, 0, 1, 8, true, 255, 0.998046875f},
                      RealCase{"ZeroBitsFails", 0.5f, 0, 1, 0, false, 0, 0},
                      RealCase{"EmptyRangeFails", 0.5f, 1, 1, 4, false, 0, 0},
                      RealCase{"ReversedRangeFails", 0.5f, 1, 0, 4, false, 0, 0}),
    CaseName());

// An empty string still writes its terminator, one zero character of the chosen width: 8 bits by
// default, then 5, giving 13. The buffer starts as 0xFF so that the terminator has to be really
// written for the read to succeed.
TEST(BitStream, EmptyStringCostsOneCharacter) {
  uint8_t buffer[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  ZGBitStream stream(buffer, sizeof buffer);
  ASSERT_TRUE(stream.WriteString(""));
  EXPECT_EQ(stream.BitsUsed(), 8u);
  ASSERT_TRUE(stream.WriteString("", 5));
  EXPECT_EQ(stream.BitsUsed(), 13u);
  ZGBitStream reader(buffer, sizeof buffer);
  std::string text = "x";
  ASSERT_TRUE(reader.ReadString(text));
  EXPECT_EQ(text, "");
}

// The writer stores all 2000 characters and a terminator. The reader keeps 1023 but must go on to
// the terminator; if it stopped at the cut, the marker 0x5A would be read from the middle of the
// text.
TEST(BitStream, LongTextReadsBackAsItsFirst1023Characters) {
  std::string text(2000, 'a');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  std::vector<uint8_t> buffer(2100);
  ZGBitStream writer(buffer.data(), static_cast<int>(buffer.size()));
  ASSERT_TRUE(writer.WriteString(text));
  ASSERT_TRUE(writer.WriteBits(0x5A, 8));
  ZGBitStream reader(buffer.data(), static_cast<int>(buffer.size()));
  std::string read;
  ASSERT_TRUE(reader.ReadString(read));
  EXPECT_EQ(read, text.substr(0, 1023));
  uint32_t after = 0;  // the rest of the text was consumed
  ASSERT_TRUE(reader.ReadBits(8, after));
  EXPECT_EQ(after, 0x5Au);
}

// Two characters of 5 bits are written, 'A' and the zero that '@' turns into, hence 10 bits; 'B'
// is not reached. Character widths of 0 and 9 are refused.
TEST(BitStream, NarrowCharactersLoseUpperBitsAndStopAtZeroLowBits) {
  uint8_t buffer[16] = {};
  ZGBitStream writer(buffer, sizeof buffer);
  // 'A' is 0x41 -> 0x01 in 5 bits; '@' is 0x40 -> 0 in 5 bits and ends the text.
  ASSERT_TRUE(writer.WriteString("A@B", 5));
  EXPECT_EQ(writer.BitsUsed(), 10u);
  ZGBitStream reader(buffer, sizeof buffer);
  std::string read;
  ASSERT_TRUE(reader.ReadString(read, 5));
  EXPECT_EQ(read, std::string("\x01"));
  EXPECT_FALSE(writer.WriteString("x", 9));
  EXPECT_FALSE(writer.WriteString("x", 0));
}

// "abc" needs four bytes with its terminator and is refused before the first byte is stored. "ab"
// needs exactly three, so its success also shows that the position did not move.
TEST(BitStream, TextThatDoesNotFitFailsWithoutWritingAnyOfIt) {
  uint8_t buffer[3] = {};
  ZGBitStream writer(buffer, sizeof buffer);
  EXPECT_FALSE(writer.WriteString("abc"));
  EXPECT_EQ(writer.BitsUsed(), 0u);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_TRUE(writer.WriteString("ab"));
}

// The fields hold the bytes 1 to 16 in order, so an aligned big-endian write must give aligned[i]
// == i + 1. The leading single bit makes the first round trip unaligned: 1 + 128 bits need 17
// bytes.
TEST(BitStream, GuidLayoutAndRoundTrip) {
  ZGGuid guid;
  guid.data1 = 0x01020304;
  guid.data2 = 0x0506;
  guid.data3 = 0x0708;
  for (int i = 0; i < 8; ++i) guid.data4[i] = static_cast<uint8_t>(0x09 + i);
  uint8_t buffer[17] = {};
  ZGBitStream writer(buffer, sizeof buffer);
  ASSERT_TRUE(writer.WriteBits(1, 1));
  ASSERT_TRUE(writer.WriteGuid(guid));
  ZGBitStream reader(buffer, sizeof buffer);
  ASSERT_TRUE(reader.Skip(1));
  ZGGuid read;
  ASSERT_TRUE(reader.ReadGuid(read));
  EXPECT_EQ(read, guid);
  uint8_t aligned[16] = {};
  ZGBitStream alignedWriter(aligned, sizeof aligned);
  ASSERT_TRUE(alignedWriter.WriteGuid(guid));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(aligned[i], i + 1);
  ZGBitStream shortWriter(aligned, 15);
  EXPECT_FALSE(shortWriter.WriteGuid(guid));
  EXPECT_EQ(shortWriter.BitsUsed(), 0u);
}

// Lengths are in bits. Position 3 is not on a byte boundary, so the copy is refused; skipping 5
// more bits reaches bit 8, where it works and ends at bit 32 of 48.
TEST(BitStream, BytesOnlyAtAlignedPositions) {
  uint8_t buffer[6] = {};
  const uint8_t payload[3] = {7, 8, 9};
  ZGBitStream stream(buffer, sizeof buffer);
  ASSERT_TRUE(stream.WriteBits(1, 3));
  EXPECT_FALSE(stream.WriteBytes(payload, 24));
  ASSERT_TRUE(stream.Skip(5));
  ASSERT_TRUE(stream.WriteBytes(payload, 24));
  EXPECT_EQ(stream.BitsUsed(), 32u);
  EXPECT_FALSE(stream.WriteBytes(payload, 24));  // only 16 bits remain
  EXPECT_EQ(buffer[1], 7);
  EXPECT_EQ(buffer[3], 9);
  ZGBitStream reader(buffer, sizeof buffer);
  uint8_t out[3] = {};
  ASSERT_TRUE(reader.Skip(8));
  // 20 bits are rounded down to 16: the position moves from 8 to 24, and out[2] keeps its zero.
  ASSERT_TRUE(reader.ReadBytes(out, 20));  // two whole bytes
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[1], 8);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(reader.BitsUsed(), 24u);
}

// Skip also goes backwards, but the position must stay within 0 to 16 here, and a refused skip
// leaves it in place. BytesUsed rounds up, so 9 bits count as 2 bytes.
TEST(BitStream, SkipStaysWithinTheBuffer) {
  uint8_t buffer[2] = {};
  ZGBitStream stream(buffer, sizeof buffer);
  EXPECT_TRUE(stream.Skip(16));
  EXPECT_FALSE(stream.Skip(1));
  EXPECT_TRUE(stream.Skip(-16));
  EXPECT_FALSE(stream.Skip(-1));
  EXPECT_EQ(stream.BitsUsed(), 0u);
  EXPECT_TRUE(stream.Skip(9));
  EXPECT_EQ(stream.BytesUsed(), 2);
}

}  // namespace
