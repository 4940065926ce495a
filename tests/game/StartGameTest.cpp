/*
 * Runs a whole game start and shutdown against a throwaway folder, with a screen held in memory.
 * The fixture makes a file system rooted in that folder the current one, and each test writes the
 * files the game is to find there. A test puts its screen, and if needed its sound manager, into
 * Systems() before StartGame, then checks the game, calls ShutDown and finally ResetSystems.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"
#include "gameplay/CVBoardSetList.h"
#include "gameplay/CVPlayMedia.h"
#include "sound/ZGSoundManager.h"
#include "support/GameTestSupport.h"
#include "support/LoadableBoardSet.h"

namespace {

namespace fs = std::filesystem;

class StartGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("corvent-start-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    fileSystem_.AddManager(std::make_unique<ZGDiskFileManager>(), dir_.string() + "/");
    SetCurrentFileSystem(&fileSystem_);
  }
  void TearDown() override {
    // The current file system is a plain pointer to a member of this fixture, so it is cleared
    // before that member is destroyed.
    SetCurrentFileSystem(nullptr);
    fs::remove_all(dir_);
  }

  fs::path dir_;
  ZGFileSystem fileSystem_;
};

TEST_F(StartGameTest, OpensTheWindowAndReadsConfigCfgLeavingAbsentKeysAlone) {
  const struct {
    const char* config;  // nullptr: no file
    bool showFps;
    bool highPriority;
  } cases[] = {
      {nullptr, false, false},
      {"ShowFPS 1\nHighPriorityClass 1\n", true, true},
      {"showfps 0\n", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config ? c.config : "no file");
    // Clears the previous row's file, so that a "no file" row means the same wherever it stands in
    // the table.
    fs::remove(dir_ / "config.cfg");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // StartGame reads it.
    if (c.config) std::ofstream(dir_ / "config.cfg") << c.config;
    CVGame game;
    ZGMemoryScreen2D screen(&game);
    Systems().screen = &screen;
    ASSERT_EQ(game.StartGame(), 1);
    EXPECT_TRUE(screen.IsCreated());
    EXPECT_EQ(screen.GetWidth(), 640);
    EXPECT_EQ(screen.GetTitle(), "Corvent");
    EXPECT_TRUE(screen.IsSystemCursorHidden());
    EXPECT_EQ(game.IsShowingFrameRate(), c.showFps);
    EXPECT_EQ(screen.IsHighPriority(), c.highPriority);
    game.ShutDown();
    EXPECT_FALSE(screen.IsSystemCursorHidden());
    // Systems() outlives this round's game and screen, so it is reset before they go out of scope.
    ResetSystems();
  }
}

// Remembers the songs it was asked to load; every one after the first fails.
class SongRecorder : public ZGSilentSoundManager {
 public:
  // The name is recorded before the outcome is chosen, so refused songs are listed too. A failing
  // call leaves `*handle` unwritten.
  bool LoadSong(const std::string& name, int32_t* handle) override {
    names.push_back(name);
    if (names.size() > 1) return false;
    *handle = 7;
    return true;
  }
  std::vector<std::string> names;
};

TEST_F(StartGameTest, LoadsSongsAndBoardSetsAndGivesThemBackAtShutDown) {
  WriteLoadableBoardSet(dir_ / "boards", "Light.bds", "First Light");
  fs::create_directories(dir_ / "music");
  // Written before the ".mod", so the expected order cannot come from the order of creation.
  std::ofstream(dir_ / "music" / "Tune.s3m") << "x";
  std::ofstream(dir_ / "music" / "Song.mod") << "x";

  CVGame game;
  ZGMemoryScreen2D screen(&game);
  SongRecorder sound;
  Systems().screen = &screen;
  Systems().soundManager = &sound;
  // The second song fails to load, and the start must still succeed.
  ASSERT_EQ(game.StartGame(), 1);
  // Every ".mod" before every ".s3m", whether or not it loads.
  EXPECT_EQ(sound.names, (std::vector<std::string>{"music/Song.mod", "music/Tune.s3m"}));
  ASSERT_EQ(game.State().boardSets.size(), 1u);
  EXPECT_EQ(game.State().boardSets[0]->title, "First Light");
  EXPECT_EQ(game.FindBoardSetByName("First Light"), 0);
  EXPECT_NE(game.PlayMedia(), nullptr);
  EXPECT_EQ(Systems().playMedia, game.PlayMedia());
  game.ShutDown();
  EXPECT_TRUE(game.State().boardSets.empty());
  EXPECT_EQ(game.PlayMedia(), nullptr);
  EXPECT_EQ(Systems().playMedia, nullptr);
  ResetSystems();
}

}  // namespace
