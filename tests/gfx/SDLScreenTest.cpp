// Opens the real window; skipped where there is no display (the test script provides a
// virtual one).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/sdl/WindowIcon.h"
#include "frontend/sdl/ZGSDLScreen2D.h"

#if CORVENT_TESTS_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace {

// A skip inside SetUp also skips the test body, so the tests may take a created screen for
// granted.
class SDLScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    ZGScreenDescription description;  // 640 x 480, 16 bits, windowed
    if (!screen.Create(description, "Corvent")) GTEST_SKIP() << "no usable display";
  }
  ZGSDLScreen2D screen{nullptr};
};

TEST_F(SDLScreenTest, OpensA640By480WindowTitledCorvent) {
  SDL_Window* window = screen.GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Corvent");
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(screen.GetWidth(), 640);
  EXPECT_EQ(screen.GetHeight(), 480);
  EXPECT_EQ(screen.GetPixelFormat().bitsPerPixel, 16);
  EXPECT_FALSE(screen.IsFullScreen());

  // A rectangle lists its x range first and then its y range, with the end values outside it.
  screen.FillRect({10, 20, 10, 20}, ZGColor::FromRGBA(255, 0, 0));
  EXPECT_EQ(screen.BufferUpdate(), 1);
  // A successful update uses up the dirty rectangles, so the next one has only newer changes to
  // convert.
  EXPECT_TRUE(screen.GetDirtyRects().empty());
}

TEST_F(SDLScreenTest, MousePositionsMapBothWays) {
  // Unscaled window: the picture fills it.
  EXPECT_EQ(screen.GetPictureRect(), (ZGRect{0, 640, 0, 480}));
  EXPECT_EQ(screen.WindowToBuffer(123, 45), (ZGPoint{123, 45}));
  EXPECT_EQ(screen.BufferToWindow({123, 45}), (ZGPoint{123, 45}));
  // A wide window: the 4:3 picture keeps its shape, bars left and right.
  SDL_SetWindowSize(screen.GetWindow(), 1280, 600);
  // Events are pumped so that SDL learns the new size. A window manager may still refuse it, which
  // is why the size is read back before any numbers are checked.
  SDL_PumpEvents();
  int w = 0, h = 0;
  SDL_GetWindowSize(screen.GetWindow(), &w, &h);
  if (w != 1280 || h != 600) GTEST_SKIP() << "window manager refused the size";
  // The height sets the scale: 600 / 480 = 1.25. The picture is then 640 * 1.25 = 800 wide,
  // leaving (1280 - 800) / 2 = 240 for each bar.
  EXPECT_EQ(screen.GetPictureRect(), (ZGRect{240, 1040, 0, 600}));
  EXPECT_EQ(screen.WindowToBuffer(240, 0), (ZGPoint{0, 0}));
  EXPECT_EQ(screen.WindowToBuffer(1039, 599), (ZGPoint{639, 479}));
  // Inside the left bar the result is negative: (100 - 240) / 1.25 = -112. With the third argument
  // true it is held at the edge instead, giving x 0.
  EXPECT_EQ(screen.WindowToBuffer(100, 300).x, -112);
  EXPECT_EQ(screen.WindowToBuffer(100, 300, true), (ZGPoint{0, 240}));
  EXPECT_EQ(screen.BufferToWindow({320, 240}), (ZGPoint{640, 300}));
  // Each buffer position must survive the trip to the window and back. For x 17 the exact window
  // position is 240 + 21.25; cut to 261 it would map back to 16.8 and so to 16, while 262 gives
  // 17.6 and so 17.
  for (ZGPoint p : {ZGPoint{0, 0}, ZGPoint{639, 479}, ZGPoint{17, 301}})
    EXPECT_EQ(screen.WindowToBuffer(screen.BufferToWindow(p).x, screen.BufferToWindow(p).y), p);
  screen.RefreshWindow();
}

TEST_F(SDLScreenTest, ToggleFullScreenRecreatesTheWindowWithoutImages) {
  auto image = std::make_unique<ZGImage>();
  // The size and the number of pixels have to agree: one by one needs a single value.
  image->width = image->height = 1;
  image->pixels = {1};
  ZGImageHandle h = kNoImage;
  screen.AddImage(std::move(image), h);
  if (!screen.ToggleFullScreen()) GTEST_SKIP() << "no full screen here";
  EXPECT_TRUE(screen.IsFullScreen());
  EXPECT_FALSE(screen.IsImage(h));
  EXPECT_STREQ(SDL_GetWindowTitle(screen.GetWindow()), "Corvent");
  // Switching back has to work too, since the first switch has replaced the window.
  ASSERT_TRUE(screen.ToggleFullScreen());
  EXPECT_FALSE(screen.IsFullScreen());
}

// The colour the window surface shows at a window pixel, as 8-bit red, green, blue.
SDL_Color SurfaceColour(ZGSDLScreen2D& screen, int x, int y) {
  // The surface is fetched on every call because SDL makes the old one invalid when the window
  // changes size.
  SDL_Surface* surface = SDL_GetWindowSurface(screen.GetWindow());
  SDL_Color c{0, 0, 0, 255};
  // A missing surface or a position past its right or lower edge reads as black.
  if (!surface || x >= surface->w || y >= surface->h) return c;
  // The pitch is counted in bytes and may include padding, so the row is found on a byte pointer
  // and only then read as whole pixels.
  const auto* line = static_cast<const uint8_t*>(surface->pixels) + size_t(y) * surface->pitch;
  uint32_t pixel = 0;
  if (surface->format->BytesPerPixel == 4)
    pixel = reinterpret_cast<const uint32_t*>(line)[x];
  else
    pixel = reinterpret_cast<const uint16_t*>(line)[x];
  SDL_GetRGB(pixel, surface->format, &c.r, &c.g, &c.b);
  return c;
}

TEST_F(SDLScreenTest, OnlyDirtyPartsReachTheWindowScaledAsTheMouseMapsThem) {
  SDL_SetWindowSize(screen.GetWindow(), 1280, 960);
  SDL_PumpEvents();
  int w = 0, h = 0;
  SDL_GetWindowSize(screen.GetWindow(), &w, &h);
  if (w != 1280 || h != 960) GTEST_SKIP() << "window manager refused the size";
  // Draws the entire picture at the new size first, so the partial updates below start from known
  // content.
  screen.RefreshWindow();
  // A red square, drawn and marked dirty: every window pixel that maps into it shows red.
  screen.FillRect({100, 110, 50, 60}, ZGColor::FromRGBA(255, 0, 0));
  ASSERT_EQ(screen.BufferUpdate(), 1);
  // At scale 2 the square covers window x 200 to 219 and y 100 to 119. The points are its first
  // corner, its last corner and one inside; 219 maps to 109.5, which must round down to 109 to
  // stay within the square.
  for (ZGPoint p : {ZGPoint{200, 100}, ZGPoint{219, 119}, ZGPoint{210, 110}}) {
    ASSERT_EQ(screen.WindowToBuffer(p.x, p.y).x / 10, 10);
    EXPECT_EQ(SurfaceColour(screen, p.x, p.y).r, 255) << p.x << "," << p.y;
    EXPECT_EQ(SurfaceColour(screen, p.x, p.y).g, 0);
  }
  // One window pixel to either side, 199 and 220, belongs to buffer columns 99 and 110, just
  // outside the square.
  EXPECT_EQ(SurfaceColour(screen, 199, 100).r, 0);
  EXPECT_EQ(SurfaceColour(screen, 220, 100).r, 0);
  // A change that nobody marked dirty is not converted: the window keeps the old picture.
  ZGLockInfo info;
  ASSERT_TRUE(screen.Lock(info));
  // Sets buffer pixel (300, 300) directly in memory. Rows are stepped in bytes, columns in 16-bit
  // pixels.
  reinterpret_cast<uint16_t*>(info.pixels + 300 * info.pitch)[300] = 0x7FFF;
  screen.Unlock();
  // Clears whatever has been recorded so far, so the update below has no reason to touch the
  // changed pixel.
  screen.ClearDirtyRects();
  ASSERT_EQ(screen.BufferUpdate(), 1);
  EXPECT_EQ(SurfaceColour(screen, 600, 600).r, 0);
  screen.AddDirtyRect({300, 301, 300, 301}, false);
  ASSERT_EQ(screen.BufferUpdate(), 1);
  // Buffer pixel 300 covers window pixels 600 and 601 both ways. Testing the far one shows that
  // the single dirty pixel was scaled to its full block.
  EXPECT_EQ(SurfaceColour(screen, 601, 601).r, 255);

  // Bars above and below a taller window stay black; the picture's last rows reach the bar.
  SDL_SetWindowSize(screen.GetWindow(), 1280, 1024);
  SDL_PumpEvents();
  SDL_GetWindowSize(screen.GetWindow(), &w, &h);
  // Returns rather than skips, because the checks above have already run and their result should
  // count.
  if (w != 1280 || h != 1024) return;
  screen.AddDirtyRect({0, 640, 470, 480}, false);
  screen.FillRect({0, 640, 470, 480}, ZGColor::FromRGBA(255, 255, 255));
  screen.RefreshWindow();
  // The width allows scale 2, so the picture is 960 high and (1024 - 960) / 2 = 32 rows remain
  // above and below it.
  EXPECT_EQ(screen.GetPictureRect(), (ZGRect{0, 1280, 32, 992}));
  // Window row 991 is 959 rows into the picture and shows buffer row 479, the last one. Row 992 is
  // the first of the lower bar, and row 31 is the last of the upper one.
  EXPECT_EQ(SurfaceColour(screen, 640, 991).r, 255);
  EXPECT_EQ(SurfaceColour(screen, 640, 992).r, 0);
  EXPECT_EQ(SurfaceColour(screen, 640, 1023).r, 0);
  EXPECT_EQ(SurfaceColour(screen, 640, 31).r, 0);
}

#if CORVENT_TESTS_HAVE_X11
TEST_F(SDLScreenTest, TheWindowCarriesTheProgramsIcon) {
  SDL_SysWMinfo info;
  // SDL reads the version from the structure to know its layout, so it must be filled in before
  // the call.
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(screen.GetWindow(), &info)) << SDL_GetError();
  if (info.subsystem != SDL_SYSWM_X11) GTEST_SKIP() << "not an X11 window";
  Display* display = info.info.x11.display;
  const Atom iconAtom = XInternAtom(display, "_NET_WM_ICON", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(display, info.info.x11.window, iconAtom, 0, 1 << 20, False,
                               XA_CARDINAL, &type, &format, &count, &remaining, &data),
            Success);
  ASSERT_NE(data, nullptr) << "the window has no icon";
  // Width, height, then one 0xAARRGGBB value a pixel (held in longs).
  const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
  const ZGWindowIconPixels icon = WindowIconPixels();
  // For format 32 Xlib returns each value in an unsigned long, which may be 64 bits wide. That is
  // why the comparison below masks the low 32 bits.
  ASSERT_EQ(format, 32);
  // Both size values must be present before they are read.
  ASSERT_GE(count, 2u);
  EXPECT_EQ(values[0], static_cast<unsigned long>(icon.size));
  EXPECT_EQ(values[1], static_cast<unsigned long>(icon.size));
  ASSERT_EQ(count, 2u + static_cast<unsigned long>(icon.size * icon.size));
  // Mismatches are counted, so a wrong icon gives one failure instead of one for every pixel.
  int differing = 0;
  for (int32_t i = 0; i < icon.size * icon.size; ++i) {
    // The icon's bytes run red, green, blue, alpha, while the property wants alpha on top, so the
    // fourth byte is shifted to the front.
    const uint8_t* p = icon.rgba + i * 4;
    const unsigned long argb =
        (unsigned long)p[3] << 24 | (unsigned long)p[0] << 16 | (unsigned long)p[1] << 8 | p[2];
    differing += (values[2 + i] & 0xFFFFFFFFul) != argb;
  }
  // Xlib allocated the data and the caller has to free it; the last check needs only the counter.
  XFree(data);
  EXPECT_EQ(differing, 0);
}
#endif

}  // namespace
