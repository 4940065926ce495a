/*
 * Drives the game's music track calls against a sound double that logs voice operations as text.
 * The wave file is on disk and reaches the double through a file system and a resource cache,
 * which the global systems are pointed at. One comparison of the whole log at the end shows which
 * calls were made and in what order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"
#include "gfx/ZGResourceCache.h"
#include "sound/ZGSoundManager.h"
#include "support/GameTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Plays every wave on voice 40 + wave and notes the reserved voice operations.
class NotingSound : public ZGSilentSoundManager {
 public:
  bool LoadWave(ZGFile*, int32_t* wave) override {
    *wave = nextWave++;
    return true;
  }
  bool UnloadWave(int32_t wave) override {
    log.push_back("unload " + std::to_string(wave));
    return true;
  }
  // The voice number is the wave number plus 40, so wave 3 plays on voice 43 and the log shows if
  // the two are mixed up.
  bool PlayWave(int32_t wave, int32_t* play, bool loop) override {
    *play = 40 + wave;
    log.push_back("play " + std::to_string(wave) + (loop ? " looping" : ""));
    return true;
  }
  bool SetVoiceVolume(int32_t play, float volume) override {
    log.push_back("volume " + std::to_string(play) + " " + std::to_string(int(volume)));
    return true;
  }
  bool ReservedVoiceOp1(int32_t play, float value) override {
    log.push_back("op1 " + std::to_string(play) + " " + std::to_string(int(value)));
    // The test still expects the track to count as playing after this false, so the result must
    // not decide the state.
    return false;
  }
  bool ReservedVoiceOp2(int32_t play, float value) override {
    log.push_back("op2 " + std::to_string(play) + " " + std::to_string(int(value)));
    return false;
  }
  int32_t nextWave = 3;
  std::vector<std::string> log;
};

TEST(MusicTracks, TrackPlaysItsWaveOnceOnAVoiceAndShutDownReleasesIt) {
  const fs::path dir = fs::temp_directory_path() / ("corvent-music-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "theme.wav") << "RIFF";
  ZGFileSystem fileSystem;
  fileSystem.AddManager(std::make_unique<ZGDiskFileManager>(), dir.string() + "/");
  NotingSound sound;
  ZGResourceCache cache(nullptr, &fileSystem, &sound);
  GameFixture f;
  // Both objects are declared before the fixture and so outlive it.
  Systems().soundManager = &sound;
  Systems().resourceCache = &cache;

  f.game.AddMusicTrack(5, "theme.wav");
  f.game.PlayMusicTrack(9, 1);  // unknown: nothing
  EXPECT_FALSE(f.game.IsMusicTrackPlaying());
  f.game.PlayMusicTrack(5, 2);
  EXPECT_TRUE(f.game.IsMusicTrackPlaying());
  f.game.PlayMusicTrack(5, 4);  // already on its voice: only the operation
  f.game.StopMusicTrack(6);
  EXPECT_FALSE(f.game.IsMusicTrackPlaying());
  // The qualified name calls ZGGame's own version without virtual dispatch.
  f.game.ZGGame::ShutDown();
  EXPECT_EQ(sound.log, (std::vector<std::string>{"play 3 looping", "volume 43 0", "op1 43 2",
                                                 "op1 43 4", "op2 43 6", "unload 3"}));
  fs::remove_all(dir);
}

}  // namespace
