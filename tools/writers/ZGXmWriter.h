#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A FastTracker 2 extended module (".xm", version 1.04) in memory: one sample an
// instrument, 8-bit samples, patterns of 64 rows, linear frequencies.
struct ZGXmNote {
  uint8_t note = 0;        // 0 none, 1 .. 96 = C-0 .. B-7 (C-4 = 49 plays a sample at 8363 Hz)
  uint8_t instrument = 0;  // 1 based, 0 none
  uint8_t volume = 0;      // volume column: 0 none, 0x10 .. 0x50 = volume 0 .. 64
  uint8_t effect = 0;      // effect type and parameter, as in MOD (4 = vibrato)
  uint8_t param = 0;
};

struct ZGXmPattern {
  int channels = 4;
  std::vector<std::array<ZGXmNote, 32>> rows = std::vector<std::array<ZGXmNote, 32>>(64);
};

struct ZGXmInstrument {
  std::string name;
  std::vector<int8_t> data;
  uint8_t volume = 64;                     // 0 .. 64
  uint32_t loopStart = 0, loopLength = 0;  // in samples; length 0 = no loop
  int8_t relativeNote = 0;                 // semitones the sample sounds above C-4
  int8_t finetune = 0;
};

struct ZGXmSong {
  std::string title;
  uint8_t speed = 6;  // ticks a row
  uint8_t bpm = 125;
  int channels = 4;  // 2 .. 32, even
  std::vector<ZGXmInstrument> instruments;
  std::vector<ZGXmPattern> patterns;
  std::vector<uint8_t> order;
  uint16_t restart = 0;
};

std::vector<uint8_t> WriteXm(const ZGXmSong& song);
