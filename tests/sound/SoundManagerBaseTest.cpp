/*
 * Checks the state a sound manager keeps without any audio output: the volume is limited to
 * 0.01..1, and the switches are remembered even though Init and playing fail.
 */
#include <gtest/gtest.h>

#include "sound/ZGSoundManager.h"

TEST(SoundManagerBase, VolumeIsKeptBetweenOneHundredthAndOne) {
  ZGSilentSoundManager sound;
  EXPECT_FLOAT_EQ(sound.GetVolume(), 1.0f);
  sound.SetVolume(0.0f);
  EXPECT_FLOAT_EQ(sound.GetVolume(), 0.01f);
  sound.SetVolume(2.0f);
  EXPECT_FLOAT_EQ(sound.GetVolume(), 1.0f);
  sound.SetVolume(0.25f);
  EXPECT_FLOAT_EQ(sound.GetVolume(), 0.25f);
}

TEST(SoundManagerBase, SilentManagerRefusesEverythingButTheSetters) {
  ZGSilentSoundManager sound;
  EXPECT_FALSE(sound.Init(8));
  sound.SetSoundEnabled(false);
  sound.SetMusicEnabled(false);
  sound.SetStereoReversed(true);
  EXPECT_FALSE(sound.IsSoundEnabled());
  EXPECT_FALSE(sound.IsMusicEnabled());
  EXPECT_TRUE(sound.IsStereoReversed());
  // Preset to 7, so the -1 below must come from the failed LoadSong.
  int32_t song = 7;
  EXPECT_FALSE(sound.LoadSong("song.mod", &song));
  EXPECT_EQ(song, -1);
  int32_t play = 0;
  EXPECT_FALSE(sound.PlayWave(0, &play, false));
  EXPECT_FALSE(sound.IsSongPlaying());
}
