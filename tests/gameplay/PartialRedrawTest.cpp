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
#include "gameplay/BoardSetTitles.h"
#include "gameplay/CVGameplay.h"
#include "gameplay/CVGameplayNet.h"
#include "gfx/ZGMemoryScreen2D.h"

namespace {

const std::string kDataFolder = std::string(CORVENT_BINARY_DIR) + "/data";

uint64_t HashShown(ZGMemoryScreen2D& screen) {
  const ZGLockInfo shown = screen.GetPresented();
  uint64_t h = 1469598103934665603ull;
  for (int32_t y = 0; y < shown.height; ++y) {
    const uint8_t* row = shown.pixels + size_t(y) * size_t(shown.pitch);
    for (int32_t i = 0; i < shown.width * shown.bytesPerPixel; ++i)
      h = (h ^ row[i]) * 1099511628211ull;
  }
  return h;
}

struct ShownFrames {
  std::vector<uint64_t> shown;     // the hash of the window's picture after every frame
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
      &CVGameplay::Catch,          &CVGameplay::Laser,      &CVGameplay::ChainLightning,
      &CVGameplay::FireBall,       &CVGameplay::MultiBall,  &CVGameplay::IceBall,
      &CVGameplay::GrowBall,       &CVGameplay::BlitzBall,  &CVGameplay::ShrinkBall,
      &CVGameplay::GrowPaddle,     &CVGameplay::Explode,    &CVGameplay::MultExplosives,
      &CVGameplay::ShrinkPaddle,   &CVGameplay::DropBricks, &CVGameplay::EightBall,
      &CVGameplay::SlowDown,       &CVGameplay::MegaShrink, &CVGameplay::Normalize,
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

// A versus game on the last shipped set for two: this copy's paddle plays while the
// opponent's reports take bricks off the mirrored board above the line, break multi-hit
// bricks, set off explosives and wipe the board's changes away.
std::vector<uint64_t> PlayVersus(bool onlyChanges) {
  std::vector<uint64_t> shown;
  CVAutoplayData data;
  std::string error;
  EXPECT_TRUE(data.Mount(kDataFolder, error)) << error;
  std::string title;
  for (const auto& set : data.Sets())
    if (IsVersusSet(set->title)) title = set->title;
  const int32_t index = title.empty() ? -1 : data.PrepareSet(title, error);
  EXPECT_GE(index, 0) << "no set for two: " << error;
  if (index < 0) return shown;
  ZGRandom random, opponent;
  random.Seed(9);
  opponent.Seed(3);
  CVGameSession session;
  session.options.selectedBoardSet = index;
  session.players.resize(2);
  CVGameplayNet game(session, data.Sets(), random, data.Devices());
  EXPECT_TRUE(game.NewGame(true));
  ZGMemoryScreen2D& screen = data.Screen();
  const CVBoard& theirs = game.SecondBoard();
  for (int64_t frame = 1; frame <= 1500; ++frame) {
    SteerAutoplayPaddle(game, frame);
    if (frame % 5 == 0 && theirs.columns > 0) {
      const int32_t rows = static_cast<int32_t>(theirs.rows);
      const auto column = static_cast<int32_t>(opponent.Int(theirs.columns));
      const auto row = rows / 2 + static_cast<int32_t>(opponent.Int(theirs.rows - theirs.rows / 2));
      game.OpponentHitBrick(column, row, frame % 15 == 0);
    }
    if (frame % 400 == 0) game.OpponentMultExplosives();
    if (frame % 650 == 0) game.OpponentNormalize();
    if (game.Step(16) == -1) break;
    if (onlyChanges) game.MarkChangedAreas();
    game.Draw();
    screen.BufferUpdate();
    shown.push_back(HashShown(screen));
  }
  return shown;
}

// The same picture in every frame of a long run, both ways.
void ExpectSameFrames(const std::vector<uint64_t>& full, const std::vector<uint64_t>& partial) {
  ASSERT_EQ(full.size(), partial.size());
  ASSERT_GT(full.size(), 1000u);
  for (size_t frame = 0; frame < full.size(); ++frame)
    ASSERT_EQ(full[frame], partial[frame]) << "frame " << frame + 1;
}

}  // namespace

TEST(PartialRedraw, EveryPowerUpRepaintsWhatItDraws) {
  ExpectSameFrames(PlayEveryPowerUp(false), PlayEveryPowerUp(true));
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

TEST(PartialRedraw, AVersusGameRepaintsTheOpponentsBricksAsTheyChange) {
  ExpectSameFrames(PlayVersus(false), PlayVersus(true));
}
