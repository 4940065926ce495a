#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A PCM sound ready for the mixer: signed 16-bit samples, frames interleaved left/right
// for stereo. 8-bit files are widened on load.
struct ZGWave {
  std::vector<int16_t> samples;
  int32_t channels = 1;  // 1 or 2
  uint32_t sampleRate = 0;

  size_t FrameCount() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Reads a RIFF WAVE file held in memory. Only uncompressed PCM with 8 or 16 bits, one or
// two channels and a rate above 0 is accepted; the "fmt " chunk (at least 16 bytes) must
// come before the data. Chunks never reach past the end of the bytes; a data chunk that
// claims more than is there keeps the whole frames that are present. Waves longer than 32
// frames get a 16-frame fade in and out against clicks. False on any fault.
bool ParseWave(const uint8_t* data, size_t size, ZGWave& wave);
