#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A four-channel ProTracker module ("M.K."), enough for the game's own generated songs
// and for tests that need a real song file.
struct ZGModNote {
  uint8_t note = 0;    // 0 = none, 1 .. 36 = C-1 .. B-3
  uint8_t sample = 0;  // 0 = none, 1 .. 31
  uint8_t effect = 0;  // 0x0 .. 0xF
  uint8_t param = 0;
};

struct ZGModSample {
  std::string name;          // at most 22 bytes are written
  std::vector<int8_t> data;  // at most 131070 bytes; padded to an even length
  uint8_t volume = 64;       // 0 .. 64
  uint8_t finetune = 0;      // 0 .. 15
  uint32_t loopStart = 0;    // bytes, even
  uint32_t loopLength = 0;   // bytes, even; 0 = no loop
};

constexpr int kModChannels = 4;
constexpr int kModRows = 64;

struct ZGModPattern {
  std::array<std::array<ZGModNote, kModChannels>, kModRows> rows{};  // rows[row][channel]
};

struct ZGModSong {
  std::string title;                 // at most 20 bytes are written
  std::vector<ZGModSample> samples;  // at most 31
  std::vector<ZGModPattern> patterns;
  std::vector<uint8_t> order;  // 1 .. 128 pattern numbers
};

// The Amiga period of a note (1 .. 36, finetune 0); 0 for anything else.
uint16_t ModNotePeriod(int note);

// The module file's bytes; empty when the song breaks a limit of the format (no order,
// more than 128 orders or 31 samples, an order naming a missing pattern, a sample too long).
std::vector<uint8_t> WriteMod(const ZGModSong& song);
