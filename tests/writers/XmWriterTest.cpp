// The extended-module writer, read back by the same library the game plays songs with.
#include <gtest/gtest.h>
#include <xmp.h>

#include <cstring>

#include "writers/ZGXmWriter.h"

namespace {

ZGXmSong SmallSong() {
  ZGXmSong song;
  song.title = "Writer Test";
  song.speed = 5;
  song.bpm = 140;
  song.channels = 3;  // rounded up to an even count
  ZGXmInstrument looped;
  looped.name = "looped";
  for (int i = 0; i < 64; ++i) looped.data.push_back(static_cast<int8_t>((i % 16) * 16 - 120));
  looped.loopStart = 16;
  looped.loopLength = 32;
  ZGXmInstrument oneShot;
  oneShot.name = "one shot";
  oneShot.data = {0, 127, -128, 64, -64, 1, -1, 0};
  oneShot.loopStart = 4;
  oneShot.loopLength = 40;  // runs past the end: written without a loop
  song.instruments = {looped, oneShot};
  ZGXmPattern first, second;
  first.channels = second.channels = 3;
  first.rows[0][0] = {49, 1, 0x10 + 40, 4, 0x23};
  second.rows[63][2] = {61, 2, 0, 0, 0};
  song.patterns = {first, second};
  song.order = {1, 0, 1};
  return song;
}

class XmRead : public ::testing::Test {
 protected:
  void SetUp() override { ctx_ = xmp_create_context(); }
  void TearDown() override {
    if (loaded_) xmp_release_module(ctx_);
    xmp_free_context(ctx_);
  }
  const xmp_module* Load(const std::vector<uint8_t>& bytes) {
    loaded_ = xmp_load_module_from_memory(ctx_, bytes.data(), static_cast<long>(bytes.size())) == 0;
    if (!loaded_) return nullptr;
    xmp_module_info info;
    xmp_get_module_info(ctx_, &info);
    return info.mod;
  }
  xmp_context ctx_ = nullptr;
  bool loaded_ = false;
};

TEST_F(XmRead, HeaderPatternsAndOrderReadBack) {
  const xmp_module* mod = Load(WriteXm(SmallSong()));
  ASSERT_NE(mod, nullptr);
  EXPECT_STREQ(mod->name, "Writer Test");
  EXPECT_EQ(mod->chn, 4);
  EXPECT_GE(mod->pat, 2);  // the library adds a blank pattern of its own
  EXPECT_EQ(mod->ins, 2);
  EXPECT_EQ(mod->spd, 5);
  EXPECT_EQ(mod->bpm, 140);
  ASSERT_EQ(mod->len, 3);
  EXPECT_EQ(mod->xxo[0], 1);
  EXPECT_EQ(mod->xxo[1], 0);
  EXPECT_EQ(mod->xxo[2], 1);
  // The note of the second pattern sits in its last row, third channel.
  const xmp_pattern* p = mod->xxp[1];
  ASSERT_EQ(p->rows, 64);
  const xmp_event& e = mod->xxt[p->index[2]]->event[63];
  EXPECT_NE(e.note, 0);
  EXPECT_EQ(e.ins, 2);
}

TEST_F(XmRead, SamplesComeBackExactlyWithTheirLoops) {
  const ZGXmSong song = SmallSong();
  const xmp_module* mod = Load(WriteXm(song));
  ASSERT_NE(mod, nullptr);
  ASSERT_GE(mod->smp, 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const xmp_sample& s = mod->xxs[i];
    const std::vector<int8_t>& data = song.instruments[static_cast<size_t>(i)].data;
    ASSERT_EQ(s.len, static_cast<int>(data.size()));
    EXPECT_EQ(std::memcmp(s.data, data.data(), data.size()), 0);  // deltas undone
  }
  EXPECT_TRUE(mod->xxs[0].flg & XMP_SAMPLE_LOOP);
  EXPECT_EQ(mod->xxs[0].lps, 16);
  EXPECT_EQ(mod->xxs[0].lpe, 48);
  EXPECT_FALSE(mod->xxs[1].flg & XMP_SAMPLE_LOOP);
}

}  // namespace
