// Sound mixing and picture decoding, the work the media code does while the game runs.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "gfx/ZGBmpDecoder.h"
#include "gfx/ZGBmpWriter.h"
#include "gfx/ZGImstDecoder.h"
#include "gfx/ZGImstWriter.h"
#include "sound/ZGMixer.h"
#include "sound/ZGSong.h"
#include "writers/ZGModWriter.h"

namespace {

// A busy four-channel song of 64 rows, two orders long (about 15 s at speed 6).
std::vector<uint8_t> BusySong() {
  ZGModSong song;
  song.title = "bench";
  for (int s = 0; s < 4; ++s) {
    ZGModSample sample;
    sample.name = "wave" + std::to_string(s);
    // The two tones peak at 90 + 20 = 110, within the range of a signed byte. The first one fits
    // 32 * (s + 1) whole waves into the 2048 values, 96 for s = 2, so it has no jump where the
    // loop returns to the start.
    for (int i = 0; i < 2048; ++i) {
      sample.data.push_back(static_cast<int8_t>(std::lrint(
          90 * std::sin(i * 2 * M_PI * (s + 1) / 64.0) + 20 * std::sin(i * 0.37 * (s + 2)))));
    }
    // The loop spans the whole sample, so a note keeps sounding until the next one replaces it and
    // no channel falls silent.
    sample.loopStart = 0;
    sample.loopLength = 2048;
    song.samples.push_back(sample);
  }
  ZGModPattern pattern;
  for (int row = 0; row < kModRows; ++row) {
    for (int ch = 0; ch < kModChannels; ++ch) {
      // Every cell gets a note, so all the channels start one on each row. The first value stays
      // within 1 to 36: row 8, channel 0 gives 1 + 40 % 36 = 5. The second counts from 1 and ties
      // each channel to its own sample.
      pattern.rows[row][ch] = {static_cast<uint8_t>(1 + (row * 5 + ch * 7) % 36),
                               static_cast<uint8_t>(1 + ch), 0, 0};
    }
  }
  song.patterns.push_back(pattern);
  song.order = {0, 0};
  return WriteMod(song);
}

// Varies the format with the index so that the mixer meets mixed input: 0, 3 and 6 are stereo,
// even ones are at 44100 Hz and odd ones at 22050 Hz. The length grows too, up to 8000 + 1500 * 7
// = 18,500 frames for index 7, so the voices end at different times.
std::shared_ptr<ZGWave> Effect(int index) {
  auto wave = std::make_shared<ZGWave>();
  wave->channels = index % 3 == 0 ? 2 : 1;
  wave->sampleRate = index % 2 ? 22050 : 44100;
  const size_t frames = 8000 + 1500 * index;
  for (size_t i = 0; i < frames * wave->channels; ++i) {
    wave->samples.push_back(
        static_cast<int16_t>(std::lrint(8000 * std::sin(i * 0.05 * (index + 1)))));
  }
  return wave;
}

// Ten seconds of 44.1 kHz output from 8 effect voices (restarted as they end, each at its
// own rate and pan) and one song, rendered in device-sized blocks.
void BM_MixEightVoicesAndSongTenSeconds(benchmark::State& state) {
  const std::vector<uint8_t> songBytes = BusySong();
  std::unique_ptr<ZGSong> song = ZGSong::LoadMemory(songBytes.data(), songBytes.size());
  if (!song) {
    state.SkipWithError("song did not load");
    return;
  }
  std::vector<std::shared_ptr<ZGWave>> effects;
  for (int i = 0; i < 8; ++i) effects.push_back(Effect(i));
  constexpr int32_t kSeconds = 10;
  constexpr int32_t kBlock = 1024;
  // Two values per frame, left and right, while Render is given the count in frames.
  std::vector<int16_t> out(kBlock * 2);
  double busy = 0;
  for (auto _ : state) {
    ZGMixer mixer;
    mixer.SetMasterValue(192);
    // The song is started over for each new mixer, so every iteration renders the same stretch of
    // music.
    song->Start(ZGMixer::kRate);
    mixer.AttachSong(song.get(), 32);
    const auto start = std::chrono::steady_clock::now();
    // Whole blocks are rendered, so the last one runs slightly past the end: 441,000 frames take
    // 431 blocks of 1024, which is 441,344 frames.
    for (int32_t done = 0; done < ZGMixer::kRate * kSeconds; done += kBlock) {
      // Voices are looked at once per block, so one that ends inside a block is restarted at the
      // start of the next.
      for (int v = 0; v < 8; ++v) {
        if (!mixer.IsVoicePlaying(v)) {
          // The rate is multiplied before the integer division by 4. Voice 1 plays at its own
          // 22050, voice 0 at 44100 * 3 / 4 = 33075 and voice 7 at 22050 * 10 / 4 = 55125.
          mixer.PlayOnVoice(v, effects[v], 40 + v, 30 * v, effects[v]->sampleRate * (v + 3) / 4);
        }
      }
      mixer.Render(out.data(), kBlock);
      benchmark::DoNotOptimize(out.data());
    }
    busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The mixer holds a bare pointer to the song, so it lets go before the song stops. The song
    // itself is reused by the next iteration.
    mixer.DetachSong();
    song->Stop();
  }
  // An average of 0.05 s of work for ten seconds of sound gives 0.5 percent.
  state.counters["percent_of_real_time"] =
      100.0 * busy / (static_cast<double>(state.iterations()) * kSeconds);
}
BENCHMARK(BM_MixEightVoicesAndSongTenSeconds)->Unit(benchmark::kMillisecond);

ZGBitmap Picture(int32_t width, int32_t height, const char* name) {
  ZGBitmap b;
  b.Allocate(width, height, 8);
  // The product is shifted first and then cut to its low 8 bits: pixel 100 gives 3100 >> 3 = 387,
  // stored as 131. The palette has all 256 entries, so every such value has a colour.
  for (size_t i = 0; i < b.pixels.size(); ++i) b.pixels[i] = static_cast<uint8_t>(i * 31 >> 3);
  b.palette.resize(256);
  for (int i = 0; i < 256; ++i) b.palette[i] = ZGColor::FromRGBA(i, 255 - i, i / 2, 255);
  b.name = name;
  return b;
}

void BM_DecodeBmp640x480x8(benchmark::State& state) {
  const std::vector<uint8_t> file = WriteBMP(Picture(640, 480, "background"));
  for (auto _ : state) {
    ZGBitmap bitmap;
    if (!LoadBMPBytes(bitmap, file.data(), file.size(), 0)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(bitmap.pixels.data());
  }
  // Counts the bytes of the encoded file, not of the decoded pixels.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_DecodeBmp640x480x8);

// The same file through SDL's own loader, the usual choice for reading bitmaps.
void BM_SDLLoadBmp640x480x8(benchmark::State& state) {
  const std::vector<uint8_t> file = WriteBMP(Picture(640, 480, "background"));
  for (auto _ : state) {
    // SDL reads straight from the file's bytes without copying them, so they must outlive the
    // call. The final 1 makes SDL close the stream itself; the surface is still freed by hand
    // below, inside the timed loop.
    SDL_Surface* surface =
        SDL_LoadBMP_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
    if (!surface) state.SkipWithError(SDL_GetError());
    benchmark::DoNotOptimize(surface);
    SDL_FreeSurface(surface);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_SDLLoadBmp640x480x8);

// An animation of 60 frames of 64 x 64 pixels with their own palettes.
void BM_DecodeImst60Frames(benchmark::State& state) {
  std::vector<ZGBitmap> frames;
  for (int i = 0; i < 60; ++i) frames.push_back(Picture(64, 64, "frame"));
  const std::vector<uint8_t> file = WriteIMST(frames);
  for (auto _ : state) {
    int32_t count = 0;
    // A new vector each time, so the allocation of the 60 bitmaps is part of the measured cost.
    std::vector<ZGBitmap> decoded;
    if (LoadIMSTBytes(file.data(), file.size(), &count, &decoded, 0) != kImstLoaded) {
      state.SkipWithError("decode failed");
    }
    benchmark::DoNotOptimize(decoded.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_DecodeImst60Frames);

}  // namespace
