/*
 * Serialises a song into module bytes in one forward pass. WriteMod checks the limits before it
 * emits anything, so a rejected song gives an empty vector and never a partial file. Headers,
 * orders, patterns and sample data then follow in file order, and the lengths in the headers must
 * match the data appended last.
 */
#include "writers/ZGModWriter.h"

#include <algorithm>

namespace {

constexpr int kSampleSlots = 31;
constexpr int kOrderSlots = 128;
// Lengths are stored as 16-bit word counts, and 65535 words are 131070 bytes.
constexpr size_t kMaxSampleBytes = 131070;

constexpr uint16_t kPeriods[36] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // octave 1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // octave 2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // octave 3
};

void PutText(std::vector<uint8_t>& out, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? text[i] : 0);
}

void PutWordsBE(std::vector<uint8_t>& out, size_t bytes) {
  const uint16_t words = static_cast<uint16_t>(bytes / 2);
  out.push_back(static_cast<uint8_t>(words >> 8));
  out.push_back(static_cast<uint8_t>(words & 0xFF));
}

// Rounds up to whole words, 5 bytes to 6; it has to agree with the pad byte written after odd
// sample data.
size_t EvenLength(const ZGModSample& sample) {
  return (sample.data.size() + 1) & ~size_t{1};
}

}  // namespace

uint16_t ModNotePeriod(int note) {
  return note >= 1 && note <= 36 ? kPeriods[note - 1] : 0;
}

std::vector<uint8_t> WriteMod(const ZGModSong& song) {
  if (song.order.empty() || song.order.size() > kOrderSlots) return {};
  if (song.samples.size() > kSampleSlots) return {};
  for (uint8_t pattern : song.order) {
    if (pattern >= song.patterns.size()) return {};
  }
  for (const ZGModSample& sample : song.samples) {
    if (sample.data.size() > kMaxSampleBytes) return {};
  }
  // The file has no pattern count field, so the highest order number sets it: orders 0, 2, 1 give
  // three patterns, and unused ones after that are dropped.
  const size_t patternCount = *std::max_element(song.order.begin(), song.order.end()) + 1u;

  std::vector<uint8_t> out;
  PutText(out, song.title, 20);
  for (int i = 0; i < kSampleSlots; ++i) {
    const ZGModSample empty;
    const ZGModSample& s = i < static_cast<int>(song.samples.size()) ? song.samples[i] : empty;
    const size_t length = EvenLength(s);
    PutText(out, s.name, 22);
    PutWordsBE(out, length);
    out.push_back(s.finetune & 0x0F);
    out.push_back(std::min<uint8_t>(s.volume, 64));
    // A loop past the padded end is dropped, not shortened: start 60 and length 50 in 100 bytes is
    // written as no loop.
    const bool loops = s.loopLength >= 2 && s.loopStart + s.loopLength <= length;
    PutWordsBE(out, loops ? s.loopStart : 0);
    PutWordsBE(out, loops ? s.loopLength : 2);  // one word means no loop
  }
  out.push_back(static_cast<uint8_t>(song.order.size()));
  out.push_back(127);
  for (int i = 0; i < kOrderSlots; ++i) {
    out.push_back(i < static_cast<int>(song.order.size()) ? song.order[i] : 0);
  }
  PutText(out, "M.K.", 4);
  for (size_t p = 0; p < patternCount; ++p) {
    for (const auto& row : song.patterns[p].rows) {
      for (const ZGModNote& n : row) {
        const uint16_t period = ModNotePeriod(n.note);
        // The sample number is split over two bytes: sample 18, note 13 (period 428) and effect 4
        // give 0x11, 0xAC, 0x24.
        out.push_back(static_cast<uint8_t>((n.sample & 0xF0) | (period >> 8)));
        out.push_back(static_cast<uint8_t>(period & 0xFF));
        out.push_back(static_cast<uint8_t>(((n.sample & 0x0F) << 4) | (n.effect & 0x0F)));
        out.push_back(n.param);
      }
    }
  }
  for (const ZGModSample& s : song.samples) {
    for (int8_t v : s.data) out.push_back(static_cast<uint8_t>(v));
    if (s.data.size() % 2) out.push_back(0);
  }
  return out;
}
