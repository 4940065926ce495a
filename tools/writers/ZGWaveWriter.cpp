/*
 * Writes the 44 header bytes and then the samples in one pass, with all sizes computed beforehand
 * so nothing is patched later. The sample count covers the values of all channels together, not
 * frames. A bit depth other than 8 is written as 16.
 */
#include "writers/ZGWaveWriter.h"

#include <algorithm>

namespace {
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  // Byte by byte: GCC 12 misreads a ranged insert into the reserved vector as an overflow.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
}  // namespace

std::vector<uint8_t> WriteWave(const int16_t* samples, size_t sampleCount, int channels,
                               uint32_t sampleRate, int bitsPerSample) {
  const uint32_t bytesPerSample = bitsPerSample == 8 ? 1 : 2;
  const uint32_t dataSize = static_cast<uint32_t>(sampleCount * bytesPerSample);
  // The pad byte counts in the RIFF size but not in the data chunk size: three 8-bit samples give
  // 3 and 40, in a file of 48 bytes.
  const uint32_t padded = dataSize + (dataSize & 1);
  std::vector<uint8_t> out;
  out.reserve(44 + padded);
  PutTag(out, "RIFF");
  Put32(out, 4 + 8 + 16 + 8 + padded);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, static_cast<uint32_t>(channels));
  Put32(out, sampleRate);
  Put32(out, sampleRate * channels * bytesPerSample);
  Put16(out, channels * bytesPerSample);
  Put16(out, bytesPerSample * 8);
  PutTag(out, "data");
  Put32(out, dataSize);
  for (size_t i = 0; i < sampleCount; ++i) {
    if (bytesPerSample == 1) {
      // Rounding can pass the top of the range: 32767 gives 128, which is clamped to 127 and
      // stored as 255.
      int v = (samples[i] + 128) >> 8;
      out.push_back(static_cast<uint8_t>(std::clamp(v, -128, 127) + 128));
    } else {
      Put16(out, static_cast<uint16_t>(samples[i]));
    }
  }
  if (dataSize & 1) out.push_back(0);
  return out;
}
