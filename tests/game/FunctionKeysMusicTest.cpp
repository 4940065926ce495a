// The game object's function keys, the F1 step and the music rotation over a memory screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/FrameLoop.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"
#include "settings/CVSettings.h"
#include "sound/ZGSoundManager.h"
#include "support/GameTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Songs load unless their name says "broken"; one song plays at a time until the test ends it.
class PlaylistSound : public ZGSilentSoundManager {
 public:
  // The handle is the song's index in names, so the first song that loads is 0 and a broken one
  // uses up no number.
  bool LoadSong(const std::string& name, int32_t* handle) override {
    if (name.find("broken") != std::string::npos) return false;
    // Only the file name is kept, which spares the expectations the temp folder's path.
    names.push_back(fs::path(name).filename().string());
    *handle = static_cast<int32_t>(names.size()) - 1;
    return true;
  }
  bool PlaySong(int32_t handle) override {
    // at() throws on a handle that LoadSong never gave out, so a bad index fails the test instead
    // of reading past the list.
    log.push_back("play " + names.at(size_t(handle)));
    playing = true;
    return true;
  }
  bool StopSong() override {
    log.push_back("stop");
    playing = false;
    return true;
  }
  bool IsSongPlaying() override { return playing; }
  void SetSoundEnabled(bool on) override { log.push_back(on ? "sound on" : "sound off"); }
  // Logged as a whole percentage: a volume of 0.25 becomes "volume 25".
  void SetVolume(float v) override { log.push_back("volume " + std::to_string(int(v * 100))); }

  std::vector<std::string> names;
  std::vector<std::string> log;
  bool playing = false;
};

// Makes LoadSongs public, so a test can write its files first and load them when it likes.
class SongGame : public CVGame {
 public:
  using CVGame::LoadSongs;
};

// A real CVGame over a memory screen, a disk folder for the songs and a recording sound manager.
// Tests drive it one frame at a time through Frame and Key, then read the sound log or the
// settings.
class FunctionKeysMusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("corvent-songs-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "music");
    // The folder is added with its closing slash, and game file names are then looked up below it.
    fileSystem_.AddManager(std::make_unique<ZGDiskFileManager>(), dir_.string() + "/");
    SetCurrentFileSystem(&fileSystem_);
    screen_ = std::make_unique<ZGMemoryScreen2D>(&game_);
    ZGScreenDescription description;
    screen_->Create(description, "Corvent");
    registry_.entries = {{"CVMainMenu", "mainmenu", &menuType_, 0x001F},
                         {"CVSettingsMenu", "settingsmenu", &menuType2_, 0x7C00}};
    // The game reaches its systems through these global pointers, so they are set before any frame
    // runs.
    Systems().screen = screen_.get();
    Systems().entityRegistry = &registry_;
    Systems().soundManager = &sound_;
    Systems().settings = &settings_;
    Systems().game = &game_;
  }
  void TearDown() override {
    // ShutDown comes first, while the systems it may use are still published. The pointers are
    // cleared next, since the fixture's members are destroyed after TearDown and would leave them
    // dangling.
    game_.ShutDown();
    ResetSystems();
    SetCurrentFileSystem(nullptr);
    fs::remove_all(dir_);
  }
  void Songs(std::initializer_list<const char*> names) {
    // Files named "broken" are written as well, so what keeps them off the playlist is the failed
    // load and not a missing file.
    for (const char* name : names) std::ofstream(dir_ / "music" / name) << "song";
    game_.LoadSongs();
  }
  void Frame(float ms, std::vector<ZGGameEvent> input = {}) {
    // The tick carries tenths of a millisecond, so 10 ms is sent as 100. It goes in ahead of the
    // input, which makes the input part of that frame.
    queue_.push_back({kEventFrameTick, static_cast<uint32_t>(ms * 10.0f)});
    for (const ZGGameEvent& e : input) queue_.push_back(e);
    game_.DoFrame(queue_);
  }
  // A key press costs a 10 ms frame of its own, which counts towards timers and the music check.
  void Key(int32_t key) { Frame(10, {{kEventKey, static_cast<uint32_t>(key)}}); }
  // Ends the playing song, as the sound manager does when a song reaches its end.
  void SongEnds() { sound_.playing = false; }

  fs::path dir_;
  ZGFileSystem fileSystem_;
  SongGame game_;
  std::unique_ptr<ZGMemoryScreen2D> screen_;
  CountingSceneType menuType_, menuType2_;
  SceneRegistry registry_;
  PlaylistSound sound_;
  CVSettings settings_;
  ZGGameEventQueue queue_;
};

// With three songs the order is index 1, 2, then back to 0. A new song starts only in a frame that
// finds the last one ended.
TEST_F(FunctionKeysMusicTest, TheFirstSongIsEntryOneAndTheRotationWraps) {
  Songs({"a.mod", "b.s3m", "c.xm"});
  ASSERT_EQ(sound_.names, (std::vector<std::string>{"a.mod", "b.s3m", "c.xm"}));
  Frame(10);
  Frame(10);  // still playing: nothing new
  SongEnds();
  Frame(10);
  SongEnds();
  Frame(10);
  EXPECT_EQ(sound_.log, (std::vector<std::string>{"play b.s3m", "play c.xm", "play a.mod"}));
}

// With a single song, entry one wraps to index 0, and so does every step after it.
TEST_F(FunctionKeysMusicTest, OneSongRepeatsAndSongsThatDoNotLoadAreLeftOut) {
  Songs({"broken.mod", "only.xm"});
  ASSERT_EQ(sound_.names, std::vector<std::string>{"only.xm"});
  Frame(10);
  SongEnds();
  Frame(10);
  EXPECT_EQ(sound_.log, (std::vector<std::string>{"play only.xm", "play only.xm"}));
}

TEST_F(FunctionKeysMusicTest, AnEmptyPlaylistPlaysNothing) {
  Songs({"broken.mod"});
  for (int i = 0; i < 5; ++i) Frame(10);
  EXPECT_TRUE(sound_.log.empty());
}

// The rotation stands at index 1 before the switch and moves on to 0 after it, so the interrupted
// song is not resumed.
TEST_F(FunctionKeysMusicTest, TheMusicStopsDuringATransitionAndTheNextSongFollowsIt) {
  Songs({"a.mod", "b.mod"});
  Frame(10);
  ASSERT_EQ(sound_.log, std::vector<std::string>{"play b.mod"});
  sound_.log.clear();
  game_.QueueScene("CVMainMenu", "mainmenu", 0);
  Frame(10);  // the switch: the transition starts after this frame's music check
  Frame(10);
  ASSERT_TRUE(game_.IsTransitionActive());
  Frame(500);
  // The song is stopped in each frame of the transition, even when it is already silent: once in
  // the 10 ms frame and once in the 500 ms frame.
  EXPECT_EQ(sound_.log, (std::vector<std::string>{"stop", "stop"}));
  while (game_.IsTransitionActive()) Frame(100);
  Frame(10);
  // Only the last entry is compared, because the frames of the loop above have added further
  // stops.
  EXPECT_EQ(sound_.log.back(), "play a.mod");
}

TEST_F(FunctionKeysMusicTest, MusicOffKeepsSilenceAndF5StopsTheSong) {
  Songs({"a.mod", "b.mod"});
  Frame(10);
  // F5 is kKeyF1 + 4, as the function keys are numbered in a row.
  Key(kKeyF1 + 4);
  EXPECT_EQ(settings_.musicOff, 1);
  EXPECT_EQ(sound_.log, (std::vector<std::string>{"play b.mod", "stop"}));
  for (int i = 0; i < 3; ++i) Frame(10);
  // Still the two entries from before: with music off, a silent frame neither starts a song nor
  // stops one again.
  EXPECT_EQ(sound_.log.size(), 2u);
  Key(kKeyF1 + 4);
  EXPECT_EQ(settings_.musicOff, 0);
  // The next song starts within the same frame as the key press.
  EXPECT_EQ(sound_.log.back(), "play a.mod");
}

TEST_F(FunctionKeysMusicTest, F6StepsTheSoundLevelThroughFiveValues) {
  // Each level is worth a quarter of full volume, so 3 gives 75. Level 4 wraps to 0, which turns
  // the sound off and stops the song instead of setting a volume of 0.
  const struct {
    int32_t from;
    int32_t to;
    std::vector<std::string> log;
  } cases[] = {{4, 0, {"sound off", "stop"}},
               {0, 1, {"sound on", "volume 25"}},
               {2, 3, {"sound on", "volume 75"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    settings_.musicOff = 1;  // no song starts in the way
    settings_.soundLevel = c.from;
    sound_.log.clear();
    Key(kKeyF1 + 5);
    EXPECT_EQ(settings_.soundLevel, c.to);
    EXPECT_EQ(sound_.log, c.log);
  }
}

// Key frames count as well: the first press comes at about 410 ms and is too early, the second at
// about 1020 ms and counts. Measured from there, the next two come at about 510 and 1020 ms. The
// mode runs 0, 1, 2 and back to 0.
TEST_F(FunctionKeysMusicTest, F1CyclesTheBackgroundAtMostOnceASecond) {
  settings_.backgroundMode = 0;
  // The first press counts only once more than 1000 ms of frames have passed since start.
  Frame(400);
  Key(kKeyF1);
  EXPECT_EQ(settings_.backgroundMode, 0);
  Frame(600);
  Key(kKeyF1);
  EXPECT_EQ(settings_.backgroundMode, 1);
  // A second press within the second after it does nothing; after it, it counts again.
  Frame(500);
  Key(kKeyF1);
  EXPECT_EQ(settings_.backgroundMode, 1);
  Frame(500);
  Key(kKeyF1);
  EXPECT_EQ(settings_.backgroundMode, 2);
  Frame(1001);
  Key(kKeyF1);
  EXPECT_EQ(settings_.backgroundMode, 0);
}

TEST_F(FunctionKeysMusicTest, F12ShowsTheFrameRateAndKeysTheRoomEngineDoesNotHaveDoNothing) {
  for (int32_t key : {kKeyF1 + 1, kKeyF1 + 2, kKeyF1 + 3, kKeyF1 + 8, kKeyF1 + 9, kKeyF1 + 10})
    Key(key);  // no room engine here: nothing happens, nothing breaks
  EXPECT_FALSE(game_.IsShowingFrameRate());
  Key(kKeyF12);
  EXPECT_TRUE(game_.IsShowingFrameRate());
}

TEST_F(FunctionKeysMusicTest, PostedEventsReachTheFrameThatDrainsThem) {
  settings_.stereoReversed = 0;
  // PostEvent only stores the F8 press. The setting is unchanged until a frame takes the event up.
  game_.PostEvent({kEventKey, static_cast<uint32_t>(kKeyF1 + 7)});
  EXPECT_EQ(settings_.stereoReversed, 0);
  Frame(10);
  EXPECT_EQ(settings_.stereoReversed, 1);
}

// The shutdown comes one frame after a scene switch, so it also has to end any transition under
// way. TearDown calls ShutDown again, so a second call must do no harm.
TEST_F(FunctionKeysMusicTest, ShutDownEndsTheSceneSavesNothingItHasNotAndForgetsThePlayers) {
  game_.QueueScene("CVMainMenu", "mainmenu", 0);
  Frame(10);
  game_.State().session.players.resize(2);
  game_.State().session.rememberedBoardOrder = std::vector<uint32_t>{1, 2};
  // Hidden on purpose, so the check below can tell that ShutDown brought the cursor back.
  screen_->ShowSystemCursor(false);
  game_.ShutDown();
  EXPECT_EQ(game_.GetScene(), nullptr);
  EXPECT_FALSE(menuType_.IsLoaded());
  EXPECT_FALSE(screen_->IsSystemCursorHidden());
  EXPECT_TRUE(game_.State().session.players.empty());
  EXPECT_FALSE(game_.State().session.rememberedBoardOrder.has_value());
  EXPECT_FALSE(game_.IsTransitionActive());
}

// Notes what the game asks of the window's pointer.
class HoldingSource : public ZGEventSource {
 public:
  void PumpEvents(ZGGameEventQueue&) override {}
  void WaitForEvents(double) override {}
  // Logs the position with each call, which shows that the pointer is freed at the place where it
  // was held.
  void HoldPointer(bool held, ZGPoint at) override {
    log.push_back((held ? "hold " : "free ") + std::to_string(at.x) + "," + std::to_string(at.y));
  }
  std::vector<std::string> log;
};

// The six entries in turn: wanted, deactivated, activated again, no longer wanted, wanted again,
// scene changed. Losing activation frees the pointer but keeps the wish, so activation alone holds
// it again; a scene change drops the wish too.
TEST_F(FunctionKeysMusicTest, ThePointerIsHeldOnlyWhileWantedActiveAndOnTheSameScene) {
  HoldingSource source;
  game_.SetEventSource(&source);
  Frame(10, {{kEventMouseMove, PackMousePosition(300, 400)}});
  game_.SetPointerHeld(true);
  Frame(10, {{kEventDeactivated, 0}});
  Frame(10, {{kEventActivated, 0}});
  game_.SetPointerHeld(false);
  game_.SetPointerHeld(true);
  game_.QueueScene("CVMainMenu", "mainmenu", 0);  // a new scene starts with the pointer free
  Frame(10);
  EXPECT_FALSE(game_.IsPointerHoldWanted());
  EXPECT_EQ(source.log, (std::vector<std::string>{"hold 300,400", "free 300,400", "hold 300,400",
                                                  "free 300,400", "hold 300,400", "free 300,400"}));
  // source is a local variable, so the game must let go of it before the test returns and TearDown
  // uses the game again.
  game_.SetEventSource(nullptr);
}

}  // namespace
