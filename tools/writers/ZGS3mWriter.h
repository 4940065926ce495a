#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A Scream Tracker 3 module (".s3m") with 8-bit mono samples, enough for the game's own
// generated songs and for tests that need a real song in this format.
struct ZGS3mNote {
  uint8_t note = 255;    // 255 none, 254 cut, else octave * 16 + semitone (C-4 = 0x40)
  uint8_t sample = 0;    // 0 none, 1 .. 99
  uint8_t volume = 255;  // 255 none, else 0 .. 64
  uint8_t command = 0;   // 0 none, 1 = A (speed) .. 26 = Z
  uint8_t info = 0;
};

struct ZGS3mSample {
  std::string name;          // at most 27 bytes are written
  std::vector<int8_t> data;  // signed; stored unsigned
  uint8_t volume = 64;       // 0 .. 64
  uint32_t c2spd = 8363;     // rate at which C-4 plays the sample
  uint32_t loopStart = 0;
  uint32_t loopEnd = 0;  // loops when loopEnd > loopStart
};

constexpr int kS3mRows = 64;

struct ZGS3mPattern {
  int channels = 4;                                        // 1 .. 16 used channels
  std::array<std::array<ZGS3mNote, 16>, kS3mRows> rows{};  // rows[row][channel]
};

struct ZGS3mSong {
  std::string title;  // at most 27 bytes are written
  uint8_t speed = 6;
  uint8_t tempo = 125;
  uint8_t globalVolume = 64;
  int channels = 4;                    // 1 .. 16; alternately panned left and right
  std::vector<ZGS3mSample> samples;    // at most 99
  std::vector<ZGS3mPattern> patterns;  // at most 100
  std::vector<uint8_t> order;          // at most 254 pattern numbers
};

// The module file's bytes; empty when the song breaks a limit of the format.
std::vector<uint8_t> WriteS3m(const ZGS3mSong& song);
