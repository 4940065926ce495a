// The particle fire: palettes, the heat rules, the output and its guards.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "gui/ZGEntity2DGUIPFire.h"
#include "os/Clock.h"
#include "util/Random.h"

namespace {

// A fire seeds its generator from the run's clock when it is made; a fixed clock makes its
// particles start in the same places on every run.
class FixedClock {
 public:
  // The clock counts in microseconds, hence the factor of 1000. Make this object before the fire,
  // because the seed is taken when the fire is created.
  explicit FixedClock(uint64_t milliseconds) {
    clock_.Set(milliseconds * 1000);
    SetCurrentClock(&clock_);
  }
  // The global pointer refers to clock_, which dies with this object, so it must be cleared here.
  ~FixedClock() { SetCurrentClock(nullptr); }

 private:
  ZGManualClock clock_;
};

class FireTest : public GuiFixture {
 protected:
  std::unique_ptr<ZGEntity2DGUIPFire> Fire(const std::string& keys) {
    // The counter gives each fire its own type, F0, F1 and so on, so a test can hold two fires
    // with different keys.
    static int n = 0;
    const std::string type = "F" + std::to_string(n++);
    Define("class PFire\ntype " + type + "\n" + keys);
    return Make<ZGEntity2DGUIPFire>("PFire", type);
  }
};

TEST(FirePalette, SchemesAndTheWhiteTop) {
  const auto orange = ZGEntity2DGUIPFire::MakePalette(0);
  // The third channel is twice the index and stops at 255: entry 10 gives 20, and entry 200 gives
  // 255 rather than 400. The last entry is white.
  EXPECT_EQ(orange[10], (ZGColor{0, 10, 20, 255}));
  EXPECT_EQ(orange[200], (ZGColor{0, 200, 255, 255}));
  EXPECT_EQ(orange[255], (ZGColor{255, 255, 255, 255}));
  EXPECT_EQ(ZGEntity2DGUIPFire::MakePalette(1)[10], (ZGColor{20, 10, 0, 255}));
  EXPECT_EQ(ZGEntity2DGUIPFire::MakePalette(4)[10], (ZGColor{5, 5, 20, 255}));
  EXPECT_EQ(ZGEntity2DGUIPFire::MakePalette(3)[200], (ZGColor{104, 200, 104, 255}));
}

TEST_F(FireTest, TooSmallAnAreaDoesNothing) {
  auto fire = Fire("Width 15\nHeight 40\nNumParticles 10\n");
  // A width of 15 gets no heat buffer; Think still reports 1, and Draw returns 0 because there is
  // nothing to show.
  EXPECT_FALSE(fire->HasHeatBuffer());
  EXPECT_EQ(fire->Think(10.0f), 1);
  EXPECT_EQ(fire->Draw(), 0);
}

TEST_F(FireTest, OutOfRangeKeysAreClamped) {
  auto fire = Fire(
      "Width 999999\nHeight 20\nNumParticles -5\nFlameHalf 99\nColorScheme 9\n"
      "RandEffectChance -3\nBurnEdges 1\n");
  auto* type = dynamic_cast<ZGEntity2DGUIPFireType*>(fire->GetType());
  EXPECT_EQ(type->width, ZGEntity2DGUIPFireType::kMaxSide);
  EXPECT_EQ(type->numParticles, 0);
  EXPECT_EQ(type->flameHalf, 8);
  // An unknown scheme falls back to 0, not to the nearest valid number, whereas FlameHalf 99 stops
  // at its upper limit of 8.
  EXPECT_EQ(type->colorScheme, 0);
  EXPECT_EQ(fire->Think(10.0f), 1);
  EXPECT_EQ(fire->Draw(), 1);
}

TEST_F(FireTest, FallingParticlesBounceOnTheFloor) {
  const FixedClock clock(5);
  auto fire = Fire(
      "Width 100\nHeight 80\nNumParticles 8\nGravTime 0\nGravity 0.5\n"
      "RandEffectChance 1000000000\n");
  // Started at rest and pulled towards larger y, a particle gets a negative vy by bouncing, which
  // is what the loop looks for.
  for (auto& p : fire->Particles()) p.vx = p.vy = 0.0f;
  bool bounced = false;
  for (int i = 0; i < 200; ++i) {
    fire->Think(10.0f);
    for (auto& p : fire->Particles()) {
      // In a height of 80 the particles keep to rows 5 up to, but not including, 77, away from the
      // edges of the heat buffer.
      EXPECT_GE(p.y, 5.0f);
      EXPECT_LT(p.y, 77.0f);
      if (p.vy < 0.0f) bounced = true;
    }
  }
  EXPECT_TRUE(bounced);
}

// A fire made at the first millisecond of a run (a fresh headless run's clock) scatters its
// particles like any other: its generator is not left drawing nothing but zeros.
TEST_F(FireTest, AFireMadeAtTheClocksStartScattersItsParticles) {
  const FixedClock clock(0);
  auto fire = Fire("Width 200\nHeight 100\nNumParticles 16\n");
  int apart = 0;
  // Counts the particles that lie elsewhere than the first one, so 15 is the highest result; a
  // generator giving only zeros would put them all in one place and give 0.
  for (const auto& p : fire->Particles())
    apart += p.x != fire->Particles()[0].x || p.y != fire->Particles()[0].y;
  EXPECT_GT(apart, 8);
}

TEST_F(FireTest, HotPixelCoolsWithinAFewRowsAndFlamesRespectTheHalf) {
  const FixedClock clock(1);
  auto fire = Fire("Width 64\nHeight 64\nNumParticles 0\nBurnFade 6\nGravTime 0\n");
  fire->SetHeat(30, 40, 40);
  // Burn is called directly for a single pass; with no particles, the one hot pixel is the only
  // source of heat.
  fire->Burn();
  int hot = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) hot += fire->HeatAt(x, y) != 0;
  // The heat may spread to a few neighbours but must not fill the 64 by 64 field.
  EXPECT_LE(hot, 8);
  auto flames = Fire("Width 64\nHeight 64\nNumParticles 0\nBurnEdges 1\nFlameHalf 1\nGravTime 0\n");
  for (int i = 0; i < 20; ++i) flames->Burn();
  // Row 62 lies just above the bottom row, and 127 is half of the top heat of 255, rounded down.
  for (int x = 0; x < 64; ++x) EXPECT_LE(flames->HeatAt(x, 62), 127);
}

TEST_F(FireTest, TransparentFireLeavesColdPixelsAlone) {
  auto fire = Fire("Width 32\nHeight 32\nNumParticles 0\nTransparent 1\nGravTime 0\n");
  fire->SetPosition({10, 10});
  screen_.Repaint();
  screen_.FillRect({0, 640, 0, 480}, ZGColor::FromRGBA(80, 80, 80));
  // Read back from the frame instead of computed, so the check does not depend on how 80, 80, 80
  // is reduced to 16 bits. The point lies inside the fire, which covers 32 pixels from 10, 10.
  const uint16_t grey = PixelAtFrame(20, 20);
  fire->Draw();
  EXPECT_EQ(PixelAtFrame(20, 20), grey);
}

}  // namespace
