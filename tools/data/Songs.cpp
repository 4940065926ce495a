// The background music: tracker songs of two to four minutes composed here note by note,
// instruments synthesised, written as four-channel modules.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "Noise.h"
#include "Texts.h"
#include "writers/ZGModWriter.h"
#include "writers/ZGS3mWriter.h"
#include "writers/ZGXmWriter.h"

namespace {

// The composition before it is written in one format or another.
struct Cell {
  uint8_t note = 0;    // 0 none, 1 .. 36 = C-1 .. B-3 (module octaves)
  uint8_t sample = 0;  // 1 based
  int8_t volume = -1;  // -1: the sample's own
  bool vibrato = false;
};
constexpr int kChannels = 4;
struct Pattern {
  std::array<std::array<Cell, kChannels>, 64> rows{};
};
struct Instrument {
  std::string name;
  std::vector<int8_t> data;
  uint8_t volume = 64;
  uint32_t loopStart = 0, loopLength = 0;
};
struct Song {
  std::string title;
  uint8_t speed = 6, tempo = 125;
  std::vector<Instrument> samples;
  std::vector<Pattern> patterns;
};

constexpr float kTwoPi = 6.28318531f;
// A sample played at note C-2 (period 428) advances 7093789.2 / (2 * 428) bytes a second.
constexpr float kC2Rate = 8287.14f;

std::vector<int8_t> ToBytes(const std::vector<float>& v) {
  std::vector<int8_t> out;
  out.reserve(v.size() + 1);
  for (float x : v)
    out.push_back(static_cast<int8_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 120)));
  if (out.size() & 1) out.push_back(0);
  return out;
}

// A looped waveform whose loop holds `cycles` periods, pitched so that C-2 sounds as C-3.
Instrument LoopedWave(const char* name, int waveform, uint8_t volume) {
  const int period = 64, cycles = 4;
  std::vector<float> v;
  for (int i = 0; i < period * cycles; ++i) {
    float ph = static_cast<float>(i % period) / period;
    float x = 0;
    switch (waveform) {
      case 0:  // soft saw: a few harmonics only
        for (int h = 1; h <= 6; ++h) x += std::sin(ph * kTwoPi * h) / h * 0.55f;
        break;
      case 1:  // pulse, 25 %
        for (int h = 1; h <= 9; ++h)
          x += std::sin(h * kTwoPi * 0.25f) * std::cos(ph * kTwoPi * h) / h * 0.8f;
        break;
      default:  // sine with a touch of the octave
        x = std::sin(ph * kTwoPi) * 0.8f + std::sin(ph * kTwoPi * 2) * 0.15f;
    }
    v.push_back(x);
  }
  Instrument s;
  s.name = name;
  s.data = ToBytes(v);
  s.volume = volume;
  s.loopStart = 0;
  s.loopLength = static_cast<uint32_t>(s.data.size());
  return s;
}

// A one-shot sound with its own decay (plucks, drums).
Instrument OneShot(const char* name, float seconds, uint8_t volume, float (*f)(float t, int i)) {
  std::vector<float> v;
  int n = static_cast<int>(seconds * kC2Rate);
  for (int i = 0; i < n; ++i) v.push_back(f(i / kC2Rate, i));
  Instrument s;
  s.name = name;
  s.data = ToBytes(v);
  s.volume = volume;
  return s;
}

float Kick(float t, int) {
  return std::sin(kTwoPi * (45 * t + 60 * (1 - std::exp(-t * 30)) / 30 * 1.0f) * 1.0f) *
         std::exp(-t * 9);
}
float Snare(float t, int i) {
  float n = HashU32(static_cast<uint32_t>(i) * 747796405u) / 2147483648.0f - 1.0f;
  return (n * 0.7f + std::sin(kTwoPi * 190 * t) * 0.4f) * std::exp(-t * 16);
}
float Hat(float t, int i) {
  float n = HashU32(static_cast<uint32_t>(i) * 2891336453u) / 2147483648.0f - 1.0f;
  float prev = HashU32(static_cast<uint32_t>(i - 1) * 2891336453u) / 2147483648.0f - 1.0f;
  return (n - prev) * 0.5f * std::exp(-t * 60);
}
float Bell(float t, int) {
  float f = 130.81f;  // C-3 when played at C-2
  return std::sin(kTwoPi * f * t + 1.8f * std::exp(-t * 6) * std::sin(kTwoPi * f * 3.5f * t)) *
         std::exp(-t * 3.2f);
}
float Pluck(float t, int) {
  float f = 130.81f, x = 0;
  for (int h = 1; h <= 8; ++h)
    x += std::sin(kTwoPi * f * h * t) / h * std::exp(-t * (2.5f + h * 1.2f));
  return x * 0.7f;
}

enum Sample { kBass = 1, kLead, kPad, kKick, kSnare, kHat, kBell, kPluck };

std::vector<Instrument> Instruments() {
  return {LoopedWave("bass", 0, 48),          LoopedWave("lead", 1, 36),
          LoopedWave("pad", 2, 30),           OneShot("kick", 0.35f, 64, Kick),
          OneShot("snare", 0.25f, 44, Snare), OneShot("hat", 0.08f, 28, Hat),
          OneShot("bell", 1.2f, 40, Bell),    OneShot("pluck", 0.8f, 44, Pluck)};
}

// Notes: 1..36 = C-1..B-3. `root` is a note number, chords are semitone offsets.
// The sections a song is built from, one pattern (four bars) each.
enum Section {
  kIntro,    // the groove building up: no melody
  kThemeA,   // the main tune over the main chords
  kThemeA2,  // the main tune, varied
  kBreak,    // drums for half a bar, then the band alone
  kThemeB,   // a second tune over other chords, on another instrument
  kBridge,   // other chords, long notes, the drums held back
  kEnding,   // winds down onto the key note, so the song loops back to its intro cleanly
};

struct Style {
  const char* title;
  const char* file;                       // loose path; ".s3m" or ".mod" picks the format
  uint8_t speed;                          // ticks a row
  uint8_t tempo;                          // beats a minute
  int root;                               // key
  std::vector<std::vector<int>> chords;   // theme A, one chord a bar, offsets from the root
  std::vector<std::vector<int>> chordsB;  // theme B
  std::vector<std::vector<int>> bridge;   // the bridge
  std::vector<int> scale;                 // melody scale, offsets
  Sample melody;
  Sample arp;
  Sample second;  // theme B's tune
  uint32_t seed;
  std::vector<Section> plan;
  bool halfTime;  // kick and snare at half the pace (calmer songs)
};

Cell N(int note, int sample, int volume = -1, bool vibrato = false) {
  Cell n;
  n.note = static_cast<uint8_t>(std::clamp(note, 1, 36));
  n.sample = static_cast<uint8_t>(sample);
  n.volume = static_cast<int8_t>(volume);
  n.vibrato = vibrato;
  return n;
}

const std::vector<std::vector<int>>& ChordsOf(const Style& s, Section section) {
  if (section == kThemeB) return s.chordsB;
  if (section == kBridge) return s.bridge;
  return s.chords;
}

// A walk over the scale that lands on chord tones at the start of each half bar.
void Tune(Pattern& p, const Style& s, int bar, const std::vector<int>& chord, uint32_t seed,
          Sample sample, int stride, int octave) {
  const uint32_t h = HashU32(seed);
  int degree = static_cast<int>(h % s.scale.size());
  for (int step = 0; step < 16; step += stride) {
    const uint32_t r = HashU32(h + static_cast<uint32_t>(step) * 131);
    if (step % 8 == 0) {
      degree = 0;
      const int target = chord[(r >> 4) % chord.size()];
      while (degree + 1 < static_cast<int>(s.scale.size()) && s.scale[degree] < target) ++degree;
    } else if (r % 5 == 0) {
      continue;  // a rest
    } else {
      degree += static_cast<int>(r % 3) - 1;
      degree = std::clamp(degree, 0, static_cast<int>(s.scale.size()) - 1);
    }
    p.rows[bar * 16 + step][2] = N(s.root + octave + s.scale[degree], sample, -1, true);
  }
}

Pattern Compose(const Style& s, Section section, int bar0, uint32_t phraseSeed) {
  Pattern p;
  const std::vector<std::vector<int>>& chords = ChordsOf(s, section);
  for (int bar = 0; bar < 4; ++bar) {
    // The ending turns to the dominant and comes home on the last bar.
    std::vector<int> chord = chords[(bar0 + bar) % chords.size()];
    if (section == kEnding)
      chord = bar == 3 ? s.chords[0] : bar == 2 ? std::vector<int>{7, 11, 14} : s.chords[bar];
    const int root = s.root + chord[0];
    const bool lastBar = section == kEnding && bar == 3;
    for (int step = 0; step < 16; ++step) {
      auto& row = p.rows[bar * 16 + step];
      // Drums.
      const bool kick = step == 0 || (!s.halfTime && step == 8) || (step == 10 && bar == 3);
      const bool snare = s.halfTime ? step == 8 : (step == 4 || step == 12);
      switch (section) {
        case kIntro:  // kick alone, then hats, then the snare joins
          if (step == 0 || step == 8)
            row[0] = N(13, kKick);
          else if (bar >= 1 && step % 4 == 2)
            row[0] = N(13, kHat);
          else if (bar >= 2 && snare)
            row[0] = N(13, kSnare, 32);
          break;
        case kBridge:  // held back: a soft kick on the bar and hats
          if (step == 0)
            row[0] = N(13, kKick, 40);
          else if (step % 4 == 2)
            row[0] = N(13, kHat, 20);
          break;
        default:
          if ((section == kBreak && step >= 8) || (lastBar && step > 0)) break;
          if (kick)
            row[0] = N(13, kKick);
          else if (snare)
            row[0] = N(13, kSnare);
          else if (step % 2 == 0)
            row[0] = N(13, kHat);
      }
      // Bass: roots and fifths in eighths, octave jumps; long notes in the bridge.
      const bool bassPlays = section != kBreak && !(section == kIntro && bar < 2) && !lastBar;
      if (section == kBridge) {
        if (step == 0 || step == 8) row[1] = N(root - 12 + (step == 8 ? 7 : 0), kBass);
      } else if (bassPlays && step % 2 == 0) {
        const int note = root - 12 + ((step / 2) % 4 == 3 ? 7 : ((step / 2) % 2 ? 12 : 0));
        row[1] = N(note, kBass);
      } else if (lastBar && step == 0) {
        row[1] = N(root - 12, kBass);
      }
      // Arpeggio of the chord in sixteenths, quiet; sparse in the intro and the bridge.
      const bool sparse = section == kIntro || section == kBridge || lastBar;
      if (!sparse || step % 4 == 0) {
        const int note = s.root + chord[step % chord.size()] + ((step / 4) % 2 ? 12 : 0);
        if (!lastBar || step == 0) row[3] = N(note, s.arp, s.arp == kBell ? 24 : 20);
      }
    }
    const uint32_t phrase = phraseSeed + static_cast<uint32_t>(bar % 2) * 977;
    switch (section) {
      case kThemeA:
        Tune(p, s, bar, chord, phrase, s.melody, 2, 12);
        break;
      case kThemeA2:
        Tune(p, s, bar, chord, phrase + static_cast<uint32_t>(bar) * 31, s.melody, 2, 12);
        break;
      case kThemeB:
        Tune(p, s, bar, chord, phrase + 5003, s.second, 4, 12);
        break;
      case kBridge:  // long chord tones on the pad
        p.rows[bar * 16][2] = N(s.root + 12 + chord[1 % chord.size()], kPad, 40);
        p.rows[bar * 16 + 8][2] = N(s.root + 12 + chord[2 % chord.size()], kPad, 32);
        break;
      case kEnding:  // the tune steps down the scale and rests on the key note
        if (bar < 3) {
          for (int step = 0; step < 16; step += 4) {
            const int degree =
                std::max(0, static_cast<int>(s.scale.size()) - 1 - (bar * 4 + step / 4) / 2);
            p.rows[bar * 16 + step][2] = N(s.root + 12 + s.scale[degree], s.melody, -1, true);
          }
        } else {
          p.rows[bar * 16][2] = N(s.root + 12, s.melody, -1, true);
        }
        break;
      default:
        break;
    }
  }
  return p;
}

Song MakeSong(const Style& s) {
  Song song;
  song.title = s.title;
  song.speed = s.speed;
  song.tempo = s.tempo;
  song.samples = Instruments();
  for (Section section : s.plan)
    song.patterns.push_back(
        Compose(s, section, static_cast<int>(song.patterns.size()) * 4, s.seed));
  return song;
}

std::vector<uint8_t> ToS3m(const Song& song) {
  ZGS3mSong out;
  out.title = song.title;
  out.speed = song.speed;
  out.tempo = song.tempo;
  out.channels = kChannels;
  for (const Instrument& in : song.samples) {
    ZGS3mSample s;
    s.name = in.name;
    s.data = in.data;
    s.volume = in.volume;
    s.c2spd = 8363;
    if (in.loopLength > 0) s.loopStart = in.loopStart, s.loopEnd = in.loopStart + in.loopLength;
    out.samples.push_back(s);
  }
  for (const Pattern& p : song.patterns) {
    ZGS3mPattern sp;
    sp.channels = kChannels;
    for (int r = 0; r < 64; ++r)
      for (int c = 0; c < kChannels; ++c) {
        const Cell& cell = p.rows[r][c];
        ZGS3mNote& n = sp.rows[r][c];
        if (cell.note) {
          // Module octave 2 plays a sample at about its own rate, as octave 4 does here.
          int octave = (cell.note - 1) / 12 + 1 + 2, semitone = (cell.note - 1) % 12;
          n.note = static_cast<uint8_t>(octave * 16 + semitone);
          n.sample = cell.sample;
        }
        if (cell.volume >= 0) n.volume = static_cast<uint8_t>(cell.volume);
        if (cell.vibrato) n.command = 'H' - 'A' + 1, n.info = 0x23;
      }
    out.patterns.push_back(sp);
    out.order.push_back(static_cast<uint8_t>(out.order.size()));
  }
  return WriteS3m(out);
}

std::vector<uint8_t> ToMod(const Song& song) {
  ZGModSong out;
  out.title = song.title;
  for (const Instrument& in : song.samples) {
    ZGModSample s;
    s.name = in.name;
    s.data = in.data;
    s.volume = in.volume;
    s.loopStart = in.loopStart;
    s.loopLength = in.loopLength;
    out.samples.push_back(s);
  }
  for (size_t i = 0; i < song.patterns.size(); ++i) {
    ZGModPattern mp;
    for (int r = 0; r < 64; ++r)
      for (int c = 0; c < kChannels; ++c) {
        const Cell& cell = song.patterns[i].rows[r][c];
        ZGModNote& n = mp.rows[r][c];
        n.note = cell.note;
        n.sample = cell.note ? cell.sample : 0;
        if (cell.volume >= 0) n.effect = 0xC, n.param = static_cast<uint8_t>(cell.volume);
        if (cell.vibrato) n.effect = 0x4, n.param = 0x23;
      }
    if (i == 0) {  // speed and tempo on the first rows of the first pattern (a free channel)
      mp.rows[0][2].effect = 0xF, mp.rows[0][2].param = song.speed;
      mp.rows[1][2].effect = 0xF, mp.rows[1][2].param = song.tempo;
    }
    out.patterns.push_back(mp);
    out.order.push_back(static_cast<uint8_t>(i));
  }
  return WriteMod(out);
}

std::vector<uint8_t> ToXm(const Song& song) {
  ZGXmSong out;
  out.title = song.title;
  out.speed = song.speed;
  out.bpm = song.tempo;
  out.channels = kChannels;
  for (const Instrument& in : song.samples) {
    ZGXmInstrument x;
    x.name = in.name;
    x.data = in.data;
    x.volume = in.volume;
    x.loopStart = in.loopStart;
    x.loopLength = in.loopLength;
    out.instruments.push_back(x);
  }
  for (const Pattern& p : song.patterns) {
    ZGXmPattern xp;
    xp.channels = kChannels;
    for (int r = 0; r < 64; ++r)
      for (int c = 0; c < kChannels; ++c) {
        const Cell& cell = p.rows[r][c];
        ZGXmNote& n = xp.rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
        if (cell.note) {
          // Module octave 2 plays a sample at about its own rate, as octave 4 does here.
          n.note = static_cast<uint8_t>(cell.note + 36);
          n.instrument = cell.sample;
        }
        if (cell.volume >= 0)
          n.volume = static_cast<uint8_t>(0x10 + std::min<int>(cell.volume, 64));
        if (cell.vibrato) n.effect = 4, n.param = 0x23;
      }
    out.patterns.push_back(xp);
    out.order.push_back(static_cast<uint8_t>(out.order.size()));
  }
  return WriteXm(out);
}

std::vector<Style> Styles() {
  const std::vector<int> major = {0, 2, 4, 7, 9, 12, 14, 16};
  const std::vector<int> minor = {0, 3, 5, 7, 10, 12, 15, 17};
  const std::vector<int> dorian = {0, 2, 3, 7, 9, 10, 12, 14};
  const std::vector<int> mixolydian = {0, 2, 4, 7, 9, 10, 12, 16};
  // Song forms: an intro, the main tune and its variation, a second tune, a bridge, the
  // tunes again and an ending that leads back to the intro.
  const std::vector<Section> form = {kIntro,   kIntro,  kThemeA, kThemeA2, kThemeA, kThemeA2,
                                     kThemeB,  kThemeB, kBreak,  kBridge,  kBridge, kThemeA,
                                     kThemeA2, kThemeB, kThemeB, kThemeA2, kThemeA, kEnding};
  const std::vector<Section> longForm = {kIntro,  kIntro,   kThemeA, kThemeA2, kThemeA, kThemeA2,
                                         kThemeB, kThemeB,  kThemeA, kThemeA2, kBreak,  kBridge,
                                         kBridge, kBridge,  kThemeB, kThemeB,  kThemeA, kThemeA2,
                                         kThemeA, kThemeA2, kThemeB, kThemeB,  kThemeA, kEnding};
  const std::vector<Section> slowForm = {kIntro,   kThemeA, kThemeA2, kThemeB, kThemeB, kBridge,
                                         kBridge,  kThemeA, kThemeA2, kBreak,  kThemeB, kThemeB,
                                         kThemeA2, kThemeA, kThemeB,  kEnding};
  std::vector<Section> fastForm = longForm;
  fastForm.insert(fastForm.begin() + 10, {kThemeA, kThemeA2, kThemeB, kThemeB});
  fastForm.insert(fastForm.end() - 2, {kThemeA, kThemeA2, kThemeA, kThemeA2});
  return {
      {"Corvent Skyline",
       "music/skyline.mod",
       6,
       128,
       13,
       {{0, 4, 7}, {9, 12, 16}, {5, 9, 12}, {7, 11, 14}},
       {{5, 9, 12}, {4, 7, 11}, {2, 5, 9}, {7, 11, 14}},
       {{9, 12, 16}, {4, 7, 11}, {5, 9, 12}, {2, 5, 9}},
       major,
       kLead,
       kBell,
       kBell,
       11,
       form,
       false},
      {"Night Circuit",
       "music/nightcircuit.s3m",
       5,
       132,
       15,
       {{0, 3, 7}, {8, 12, 15}, {3, 7, 10}, {10, 14, 17}},
       {{5, 8, 12}, {3, 7, 10}, {8, 12, 15}, {7, 10, 14}},
       {{8, 12, 15}, {10, 14, 17}, {5, 8, 12}, {7, 11, 14}},
       minor,
       kLead,
       kPluck,
       kPluck,
       29,
       longForm,
       false},
      {"Brick by Brick",
       "music/brickbybrick.mod",
       6,
       118,
       18,
       {{0, 4, 7}, {5, 9, 12}, {2, 5, 9}, {7, 11, 14}},
       {{9, 12, 16}, {5, 9, 12}, {0, 4, 7}, {7, 11, 14}},
       {{2, 5, 9}, {4, 7, 11}, {5, 9, 12}, {7, 10, 14}},
       major,
       kPad,
       kPluck,
       kLead,
       47,
       form,
       false},
      {"Harbour at Dusk",
       "music/harbouratdusk.s3m",
       7,
       110,
       14,
       {{0, 3, 7}, {5, 8, 12}, {3, 7, 10}, {7, 10, 14}},
       {{8, 12, 15}, {5, 8, 12}, {10, 14, 17}, {7, 10, 14}},
       {{3, 7, 10}, {8, 12, 15}, {5, 8, 12}, {7, 11, 14}},
       dorian,
       kPad,
       kBell,
       kLead,
       83,
       slowForm,
       true},
      {"Full Tilt",
       "music/fulltilt.mod",
       4,
       140,
       17,
       {{0, 3, 7}, {10, 14, 17}, {8, 12, 15}, {7, 11, 14}},
       {{5, 8, 12}, {7, 10, 14}, {3, 7, 10}, {7, 11, 14}},
       {{8, 12, 15}, {5, 8, 12}, {10, 14, 17}, {7, 11, 14}},
       minor,
       kLead,
       kPluck,
       kBell,
       101,
       fastForm,
       false},
      {"Cogwheel Parade",
       "music/cogwheelparade.s3m",
       5,
       125,
       12,
       {{0, 4, 7}, {10, 14, 17}, {5, 9, 12}, {0, 4, 7}},
       {{5, 9, 12}, {7, 10, 14}, {0, 4, 7}, {10, 14, 17}},
       {{9, 12, 16}, {5, 9, 12}, {2, 5, 9}, {7, 10, 14}},
       mixolydian,
       kLead,
       kBell,
       kPluck,
       131,
       longForm,
       false},
      {"Lantern Light",
       "music/lanternlight.xm",
       6,
       100,
       16,
       {{0, 4, 7}, {5, 9, 12}, {9, 12, 16}, {7, 11, 14}},
       {{2, 5, 9}, {7, 11, 14}, {4, 7, 11}, {9, 12, 16}},
       {{5, 9, 12}, {4, 7, 11}, {2, 5, 9}, {7, 10, 14}},
       major,
       kBell,
       kPluck,
       kPad,
       173,
       slowForm,
       true},
  };
}

}  // namespace

std::map<std::string, std::vector<uint8_t>> MakeSongs() {
  std::map<std::string, std::vector<uint8_t>> songs;
  for (const Style& style : Styles()) {
    const std::string file = style.file;
    const Song song = MakeSong(style);
    const std::string ext = file.substr(file.rfind('.'));
    songs[file] = ext == ".s3m" ? ToS3m(song) : ext == ".xm" ? ToXm(song) : ToMod(song);
  }
  return songs;
}
