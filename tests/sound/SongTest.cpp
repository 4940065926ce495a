/*
 * Builds a tiny four-channel module in memory, checks the bytes the writer produces, then loads it
 * from a temporary file and plays it through a sound manager with an offline output. The fixture
 * initialises the manager and writes the file before each of its tests and deletes it afterwards.
 * LoadSong gives a handle and PlaySong starts it, but the song advances only as the test calls
 * Render. The tests follow a song to its end and through stop, unload, music off and failed loads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "sound/ZGAudioOutput.h"
#include "sound/ZGMixerSoundManager.h"
#include "writers/ZGModWriter.h"

namespace {

// One pattern of four rows: a square-wave note on each of the first two rows, then a
// pattern break on row 3, so the song lasts four rows (about half a second at speed 6).
ZGModSong ShortSong() {
  ZGModSong song;
  song.title = "short";
  ZGModSample square;
  square.name = "square";
  // One square wave of 64 signed samples, looped over its full length so that a note sounds on
  // instead of ending after 64 samples.
  for (int i = 0; i < 64; ++i) square.data.push_back(i < 32 ? 100 : -100);
  square.loopStart = 0;
  square.loopLength = 64;
  song.samples.push_back(square);
  ZGModPattern pattern;
  pattern.rows[0][0] = {13, 1, 0, 0};  // C-2
  pattern.rows[1][1] = {20, 1, 0, 0};  // G-2
  // Effect D is the pattern break. Without it all 64 rows would play, about 7.7 seconds, and the
  // loop that waits for the end would give up first.
  pattern.rows[3][0] = {0, 0, 0xD, 0};
  song.patterns.push_back(pattern);
  song.order = {0};
  return song;
}

std::filesystem::path WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
  auto path = std::filesystem::temp_directory_path() / name;
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete before its path is returned.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

struct SongFixture : ::testing::Test {
  ZGOfflineAudioOutput* output = nullptr;
  std::unique_ptr<ZGMixerSoundManager> sound;
  std::filesystem::path file;

  void SetUp() override {
    auto out = std::make_unique<ZGOfflineAudioOutput>();
    output = out.get();
    sound = std::make_unique<ZGMixerSoundManager>(std::move(out));
    // A fatal failure here makes gtest skip the test body, so the tests can rely on an initialised
    // manager and a written file.
    ASSERT_TRUE(sound->Init(8));
    auto bytes = WriteMod(ShortSong());
    ASSERT_FALSE(bytes.empty());
    // The process id keeps test processes running at the same time from overwriting or deleting
    // each other's file.
    file = WriteTemp("corvent-short-" + std::to_string(::getpid()) + ".mod", bytes);
  }
  void TearDown() override { std::filesystem::remove(file); }
};

}  // namespace

TEST(ModWriter, WritesTheProTrackerLayout) {
  auto bytes = WriteMod(ShortSong());
  // 20 title + 31 * 30 sample headers + 2 + 128 orders + 4 tag + one pattern + 64 sample bytes.
  ASSERT_EQ(bytes.size(), 20u + 930u + 2u + 128u + 4u + 1024u + 64u);
  // The tag follows the title, sample headers, length bytes and orders: 20 + 930 + 2 + 128 = 1080.
  EXPECT_EQ(std::string(bytes.begin() + 1080, bytes.begin() + 1084), "M.K.");
  EXPECT_EQ(bytes[950], 1);  // song length
  const size_t firstNote = 1084;
  // A note's period is split: its top four bits share the first byte with part of the sample
  // number, the rest fill the second. 428 is 0x1AC, stored as 1 and 0xAC.
  EXPECT_EQ((bytes[firstNote] & 0x0F) << 8 | bytes[firstNote + 1], 428);  // C-2
  EXPECT_EQ(bytes[firstNote + 2] >> 4, 1);                                // sample 1
  EXPECT_TRUE(WriteMod(ZGModSong{}).empty());                             // no order
  ZGModSong missing = ShortSong();
  // The song has pattern 0 only, so an order naming pattern 1 must be refused.
  missing.order = {1};
  EXPECT_TRUE(WriteMod(missing).empty());
}

TEST_F(SongFixture, AShortSongPlaysToItsEndAndThenReportsStopped) {
  int32_t song = -1;
  ASSERT_TRUE(sound->LoadSong(file.string(), &song));
  EXPECT_EQ(song, 0);
  ASSERT_TRUE(sound->PlaySong(song));
  EXPECT_TRUE(sound->IsSongPlaying());
  int blocks = 0;
  double energy = 0;
  // The block limit keeps a song that never reports its end from hanging the test.
  while (sound->IsSongPlaying() && blocks < 200) {  // 200 blocks = 4.6 s of audio
    for (int16_t s : output->Render(1024)) energy += std::abs(s);
    ++blocks;
  }
  EXPECT_FALSE(sound->IsSongPlaying());
  // Four rows of six ticks at 20 ms last 0.48 s, about 21 blocks of 1024 frames at 44100 Hz, so
  // both limits leave wide room.
  EXPECT_GT(blocks, 10);  // four rows take about half a second
  EXPECT_LT(blocks, 100);
  EXPECT_GT(energy, 0.0);
  // Once ended it stays silent, and it can be started again from the beginning.
  for (int16_t s : output->Render(1024)) EXPECT_EQ(s, 0);
  ASSERT_TRUE(sound->PlaySong(song));
  EXPECT_TRUE(sound->IsSongPlaying());
}

TEST_F(SongFixture, MusicOffRefusesToStartAndLeavesTheCurrentSongPlaying) {
  int32_t song = -1;
  ASSERT_TRUE(sound->LoadSong(file.string(), &song));
  ASSERT_TRUE(sound->PlaySong(song));
  sound->SetMusicEnabled(false);
  EXPECT_FALSE(sound->PlaySong(song));
  EXPECT_TRUE(sound->IsSongPlaying());
  // Stopping still works with music off, unlike StopVoice with sound off.
  EXPECT_TRUE(sound->StopSong());
  EXPECT_FALSE(sound->IsSongPlaying());
}

TEST_F(SongFixture, UnknownSongStopsTheCurrentOneAndUnloadWhilePlaying) {
  int32_t song = -1;
  ASSERT_TRUE(sound->LoadSong(file.string(), &song));
  ASSERT_TRUE(sound->PlaySong(song));
  // An unknown handle counts as success, yet the song that was playing is stopped.
  EXPECT_TRUE(sound->PlaySong(song + 7));
  EXPECT_FALSE(sound->IsSongPlaying());
  ASSERT_TRUE(sound->PlaySong(song));
  // Gets the song under way, so that the unload hits it in the middle of playing.
  output->Render(512);
  EXPECT_TRUE(sound->UnloadSong(song));
  EXPECT_FALSE(sound->IsSongPlaying());
  // Either return value is accepted, as long as no song plays afterwards.
  EXPECT_FALSE(sound->PlaySong(song) && sound->IsSongPlaying());
  // Runs the mixer once more with the song gone; a reference left behind would be used here.
  output->Render(512);
}

TEST_F(SongFixture, ASongThatFailsToLoadGivesMinusOneAndFailure) {
  // Starts at a value other than -1, so the check proves that the failed load wrote the handle.
  int32_t song = 3;
  EXPECT_FALSE(sound->LoadSong((file.string() + ".missing"), &song));
  EXPECT_EQ(song, -1);
  // This file exists but holds 300 equal bytes, so loading fails on its content and not on opening
  // it.
  auto junk = WriteTemp("corvent-junk-" + std::to_string(::getpid()) + ".xm",
                        std::vector<uint8_t>(300, 0x41));
  song = 3;
  EXPECT_FALSE(sound->LoadSong(junk.string(), &song));
  EXPECT_EQ(song, -1);
  // TearDown removes only the fixture's own file.
  std::filesystem::remove(junk);
  int32_t good = -1;
  ASSERT_TRUE(sound->LoadSong(file.string(), &good));
  EXPECT_EQ(good, 0);  // failed loads used no handle
}
