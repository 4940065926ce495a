// After the window is made anew (F7 switches between window and full screen, and back) the
// whole frame is drawn and presented again: the menus look as they did at a fresh start.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/ZGGameEvent.h"
#include "game/CVGame.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "support/LiveGame.h"

namespace {

// What the window shows (not the frame buffer), above the menus' animated fire and bricks.
constexpr int32_t kStillRows = 372;

std::vector<uint16_t> Presented(LiveGame& game) {
  const ZGLockInfo shown = game.Screen().GetPresented();
  std::vector<uint16_t> pixels;
  for (int32_t y = 0; y < kStillRows && y < shown.height; ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(shown.pixels + size_t(y) * shown.pitch);
    pixels.insert(pixels.end(), row, row + shown.width);
  }
  return pixels;
}

size_t Differences(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

class WindowRemake : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowRemake, F7TwiceShowsTheSameMenuAsAFreshStartAndTheSwitchEnds) {
  if (!LiveGame::HaveData()) GTEST_SKIP() << "no data folder";
  LiveGame game({GetParam()});
  game.Settle();
  game.Move({630, 470});
  game.Wait(2000);  // the game menu's preview has turned over
  const std::vector<uint16_t> fresh = Presented(game);
  const bool fullScreen = game.Screen().IsFullScreen();
  for (int i = 0; i < 2; ++i) {
    game.Key(kKeyF1 + 6);
    game.Wait(100);
  }
  game.Wait(300);
  EXPECT_EQ(game.Screen().IsFullScreen(), fullScreen);
  EXPECT_FALSE(game.Screen().IsFullScreenSwitchInProgress());
  EXPECT_EQ(Differences(fresh, Presented(game)), 0u);
}

INSTANTIATE_TEST_SUITE_P(Menus, WindowRemake,
                         ::testing::Values("mainmenu", "settingsmenu", "stdgamemenu"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
