// Drives the real program headless with the shipped scripts in this folder, as a player
// would: the main menu, a setting changed in the settings menu, kept across a restart.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/ScreenshotReader.h"
#include "util/ReadFile.h"

namespace {

namespace fs = std::filesystem;

class MenusEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(CORVENT_BINARY_DIR) / "data" / "common.zga"))
      GTEST_SKIP() << "no data folder";
    dir_ = fs::temp_directory_path() / ("corvent-e2e-menus-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(const char* script) {
    const std::string command = "cd '" + dir_.string() +
                                "' && CORVENT_REPAINT_CHECK=1 XDG_CONFIG_HOME='" + dir_.string() +
                                "' XDG_DATA_HOME='" + dir_.string() +
                                "' '" CORVENT_BINARY_DIR "/corvent' --headless --script '" +
                                CORVENT_SOURCE_DIR "/tests/e2e/" + script + "' >> out.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ZGScreenshot Shot(const char* name) {
    ZGScreenshot shot;
    std::string error;
    EXPECT_TRUE(ReadScreenshot((dir_ / name).string(), shot, error)) << name << ": " << error;
    return shot;
  }
  std::string Settings() {
    std::string text;
    ReadWholeFile(dir_ / "Orvane" / "Corvent" / "settings.reg", text);
    return text;
  }
  // True when both pictures hold the same pixels inside the rectangle.
  static bool SameArea(const ZGScreenshot& a, const ZGScreenshot& b, ZGRect r) {
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        if (a.At(x, y) != b.At(x, y)) return false;
    return true;
  }
  static int CountNonBlack(const ZGScreenshot& a, ZGRect r) {
    int n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) n += a.At(x, y) != 0;
    return n;
  }

  fs::path dir_;
};

TEST_F(MenusEndToEnd, TheMusicSettingChangedInTheSettingsMenuIsKeptAcrossARestart) {
  ASSERT_EQ(Run("menus-settings.txt"), 0);
  const ZGScreenshot main = Shot("main.png");
  const ZGScreenshot before = Shot("settings-before.png");
  const ZGScreenshot after = Shot("settings-after.png");
  const ZGScreenshot back = Shot("back.png");
  ASSERT_EQ(main.width, 640);

  // The main menu: the title and the five buttons are drawn; the settings menu looks
  // different there; Back brings the main menu's buttons back.
  const ZGRect title{100, 540, 22, 138}, buttons{200, 440, 148, 364};
  EXPECT_GT(CountNonBlack(main, title), 5000);
  EXPECT_GT(CountNonBlack(main, buttons), 40000);
  EXPECT_FALSE(SameArea(main, before, title));
  EXPECT_TRUE(SameArea(main, back, buttons));

  // The music toggle changed its look, and the change was saved.
  const ZGRect musicToggle{320, 470, 76, 104};
  EXPECT_FALSE(SameArea(before, after, musicToggle));
  EXPECT_NE(Settings().find("\"Music Off\"=dword:00000001"), std::string::npos) << Settings();

  // A new run shows the setting as it was left.
  ASSERT_EQ(Run("menus-restart.txt"), 0);
  const ZGScreenshot restart = Shot("settings-restart.png");
  EXPECT_TRUE(SameArea(after, restart, musicToggle));
  EXPECT_NE(Settings().find("\"Music Off\"=dword:00000001"), std::string::npos);
}

}  // namespace
