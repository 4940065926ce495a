// After the window is made anew (F7 switches between window and full screen, and back) the
// whole frame is drawn and presented again: the menus look as they did at a fresh start.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/ZGGameEvent.h"
#include "game/CVGame.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "support/LiveGame.h"

#if CORVENT_TESTS_HAVE_X11
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "frontend/sdl/ZGSDLScreen2D.h"
#endif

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

#if CORVENT_TESTS_HAVE_X11
// What the X server shows of the game's window (read from the server, not from the frame
// buffer), above the fire and bricks: one 0xRRGGBB value a pixel.
std::vector<uint32_t> WindowPicture(LiveGame& game, int& width) {
  std::vector<uint32_t> pixels;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!game.Window() || !SDL_GetWindowWMInfo(game.Window()->GetWindow(), &info) ||
      info.subsystem != SDL_SYSWM_X11)
    return pixels;
  Display* display = info.info.x11.display;
  XSync(display, False);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return pixels;
  width = attributes.width;
  const int rows = attributes.height * kStillRows / 480;
  XImage* image =
      XGetImage(display, info.info.x11.window, 0, 0, attributes.width, rows, AllPlanes, ZPixmap);
  if (!image) return pixels;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < attributes.width; ++x)
      pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
  XDestroyImage(image);
  return pixels;
}

class WindowRemakeInTheWindow : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowRemakeInTheWindow, F7TwiceShowsTheSameWindowAsAFreshStart) {
  if (!LiveGame::HaveData()) GTEST_SKIP() << "no data folder";
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (the test command runs under Xvfb)";
  LiveGame::Options options;
  options.firstScene = GetParam();
  options.window = true;
  LiveGame game(options);
  if (!game.Window()) GTEST_SKIP() << "no window";
  game.Settle();
  game.Move({630, 470});
  game.Wait(2000);
  int width = 0;
  const std::vector<uint32_t> fresh = WindowPicture(game, width);
  ASSERT_FALSE(fresh.empty()) << "not an X11 window";
  size_t lit = 0;
  for (uint32_t p : fresh) lit += p != 0;
  ASSERT_GT(lit, fresh.size() / 4) << "the fresh window shows the menu";
  for (int i = 0; i < 2; ++i) {
    game.Key(kKeyF1 + 6);
    game.Wait(100);
  }
  game.Wait(1000);
  // Presents follow the display's pace in real time while the frames above ran faster, so
  // the last ones may still be on their way to the X server on a loaded machine: a fault
  // shows as a window that stays different, not as one that is late.
  int widthAfter = 0;
  size_t differ = 0;
  for (int look = 0; look < 100; ++look) {
    const std::vector<uint32_t> after = WindowPicture(game, widthAfter);
    differ = fresh.size() == after.size() ? 0 : std::max(fresh.size(), after.size());
    for (size_t i = 0; fresh.size() == after.size() && i < fresh.size(); ++i)
      differ += fresh[i] != after[i];
    if (differ == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    game.Wait(10);
  }
  EXPECT_EQ(widthAfter, width);
  EXPECT_EQ(differ, 0u);
}

INSTANTIATE_TEST_SUITE_P(Menus, WindowRemakeInTheWindow,
                         ::testing::Values("mainmenu", "settingsmenu", "stdgamemenu"),
                         [](const auto& info) { return std::string(info.param); });
#endif

}  // namespace
