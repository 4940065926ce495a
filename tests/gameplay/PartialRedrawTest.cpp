// A frame of play marks only what it changes and repaints only that: the picture the window
// shows is the same, frame by frame, as when every frame repaints the whole field. Each
// shipped set is played twice with one seed, once repainting everything and once only the
// marked parts, and the shown pictures are compared after every frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CVAutoplay.h"
#include "CVAutoplayData.h"
#include "boardproof/CVAutoplayPaddle.h"
#include "gameplay/CVGameplay.h"
#include "gfx/ZGMemoryScreen2D.h"

namespace {

const std::string kDataFolder = std::string(CORVENT_BINARY_DIR) + "/data";

uint64_t HashShown(ZGMemoryScreen2D& screen) {
  const ZGLockInfo shown = screen.GetPresented();
  uint64_t h = 1469598103934665603ull;
  for (int32_t y = 0; y < shown.height; ++y) {
    const uint8_t* row = shown.pixels + size_t(y) * size_t(shown.pitch);
    for (int32_t i = 0; i < shown.width * shown.bytesPerPixel; ++i) h = (h ^ row[i]) * 1099511628211ull;
  }
  return h;
}

struct ShownFrames {
  std::vector<uint64_t> shown;   // the hash of the window's picture after every frame
  std::vector<int64_t> dirtyArea;  // the pixels presented in every frame
};

ShownFrames Play(const std::string& title, bool onlyChanges) {
  ShownFrames run;
  CVAutoplayData data;
  std::string error;
  EXPECT_TRUE(data.Mount(kDataFolder, error)) << error;
  const int32_t index = data.PrepareSet(title, error);
  EXPECT_GE(index, 0) << error;
  if (index < 0) return run;
  CVAutoplayOptions options;
  options.seed = 11;
  options.maxGameMinutes = 1.2f;
  options.devices = data.Devices();
  ZGMemoryScreen2D& screen = data.Screen();
  options.afterFrame = [&](int64_t, const CVGameplay& game) {
    if (onlyChanges) game.MarkChangedAreas();
    game.Draw();
    int64_t area = 0;
    for (const ZGRect& r : screen.GetDirtyRects()) area += int64_t(r.Width()) * r.Height();
    screen.BufferUpdate();
    run.shown.push_back(HashShown(screen));
    run.dirtyArea.push_back(area);
  };
  const CVAutoplayResult result = RunAutoplay(data.Sets(), index, options, nullptr);
  EXPECT_TRUE(result.started);
  return run;
}

// One game on a shipped set in which every power-up is given in turn, every 120 frames,
// while the autoplay paddle plays (and clicks, which fires the laser).
std::vector<uint64_t> PlayEveryPowerUp(bool onlyChanges) {
  std::vector<uint64_t> shown;
  CVAutoplayData data;
  std::string error;
  EXPECT_TRUE(data.Mount(kDataFolder, error)) << error;
  const int32_t index = data.PrepareSet("Endgame", error);
  EXPECT_GE(index, 0) << error;
  if (index < 0) return shown;
  ZGRandom random;
  random.Seed(5);
  CVGameSession session;
  session.options.selectedBoardSet = index;
  session.players.resize(1);
  CVGameplay game(session, data.Sets(), random, data.Devices());
  EXPECT_TRUE(game.NewGame(false));
  using PowerUp = void (CVGameplay::*)();
  const PowerUp powerUps[] = {
      &CVGameplay::Catch,        &CVGameplay::Laser,        &CVGameplay::ChainLightning,
      &CVGameplay::FireBall,     &CVGameplay::MultiBall,    &CVGameplay::IceBall,
      &CVGameplay::GrowBall,     &CVGameplay::BlitzBall,    &CVGameplay::ShrinkBall,
      &CVGameplay::GrowPaddle,   &CVGameplay::Explode,      &CVGameplay::MultExplosives,
      &CVGameplay::ShrinkPaddle, &CVGameplay::DropBricks,   &CVGameplay::EightBall,
      &CVGameplay::SlowDown,     &CVGameplay::MegaShrink,   &CVGameplay::Normalize,
      &CVGameplay::ChainLightning, &CVGameplay::ExtraLife,
  };
  ZGMemoryScreen2D& screen = data.Screen();
  for (int64_t frame = 1; frame <= 2600; ++frame) {
    if (frame % 120 == 0) (game.*powerUps[(frame / 120 - 1) % std::size(powerUps)])();
    SteerAutoplayPaddle(game, frame);
    if (frame % 7 == 0) game.Click();
    if (game.Step(16) == -1) break;
    if (onlyChanges) game.MarkChangedAreas();
    game.Draw();
    screen.BufferUpdate();
    shown.push_back(HashShown(screen));
  }
  return shown;
}

}  // namespace

TEST(PartialRedraw, EveryPowerUpRepaintsWhatItDraws) {
  const std::vector<uint64_t> full = PlayEveryPowerUp(false);
  const std::vector<uint64_t> partial = PlayEveryPowerUp(true);
  ASSERT_EQ(full.size(), partial.size());
  ASSERT_GT(full.size(), 1000u);
  for (size_t frame = 0; frame < full.size(); ++frame)
    ASSERT_EQ(full[frame], partial[frame]) << "frame " << frame + 1;
}

TEST(PartialRedraw, TheWindowShowsWhatAFullRepaintShowsInEveryFrame) {
  // Explosives, sparks and falling capsules; and a set whose boards break through to
  // lightning, lasers and fire.
  for (const char* title : {"Powder Keg", "Endgame"}) {
    const ShownFrames full = Play(title, false);
    const ShownFrames partial = Play(title, true);
    ASSERT_EQ(full.shown.size(), partial.shown.size()) << title;
    ASSERT_GT(full.shown.size(), 1000u) << title;
    int64_t fullArea = 0, partialArea = 0;
    for (size_t frame = 0; frame < full.shown.size(); ++frame) {
      ASSERT_EQ(full.shown[frame], partial.shown[frame]) << title << ", frame " << frame + 1;
      fullArea += full.dirtyArea[frame];
      partialArea += partial.dirtyArea[frame];
    }
    // Drawing less is the point: most frames present a small part of the field.
    EXPECT_LT(partialArea * 4, fullArea) << title;
  }
}
