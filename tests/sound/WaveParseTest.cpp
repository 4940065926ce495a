/*
 * Feeds the wave parser files built in memory and checks the signed 16-bit samples it returns. The
 * test's writer produces a well-formed file, which a test may then patch at fixed byte offsets
 * before parsing. Covered are 8-bit conversion, the fade at both ends, skipped chunks, a data size
 * beyond the end of the file, and a table of damaged files that must be refused. Sounds of 32
 * frames or fewer are not faded, which is why the tests comparing exact samples stay short.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sound/ZGWave.h"
#include "writers/ZGWaveWriter.h"

namespace {

// The wave writer over a whole vector of interleaved samples.
std::vector<uint8_t> Wav(const std::vector<int16_t>& samples, int channels, uint32_t rate,
                         int bits) {
  return WriteWave(samples.data(), samples.size(), channels, rate, bits);
}

std::vector<int16_t> Constant(size_t samples, int16_t value) {
  return std::vector<int16_t>(samples, value);
}

// Overwrites four bytes in place, lowest first, as RIFF stores numbers: 100000 becomes A0 86 01
// 00. The vector does not grow, so at + 3 must lie inside it.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t v) {
  bytes[at] = static_cast<uint8_t>(v);
  bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Layout of a written file: RIFF header 0..11, "fmt " chunk 12..35, "data" header 36..43.
constexpr size_t kFormatTag = 20, kChannels = 22, kRate = 24, kBits = 34, kFmtSize = 16;
// Valid only for an unmodified file with a 16-byte format chunk; inserting a chunk before the data
// moves both.
constexpr size_t kDataTag = 36, kDataSize = 40;

}  // namespace

TEST(WaveParse, SixteenBitMonoKeepsItsSamplesAndRate) {
  std::vector<int16_t> samples = {100, -200, 300, -32768, 32767};
  ZGWave wave;
  auto file = Wav(samples, 1, 22050, 16);
  ASSERT_TRUE(ParseWave(file.data(), file.size(), wave));
  EXPECT_EQ(wave.channels, 1);
  EXPECT_EQ(wave.sampleRate, 22050u);
  EXPECT_EQ(wave.samples, samples);  // 32 frames or fewer are not faded
}

TEST(WaveParse, EightBitSamplesBecomeSigned) {
  std::vector<uint8_t> file = Wav(Constant(4, 0), 1, 8000, 8);
  const uint8_t raw[4] = {0x80, 0xFF, 0x00, 0x81};
  // The samples start right after the 44 header bytes. In 8-bit files 0x80 is silence, so a byte b
  // becomes (b - 128) * 256: 0xFF gives 32512 and 0x00 gives -32768.
  std::memcpy(file.data() + 44, raw, 4);
  ZGWave wave;
  ASSERT_TRUE(ParseWave(file.data(), file.size(), wave));
  EXPECT_EQ(wave.samples, (std::vector<int16_t>{0, 127 * 256, -128 * 256, 1 * 256}));
}

TEST(WaveParse, FadeScalesWholeFramesAtBothEnds) {
  // Stereo, 16 bits, 40 frames of (1000, -1600): each frame's two samples share a factor.
  std::vector<int16_t> samples;
  // 40 frames are enough for two 16-frame fades with eight untouched frames between them.
  for (int i = 0; i < 40; ++i) {
    samples.push_back(1000);
    samples.push_back(-1600);
  }
  auto file = Wav(samples, 2, 44100, 16);
  ZGWave wave;
  ASSERT_TRUE(ParseWave(file.data(), file.size(), wave));
  ASSERT_EQ(wave.FrameCount(), 40u);
  for (int k = 0; k < 16; ++k) {
    // Frame k is scaled by k / 16, dropping the fraction: at k = 3, 1000 * 3 / 16 gives 187. The
    // last frames mirror this, so the outermost frame on either side is 0.
    EXPECT_EQ(wave.samples[2 * k], 1000 * k / 16) << k;
    EXPECT_EQ(wave.samples[2 * k + 1], -1600 * k / 16) << k;
    EXPECT_EQ(wave.samples[2 * (39 - k)], 1000 * k / 16) << k;
    EXPECT_EQ(wave.samples[2 * (39 - k) + 1], -1600 * k / 16) << k;
  }
  for (int f = 16; f < 24; ++f) EXPECT_EQ(wave.samples[2 * f], 1000);
}

TEST(WaveParse, UnknownChunksAndOddPaddingAreSkipped) {
  auto plain = Wav(Constant(8, 500), 1, 11025, 16);
  // Insert a 3-byte "LIST" chunk (padded to 4) between "fmt " and "data".
  std::vector<uint8_t> file(plain.begin(), plain.begin() + 36);
  // The stored size is 3 but the chunk takes 4 bytes after its header. A parser that ignores the
  // padding would look for the next tag one byte too early.
  const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  file.insert(file.end(), list, list + sizeof list);
  file.insert(file.end(), plain.begin() + 36, plain.end());
  // The RIFF size leaves out the first 8 bytes: this 72-byte file stores 64.
  Put32(file, 4, static_cast<uint32_t>(file.size() - 8));
  ZGWave wave;
  ASSERT_TRUE(ParseWave(file.data(), file.size(), wave));
  EXPECT_EQ(wave.samples, Constant(8, 500));
}

TEST(WaveParse, DataChunkLongerThanTheFileKeepsTheWholeFramesPresent) {
  auto file = Wav(Constant(10, 700), 1, 8000, 16);
  Put32(file, kDataSize, 100000);
  // 21 data bytes are now present, which makes ten whole 2-byte frames and one byte left over.
  file.push_back(0x12);  // half a frame at the end is dropped
  ZGWave wave;
  ASSERT_TRUE(ParseWave(file.data(), file.size(), wave));
  EXPECT_EQ(wave.FrameCount(), 10u);
}

TEST(WaveParse, MalformedFilesAreRefused) {
  const auto good = Wav(Constant(64, 1000), 1, 22050, 16);
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*spoil)(std::vector<uint8_t>&);
  };
  const Case cases[] = {
      {"not RIFF", [](auto& f) { f[0] = 'X'; }},
      {"not WAVE", [](auto& f) { f[8] = 'X'; }},
      {"compressed", [](auto& f) { Put16(f, kFormatTag, 2); }},
      {"float", [](auto& f) { Put16(f, kFormatTag, 3); }},
      {"rate 0", [](auto& f) { Put32(f, kRate, 0); }},
      {"24 bits", [](auto& f) { Put16(f, kBits, 24); }},
      {"4 bits", [](auto& f) { Put16(f, kBits, 4); }},
      {"no channels", [](auto& f) { Put16(f, kChannels, 0); }},
      {"3 channels", [](auto& f) { Put16(f, kChannels, 3); }},
      {"short fmt", [](auto& f) { Put32(f, kFmtSize, 14); }},
      {"fmt past end", [](auto& f) { Put32(f, kFmtSize, 0x7FFFFFF0); }},
      {"no data chunk", [](auto& f) { std::memcpy(f.data() + kDataTag, "junk", 4); }},
      {"empty data only", [](auto& f) { Put32(f, kDataSize, 0); }},
      {"header only", [](auto& f) { f.resize(12); }},
      {"truncated header", [](auto& f) { f.resize(10); }},
      {"cut in chunk header", [](auto& f) { f.resize(40); }},
      {"data before fmt",
       [](auto& f) {
         // Turn the fmt chunk into an unknown one: the data then has no format.
         std::memcpy(f.data() + 12, "fmX ", 4);
       }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so one kind of damage cannot hide another.
    std::vector<uint8_t> file = good;
    c.spoil(file);
    ZGWave wave;
    EXPECT_FALSE(ParseWave(file.data(), file.size(), wave)) << c.name;
  }
  ZGWave wave;
  // No data at all must be refused as well.
  EXPECT_FALSE(ParseWave(nullptr, 0, wave));
}
