// The ball is easy to follow on every shipped backdrop: in every ball kind and size, the
// mean luminance of its disc against the backdrop around it has a contrast ratio of at
// least 4.5 to 1 (relative luminance of linearised sRGB, (L1 + 0.05) / (L2 + 0.05)). The
// generated pictures are read through the game's own data mount and drawn by the engine.
// With CORVENT_BALL_PICTURES naming a folder, each drawn field is also written there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CVAutoplayData.h"
#include "gameplay/CVBoardSet.h"
#include "gameplay/CVGameplay.h"
#include "gfx/Screenshot.h"
#include "gfx/ZGMemoryScreen2D.h"

namespace {

const std::string kDataFolder = std::string(CORVENT_BINARY_DIR) + "/data";

struct BallKind {
  const char* name;
  void (CVGameplay::*powerUp)();  // null: the plain ball
};

const BallKind kKinds[] = {
    {"normal", nullptr},
    {"fire", &CVGameplay::FireBall},
    {"ice", &CVGameplay::IceBall},
    {"blitz", &CVGameplay::BlitzBall},
};

double Linear(int32_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(uint16_t pixel) {
  const int32_t r = ((pixel >> 10) & 31) << 3, g = ((pixel >> 5) & 31) << 3, b = (pixel & 31) << 3;
  return 0.2126 * Linear(r) + 0.7152 * Linear(g) + 0.0722 * Linear(b);
}

// The frame buffer as it stands.
std::vector<uint16_t> Pixels(ZGScreen2D& screen) {
  std::vector<uint16_t> out;
  ZGLockInfo info;
  if (!screen.Lock(info)) return out;
  for (int32_t y = 0; y < info.height; ++y) {
    const auto* row =
        reinterpret_cast<const uint16_t*>(info.pixels + size_t(y) * size_t(info.pitch));
    out.insert(out.end(), row, row + info.width);
  }
  screen.Unlock();
  return out;
}

// Mean luminance of the pixels whose centres lie between `inner` and `outer` pixels from
// (cx, cy).
double MeanLuminance(const std::vector<uint16_t>& pixels, int32_t width, float cx, float cy,
                     float inner, float outer) {
  double sum = 0;
  int count = 0;
  const int32_t reach = static_cast<int32_t>(outer) + 1;
  for (int32_t y = static_cast<int32_t>(cy) - reach; y <= static_cast<int32_t>(cy) + reach; ++y) {
    for (int32_t x = static_cast<int32_t>(cx) - reach; x <= static_cast<int32_t>(cx) + reach; ++x) {
      const float d =
          std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
      if (d < inner || d > outer) continue;
      sum += Luminance(pixels[size_t(y) * size_t(width) + size_t(x)]);
      ++count;
    }
  }
  return count ? sum / count : 0;
}

}  // namespace

TEST(BallContrast, TheBallStandsOutFromEveryShippedBackdropInEveryKind) {
  CVAutoplayData data;
  std::string error;
  ASSERT_TRUE(data.Mount(kDataFolder, error)) << error;
  const int32_t index = data.PrepareSet("Endgame", error);
  ASSERT_GE(index, 0) << error;
  const char* pictures = std::getenv("CORVENT_BALL_PICTURES");
  ZGMemoryScreen2D& screen = data.Screen();
  const int32_t width = screen.GetWidth();
  double worst = 1e9;
  for (const BallKind& kind : kKinds) {
    ZGRandom random;
    random.Seed(3);
    CVGameSession session;
    session.options.selectedBoardSet = index;
    session.players.resize(1);
    CVGameplay game(session, data.Sets(), random, data.Devices());
    ASSERT_TRUE(game.NewGame(false));
    if (kind.powerUp) (game.*kind.powerUp)();
    CVBoard& board = game.WorkingBoard();
    std::fill(board.cells.begin(), board.cells.end(), 0);  // the backdrop alone around the balls
    const size_t backdrops = game.BoardSet()->backgroundImages.size();
    ASSERT_GE(backdrops, 1u);
    for (size_t backdrop = 0; backdrop < backdrops; ++backdrop) {
      board.background = static_cast<int32_t>(backdrop);
      for (int32_t size = 0; size < 3; ++size) {
        // Balls spread over the field, far enough apart that none bends another's picture.
        auto& objects = game.Objects();
        std::erase_if(objects, [](const CVPlayObject& o) { return o.kind != kObjPaddle; });
        game.Draw();
        const std::vector<uint16_t> behind = Pixels(screen);
        screen.BufferUpdate();
        std::vector<std::pair<float, float>> places;
        for (float y = 50; y <= 410; y += 60)
          for (float x = 60; x <= 580; x += 65) {
            places.emplace_back(x + 0.5f, y + 0.5f);
            game.Objects()[game.AddBall(x + 0.5f, y + 0.5f, 0, 0, size)].param = size;
          }
        game.Draw();
        const std::vector<uint16_t> drawn = Pixels(screen);
        screen.BufferUpdate();
        if (pictures) {
          ZGLockInfo info;
          if (screen.Lock(info)) {
            WriteScreenshot(std::string(pictures) + "/ball-" + kind.name + "-" +
                                std::to_string(backdrop) + "-" + std::to_string(size) + ".png",
                            info);
            screen.Unlock();
          }
        }
        // The disc the ball covers, against a band of backdrop beyond its rim.
        const float radius = static_cast<float>(kBallDiameters[size]) / 2.0f;
        double lowest = 1e9, sum = 0, lowestBall = 0, lowestAround = 0;
        for (const auto& [x, y] : places) {
          const double ball = MeanLuminance(drawn, width, x, y, 0, radius - 0.5f);
          const double around = MeanLuminance(behind, width, x, y, radius + 2, radius + 8);
          const double ratio = (std::max(ball, around) + 0.05) / (std::min(ball, around) + 0.05);
          if (ratio < lowest) {
            lowest = ratio;
            lowestBall = ball;
            lowestAround = around;
          }
          sum += ratio;
        }
        std::printf(
            "backdrop %zu (%s), %s ball, size %d: contrast %.2f worst (ball %.3f, around %.3f), "
            "%.2f mean\n",
            backdrop, game.BoardSet()->backgroundImages[backdrop].name.c_str(), kind.name, size,
            lowest, lowestBall, lowestAround, sum / static_cast<double>(places.size()));
        EXPECT_GE(lowest, 4.5) << "backdrop " << backdrop << ", " << kind.name << " ball, size "
                               << size;
        worst = std::min(worst, lowest);
      }
    }
  }
  std::printf("lowest contrast over every backdrop, kind and size: %.2f\n", worst);
}
