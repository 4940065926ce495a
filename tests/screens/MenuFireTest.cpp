// The main menu's fire as a player sees it in a fresh headless run (the menu is the first
// screen, the virtual clock starts at 0): it burns from the first frames and shows the sky
// through where it is thin.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/ZGMemoryScreen2D.h"
#include "support/LiveGame.h"

namespace {

constexpr int32_t kFireTop = 372;    // the fire's area on the main menu
constexpr int32_t kFlameRows = 470;  // above the feed row at the bottom edge

struct Rgb {
  int r, g, b;
};

Rgb At(const ZGLockInfo& shown, int32_t x, int32_t y) {
  const auto* row = reinterpret_cast<const uint16_t*>(shown.pixels + size_t(y) * shown.pitch);
  const uint16_t p = row[x];
  return {(p >> 10) & 31, (p >> 5) & 31, p & 31};
}

// Where flames are: clearly red over the dark night sky, above the bottom edge's feed row.
std::vector<bool> Flames(const ZGLockInfo& shown) {
  std::vector<bool> lit;
  for (int32_t y = kFireTop; y < kFlameRows; ++y)
    for (int32_t x = 0; x < shown.width; ++x) {
      const Rgb c = At(shown, x, y);
      lit.push_back(c.r >= 12 && c.r > c.b + 6);
    }
  return lit;
}

size_t Count(const std::vector<bool>& lit) {
  size_t n = 0;
  for (bool b : lit) n += b;
  return n;
}

size_t Changed(const std::vector<bool>& a, const std::vector<bool>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

TEST(MainMenuFire, BurnsAndMovesInTheFirstSecondOfAFreshHeadlessRun) {
  if (!LiveGame::HaveData()) GTEST_SKIP() << "no data folder";
  LiveGame game;
  game.Move({520, 300});
  std::vector<bool> previous;
  for (int step = 0; step < 10; ++step) {
    game.Wait(100);
    const std::vector<bool> lit = Flames(game.Screen().GetPresented());
    // Flames, not one glowing line along the bottom: hundreds of pixels above it.
    EXPECT_GT(Count(lit), 500u) << "at " << (step + 1) * 100 << " ms";
    if (!previous.empty())
      EXPECT_GT(Changed(previous, lit), 100u) << "at " << (step + 1) * 100 << " ms";
    previous = lit;
  }
}

TEST(MainMenuFire, TheNightSkyShowsThroughWhereTheFireIsThin) {
  if (!LiveGame::HaveData()) GTEST_SKIP() << "no data folder";
  LiveGame game;
  game.Move({520, 300});
  game.Wait(1000);
  // Over the fire's upper rows the sky's blue stays where the flames do not reach; an
  // opaque fire paints them black (its heat is 0 there) or in pure palette colours, which
  // have no blue below heat 224.
  const ZGLockInfo shown = game.Screen().GetPresented();
  size_t sky = 0;
  for (int32_t y = kFireTop; y < kFireTop + 30; ++y)
    for (int32_t x = 0; x < shown.width; ++x) {
      const Rgb c = At(shown, x, y);
      sky += c.b > 0 && c.b >= c.r;
    }
  EXPECT_GT(sky, size_t(shown.width) * 30 / 4);
}

}  // namespace
