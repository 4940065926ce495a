// Play engines take everything they use as arguments: two of them run side by side in one
// process, each drawing into its own memory screen; drawing never changes the game; a
// profile handed to an engine is its own copy.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "GameplayFixture.h"
#include "gfx/ZGMemoryScreen2D.h"

using namespace fixtures;

namespace {

// Every list holds solid squares of one colour (the background one full screen), so each
// table's pictures can be told apart on its screen. The brick list carries the test names.
class PaintMedia : public CVPlayMedia {
 public:
  PaintMedia(ZGScreen2D& screen, uint16_t colour) : screen_(screen), colour_(colour) {}
  bool LoadImageList(const std::string& path, bool, CVImageList& out) override {
    const bool background = path == "images/Back.img";
    const bool bricks = path == "images/Bricks.img";
    const std::vector<std::string> names = TestBrickNames();
    const int count = background ? 1 : bricks ? static_cast<int>(names.size()) : 60;
    out.clear();
    for (int i = 0; i < count; ++i) {
      auto image = std::make_unique<ZGImage>();
      image->width = background ? 640 : 16;
      image->height = background ? 480 : 12;
      image->pixels.assign(image->width * image->height, colour_);
      CVListImage entry;
      entry.width = static_cast<int32_t>(image->width);
      entry.height = static_cast<int32_t>(image->height);
      entry.name = bricks ? names[static_cast<size_t>(i)] : "x";
      screen_.AddImage(std::move(image), entry.handle);
      out.push_back(entry);
    }
    return true;
  }
  void ReleaseImageList(const std::string&, CVImageList& list) override {
    for (CVListImage& image : list) screen_.FreeImage(image.handle);
    list.clear();
  }
  int32_t LoadSound(const std::string&) override { return -1; }
  void UnloadSound(int32_t) override {}
  bool ReadText(const std::string&, std::string&) override { return false; }

 private:
  ZGScreen2D& screen_;
  uint16_t colour_;
};

// One engine with everything it uses: its own screen, media, set, session and generator.
struct Table {
  Table(uint16_t colour, uint32_t seed) : media(screen, colour) {
    ZGScreenDescription description;
    EXPECT_TRUE(screen.Create(description, "table"));
    random.Seed(seed);
    CVBoard board = BoardWith({});
    for (int c = 2; c < 35; ++c)
      for (int r = 2; r < 9; ++r) board.At(c, r) = 1 + (c + r) % 8;  // 5-8 explode
    auto set = MakeSet({board});
    set->brickListPath = "images/Bricks.img";
    set->backgroundListPath = "images/Back.img";
    sets.push_back(std::move(set));
    session.players.assign(1, CVPlayerState{});
    session.players[0].name = "P1";
    CVPlayDevices devices;
    devices.screen = &screen;
    devices.media = &media;
    engine = std::make_unique<CVGameplay>(session, sets, random, devices);
    EXPECT_TRUE(engine->NewGame(false));
  }

  // The paddle follows the first free ball with a slowly varying offset, so the ball
  // does not settle into one path; a click every 20 frames launches held balls.
  int Frame(int frame) {
    const float offset =
        static_cast<float>((frame / 150) % 5 - 2) * engine->PaddleHalfWidth() * 0.5f;
    for (const CVPlayObject& o : engine->Objects()) {
      if (o.kind == kObjBall && !o.dead && !o.IsHeld()) {
        engine->SetMouse(static_cast<int32_t>(o.x + offset), 240);
        break;
      }
    }
    if (frame % 20 == 0) engine->Click();
    return engine->Step(16);
  }

  // How many pixels of the screen have exactly this value.
  int CountPixels(uint16_t value) {
    ZGLockInfo info;
    if (!screen.Lock(info)) return -1;
    int count = 0;
    for (int y = 0; y < info.height; ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(info.pixels + y * info.pitch);
      for (int x = 0; x < info.width; ++x) count += row[x] == value;
    }
    screen.Unlock();
    return count;
  }

  ZGMemoryScreen2D screen;
  PaintMedia media;
  CVBoardSetList sets;
  CVGameSession session;
  ZGRandom random;
  std::unique_ptr<CVGameplay> engine;  // last: it gives its pictures back when it goes
};

constexpr uint16_t kRed = 0x7C00;
constexpr uint16_t kBlue = 0x001F;
constexpr int kFrames = 1200;

TEST(EngineIsolation, TwoEnginesPlaySideBySideIntoTheirOwnScreens) {
  uint64_t alone = 0;
  {
    Table solo(kRed, 7);
    for (int frame = 1; frame <= kFrames; ++frame) solo.Frame(frame);
    alone = solo.engine->StateHash();
  }

  Table a(kRed, 7);
  Table b(kBlue, 99);
  for (int frame = 1; frame <= kFrames; ++frame) {
    a.Frame(frame);
    b.Frame(frame);
    a.engine->Draw();
    b.engine->Draw();
  }
  // Nothing the second engine did reached the first one's game: no shared generator,
  // session or board.
  EXPECT_EQ(a.engine->StateHash(), alone);
  EXPECT_NE(b.engine->StateHash(), alone);
  EXPECT_GT(a.engine->Score(), 0u);
  EXPECT_GT(b.engine->Score(), 0u);
  // Each screen shows its own pictures and none of the other's.
  EXPECT_GT(a.CountPixels(kRed), 100000);
  EXPECT_EQ(a.CountPixels(kBlue), 0);
  EXPECT_GT(b.CountPixels(kBlue), 100000);
  EXPECT_EQ(b.CountPixels(kRed), 0);
}

TEST(EngineIsolation, DrawingNeverChangesTheGame) {
  Table drawn(kRed, 5);
  Table plain(kRed, 5);
  for (int frame = 1; frame <= kFrames; ++frame) {
    const int drawnResult = drawn.Frame(frame);
    drawn.engine->Draw();
    drawn.engine->Draw();
    const int plainResult = plain.Frame(frame);
    ASSERT_EQ(drawnResult, plainResult) << "frame " << frame;
    if (frame % 100 == 0) {
      ASSERT_EQ(drawn.engine->StateHash(), plain.engine->StateHash()) << "frame " << frame;
    }
  }
  EXPECT_EQ(plain.CountPixels(kRed), 0) << "an engine that was never drawn left its screen alone";
}

class UseProfileTest : public GameplayTest {};

CVDifficultyProfile MediumWithPaddleLimit(int32_t limit) {
  CVDifficultyProfile profile = DifficultyProfile(1);
  profile.maxPaddleSize = limit;
  return profile;
}

TEST_F(UseProfileTest, TheEngineKeepsItsOwnCopy) {
  Start({BoardWith({{30, 2, 1}})});
  // A temporary: gone at the end of the statement.
  game_->UseProfile(MediumWithPaddleLimit(3));
  for (int i = 0; i < 6; ++i) game_->GrowPaddle();
  EXPECT_EQ(game_->PaddleSize(), 3);

  // A profile that changes and goes after it was handed over changes nothing.
  auto owned = std::make_unique<CVDifficultyProfile>(MediumWithPaddleLimit(2));
  game_->UseProfile(*owned);
  owned->maxPaddleSize = 4;
  owned.reset();
  for (int i = 0; i < 6; ++i) game_->GrowPaddle();
  EXPECT_EQ(game_->PaddleSize(), 2);
  EXPECT_EQ(game_->Profile().maxPaddleSize, 2);
}

// Engines made on several threads at once (the master's verifiers) each get the whole
// built-in profile, however the first use falls (each test runs in a process of its own,
// so here the profiles are made by these threads; ThreadSanitizer shows a table made twice).
TEST(EngineIsolation, EnginesMadeOnSeveralThreadsAtOnceGetWholeProfiles) {
  constexpr int kThreads = 8;
  std::atomic<int> ready{0};
  std::atomic<int> whole{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&ready, &whole, t] {
      CVBoardSetList sets;
      sets.push_back(MakeSet({BoardWith({{10, 10, 1}})}));
      CVGameSession session;
      session.options.difficulty = t % 4;
      session.players.resize(1);
      ZGRandom random;
      ++ready;
      while (ready < kThreads) {
      }
      CVGameplay game(session, sets, random);
      const CVDifficultyProfile& p = game.Profile();
      int64_t picks = 0;
      for (int32_t w : p.pickTable) picks += w;
      whole += p.initialPaddles >= 3 && p.maxBallSpeed > 0 && picks == 65535;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(whole, kThreads);
}

}  // namespace
