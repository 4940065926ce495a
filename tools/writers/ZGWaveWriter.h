#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Builds a RIFF WAVE file of uncompressed PCM: a "fmt " chunk of 16 bytes and one "data"
// chunk. `samples` holds frames interleaved by channel. With `bitsPerSample` 8 the samples
// are stored unsigned (top byte plus 128, rounded); with 16 as signed little-endian.
std::vector<uint8_t> WriteWave(const int16_t* samples, size_t sampleCount, int channels,
                               uint32_t sampleRate, int bitsPerSample);
