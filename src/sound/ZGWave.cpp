/*
 * Walks the chunks of a RIFF file in memory and turns the first data chunk holding at least one
 * whole frame into signed 16-bit samples. ParseWave remembers the format chunk and checks it when
 * data arrives; ReadSamples then converts, and ApplyFade softens both ends. The caller's wave is
 * written only once a usable data chunk is found.
 */
#include "sound/ZGWave.h"

#include <cstring>

namespace {

constexpr size_t kFadeFrames = 16;

uint32_t ReadU32(const uint8_t* p) {
  // Widening before the shift keeps the top byte out of a signed int's sign bit.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t ReadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool TagIs(const uint8_t* p, const char* tag) {
  return std::memcmp(p, tag, 4) == 0;
}

struct Format {
  bool present = false;
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t bitsPerSample = 0;
};

// Scales the first and last 16 frames from silence up and down to silence. Whole frames,
// so 16-bit and stereo samples are never split.
void ApplyFade(ZGWave& wave) {
  const size_t frames = wave.FrameCount();
  // In shorter waves the two fades could meet or overlap; with 33 frames they cover 0..15 and
  // 17..32.
  if (frames <= 2 * kFadeFrames) return;
  const size_t channels = static_cast<size_t>(wave.channels);
  for (size_t k = 0; k < kFadeFrames; ++k) {
    const int factor = static_cast<int>(k);
    for (size_t c = 0; c < channels; ++c) {
      int16_t& head = wave.samples[k * channels + c];
      int16_t& tail = wave.samples[(frames - 1 - k) * channels + c];
      // At k = 0 the sample becomes 0, and at k = 8 a sample of 1000 becomes 500.
      head = static_cast<int16_t>(head * factor / 16);
      tail = static_cast<int16_t>(tail * factor / 16);
    }
  }
}

bool ReadSamples(const Format& format, const uint8_t* data, size_t bytes, ZGWave& wave) {
  const size_t bytesPerSample = format.bitsPerSample / 8;
  const size_t frameBytes = bytesPerSample * format.channels;
  // The caller must have checked the format, or this could divide by zero. A partial last frame is
  // dropped: 10 bytes at 4 per frame give 2 frames.
  const size_t frames = bytes / frameBytes;
  wave.channels = format.channels;
  wave.sampleRate = format.sampleRate;
  wave.samples.resize(frames * format.channels);
  for (size_t i = 0; i < wave.samples.size(); ++i) {
    if (bytesPerSample == 1) {
      // Unsigned 8-bit: flipping the top bit makes it signed.
      const int8_t s = static_cast<int8_t>(data[i] ^ 0x80);
      // A byte of 0x80 gives 0, 0xFF gives 32512 and 0x00 gives -32768.
      wave.samples[i] = static_cast<int16_t>(s * 256);
    } else {
      wave.samples[i] = static_cast<int16_t>(ReadU16(data + 2 * i));
    }
  }
  ApplyFade(wave);
  return true;
}

bool FormatIsPlayable(const Format& format) {
  return format.present && format.tag == 1 && format.sampleRate != 0 &&
         (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
         (format.channels == 1 || format.channels == 2);
}

}  // namespace

bool ParseWave(const uint8_t* data, size_t size, ZGWave& wave) {
  if (!data || size < 12) return false;
  if (!TagIs(data, "RIFF") || !TagIs(data + 8, "WAVE")) return false;
  // 64 bits keep the rounding up to even from wrapping at 0xFFFFFFFF.
  uint64_t remaining = (static_cast<uint64_t>(ReadU32(data + 4)) + 1) & ~uint64_t{1};
  size_t pos = 12;
  Format format;
  while (remaining > 0 && size - pos >= 8) {
    const uint8_t* header = data + pos;
    const uint64_t chunkSize = ReadU32(header + 4);
    const uint64_t paddedSize = (chunkSize + 1) & ~uint64_t{1};
    pos += 8;
    const size_t left = size - pos;
    if (TagIs(header, "fmt ")) {
      if (chunkSize < 16 || chunkSize > left) return false;
      const uint8_t* f = data + pos;
      format.present = true;
      format.tag = ReadU16(f);
      format.channels = ReadU16(f + 2);
      format.sampleRate = ReadU32(f + 4);
      format.bitsPerSample = ReadU16(f + 14);
    } else if (TagIs(header, "data") && chunkSize > 0) {
      if (!FormatIsPlayable(format)) return false;
      const size_t bytes = static_cast<size_t>(chunkSize < left ? chunkSize : left);
      const size_t frameBytes = static_cast<size_t>(format.bitsPerSample / 8) * format.channels;
      // Less than one whole frame is no sound at all; skip it like an empty chunk.
      if (bytes >= frameBytes) return ReadSamples(format, data + pos, bytes, wave);
    }
    // Stopping here keeps pos within size, so size - pos in the loop test cannot wrap.
    if (paddedSize >= left) break;
    pos += static_cast<size_t>(paddedSize);
    // Held at 0, as the unsigned subtraction would otherwise wrap.
    remaining = remaining > paddedSize + 8 ? remaining - (paddedSize + 8) : 0;
  }
  return false;
}
