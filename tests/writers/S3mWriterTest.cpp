/*
 * Builds a small song, writes it as an S3M module and has libxmp load and play the bytes. The
 * second test breaks one property of the same song at a time and expects an empty result from the
 * writer.
 */
#include <gtest/gtest.h>
#include <xmp.h>

#include <cmath>

#include "writers/ZGS3mWriter.h"

namespace {

ZGS3mSong TwoNoteSong() {
  ZGS3mSong song;
  song.title = "Test Tune";
  song.speed = 3;
  song.tempo = 140;
  song.channels = 2;
  ZGS3mSample s;
  s.name = "sine";
  // 0.0982 is about 2π / 64, so the 64 values make one full sine cycle, and the peak of 100 fits a
  // signed byte.
  for (int i = 0; i < 64; ++i) s.data.push_back(static_cast<int8_t>(100 * std::sin(i * 0.0982f)));
  s.loopStart = 0;
  s.loopEnd = 64;
  song.samples = {s, s};
  ZGS3mPattern p;
  p.channels = 2;
  p.rows[0][0] = {0x40, 1, 48, 0, 0};
  // Letters count from A as 1, so H gives 8.
  p.rows[8][1] = {0x47, 2, 255, 'H' - 'A' + 1, 0x23};
  p.rows[16][0] = {254, 0, 255, 0, 0};
  song.patterns = {p, p};
  // Pattern 0 appears twice, so the order length, 3, differs from the pattern count, 2.
  song.order = {0, 1, 0};
  return song;
}

TEST(S3mWriter, WritesAModuleLibxmpPlays) {
  std::vector<uint8_t> bytes = WriteS3m(TwoNoteSong());
  ASSERT_FALSE(bytes.empty());
  xmp_context ctx = xmp_create_context();
  ASSERT_EQ(xmp_load_module_from_memory(ctx, bytes.data(), static_cast<long>(bytes.size())), 0);
  xmp_module_info info;
  xmp_get_module_info(ctx, &info);
  EXPECT_STREQ(info.mod->name, "Test Tune");
  EXPECT_EQ(info.mod->pat, 2);
  ASSERT_GE(info.mod->len, 3);  // the order list is padded to an even length with end marks
  EXPECT_EQ(info.mod->xxo[0], 0);
  EXPECT_EQ(info.mod->xxo[1], 1);
  EXPECT_EQ(info.mod->xxo[2], 0);
  EXPECT_EQ(info.mod->smp, 2);
  EXPECT_EQ(info.mod->spd, 3);
  EXPECT_EQ(info.mod->bpm, 140);
  ASSERT_EQ(xmp_start_player(ctx, 22050, 0), 0);
  // 4096 values are 2048 stereo frames, about 93 ms at 22050 Hz; twenty buffers cover under two
  // seconds.
  std::vector<int16_t> pcm(4096);
  int loud = 0;
  for (int i = 0;
       i < 20 && xmp_play_buffer(ctx, pcm.data(), static_cast<int>(pcm.size() * 2), 0) == 0; ++i)
    for (int16_t v : pcm) loud += std::abs(v) > 1000;
  EXPECT_GT(loud, 0);  // the first note sounds
  // Tear down in reverse: player, module, then context.
  xmp_end_player(ctx);
  xmp_release_module(ctx);
  xmp_free_context(ctx);
}

TEST(S3mWriter, RefusesWhatTheFormatCannotHold) {
  struct Case {
    const char* what;
    void (*change)(ZGS3mSong&);
  };
  const Case cases[] = {
      {"no order", [](ZGS3mSong& s) { s.order.clear(); }},
      {"order past the patterns", [](ZGS3mSong& s) { s.order.push_back(2); }},
      {"too many channels", [](ZGS3mSong& s) { s.channels = 17; }},
      {"loop past the sample", [](ZGS3mSong& s) { s.samples[0].loopEnd = 65; }},
      {"too many samples", [](ZGS3mSong& s) { s.samples.resize(100, s.samples[0]); }},
  };
  for (const Case& c : cases) {
    // A fresh song for each case keeps one change from hiding another. Order entry 2 is one past
    // the two patterns, and loop end 65 one past the 64 sample values.
    ZGS3mSong song = TwoNoteSong();
    c.change(song);
    EXPECT_TRUE(WriteS3m(song).empty()) << c.what;
  }
}

}  // namespace
