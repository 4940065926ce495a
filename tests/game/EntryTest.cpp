/*
 * Runs the whole game once on a headless platform and checks how it starts and ends.
 * NotingPlatform hands out a screen, a sound manager and a settings manager whose destructors
 * write to a shared list, together with a mark if a later system is still published. After RunGame
 * returns, the test reads that list, the published pointers and the clocks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Systems.h"
#include "engine/HeadlessPlatform.h"
#include "game/Entry.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "settings/ZGSettingsManager.h"
#include "sound/ZGSoundManager.h"
#include "support/EmptySettingsStore.h"

namespace {

// Global because the systems that write to it are already gone when the test reads it.
std::vector<std::string> g_destroyed;

// Each system notes, as it goes, which of the systems made after it are still published:
// in a true reverse order none are.
class NotingScreen : public ZGMemoryScreen2D {
 public:
  using ZGMemoryScreen2D::ZGMemoryScreen2D;
  ~NotingScreen() override {
    g_destroyed.push_back(std::string("screen") + (Systems().soundManager ? " +sound" : ""));
  }
};

// Looks for the settings manager, the next system after sound, so a wrong order shows up as "sound
// +settings".
class NotingSound : public ZGSilentSoundManager {
 public:
  ~NotingSound() override {
    g_destroyed.push_back(std::string("sound") + (Systems().settingsManager ? " +settings" : ""));
  }
};

// Answers 1 to the key and root calls, and names the temp directory as the user's data folder,
// with the slash at its end.
class NotingSettings : public EmptySettingsStore {
 public:
  ~NotingSettings() override {
    g_destroyed.push_back(std::string("settings") + (Systems().lobbyCallback ? " +lobby" : ""));
  }
  int CloseKey() override { return 1; }
  int UseLocalMachine() override { return 1; }
  int UseCurrentUser() override { return 1; }
  std::string GetUserDataFolder(const std::string&) override {
    return std::filesystem::temp_directory_path().string() + "/";
  }
};

// Replaces only the three factories; clock, events and run script stay those of the headless
// platform.
class NotingPlatform : public ZGHeadlessPlatform {
 public:
  using ZGHeadlessPlatform::ZGHeadlessPlatform;
  std::unique_ptr<ZGScreen2D> CreateScreen(ZGGame& game) override {
    return std::make_unique<NotingScreen>(&game);
  }
  std::unique_ptr<ZGSoundManager> CreateSoundManager() override {
    return std::make_unique<NotingSound>();
  }
  std::unique_ptr<ZGSettingsManager> CreateSettingsManager(const std::string&,
                                                           const std::string&) override {
    return std::make_unique<NotingSettings>();
  }
};

TEST(Entry, RunsTheLoopUntilTheEndTimeAndDestroysTheSystemsInReverseOrder) {
  // The list outlives a test, so a repeated run in the same process would otherwise start with old
  // entries.
  g_destroyed.clear();
  ZGRunScript run;
  run.quitAfterMs = 500;
  NotingPlatform platform(run);
  EXPECT_EQ(RunGame(platform, ""), 0);
  // An exact match checks two things at once: the order, and that no entry carries a "+" mark.
  EXPECT_EQ(g_destroyed, (std::vector<std::string>{"settings", "sound", "screen"}));
  EXPECT_EQ(Systems().game, nullptr);
  EXPECT_EQ(Systems().screen, nullptr);
  EXPECT_EQ(Systems().settings, nullptr);
  EXPECT_EQ(Systems().gameState, nullptr);
  // The virtual clock ran half a second of frames and the process clock is back.
  EXPECT_GE(platform.Clock().NowMicroseconds(), 500'000u);
  // The end time is noticed at a frame boundary, so the clock may pass 500 ms by up to 20 ms.
  EXPECT_LT(platform.Clock().NowMicroseconds(), 520'000u);
  EXPECT_NE(&CurrentClock(), &platform.Clock());
}

}  // namespace
