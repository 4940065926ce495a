/*
 * Starts and stops a whole game on a memory screen, once for each config.cfg case. The fixture
 * mounts a temporary folder as the current file system, and each case rewrites config.cfg there
 * before StartGame reads it. Systems().screen must point at the screen before the start, and
 * Systems() is reset before the screen goes out of scope.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameTestSupport.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"

namespace {

namespace fs = std::filesystem;

class StartGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("corvent-start-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    fileSystem_.AddManager(std::make_unique<ZGDiskFileManager>(), dir_.string() + "/");
    SetCurrentFileSystem(&fileSystem_);
  }
  void TearDown() override {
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
    // Removed first, so the case without a file does not see the file of the case before.
    fs::remove(dir_ / "config.cfg");
    // The stream is a temporary: it is closed, and the text on disk, before StartGame runs.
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
    Systems() = ZGSystems{};
  }
}

}  // namespace
