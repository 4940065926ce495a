// The play engine: one frame with many balls, one drawn frame of a full board, and a
// whole set played headless against the clock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "CVAutoplay.h"
#include "CVAutoplayFixtures.h"
#include "gameplay/BoardSetFormat.h"
#include "gameplay/CVBoardFiles.h"
#include "gameplay/CVBoardSet.h"
#include "gameplay/CVGameplay.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "util/Random.h"

namespace {

// Builds a one-player game over a single generated board and drives the play engine directly in
// two benchmarks, then plays complete sets through RunAutoplay in a third. Game owns the sets,
// session, seeded random source and engine, and its constructor starts the new game before a
// benchmark adds balls. The update benchmark puts saved objects and bricks back at intervals, so a
// long run keeps its load. The drawing benchmark gives the engine a memory screen and generated
// pictures through SquareMedia. The autoplay benchmark uses fixture files in a temporary folder,
// which it deletes at the end.
std::unique_ptr<CVBoardSet> FullSet() {
  auto set = std::make_unique<CVBoardSet>();
  set->version = 7;
  set->geometry = GeometryForVersion(7);
  set->title = "Practice Yard";
  CVBoard board;
  board.columns = 37;
  board.rows = 20;
  board.cells.assign(37 * 20, 0);
  // Only the top 14 of the 20 rows are filled, which leaves six empty rows below. The values run
  // from 1 to 16 along the diagonals, so no filled cell gets the empty value 0: column 5, row 12
  // gives 1 + 17 % 16 = 2.
  for (int c = 0; c < 37; ++c)
    for (int r = 0; r < 14; ++r) board.At(c, r) = 1 + (c + r) % 16;
  set->boards.push_back(board);
  set->ClassifyBrickImages(AutoplayBrickNames());
  return set;
}

// The engine is declared last and so destroyed first, while the sets, session and random source it
// was built from still exist.
struct Game {
  CVBoardSetList sets;
  CVGameSession session;
  ZGRandom random;
  std::unique_ptr<CVGameplay> engine;
  explicit Game(const CVPlayDevices& devices = {}) {
    // The fixed seed gives repeated runs of the same build the same ball positions and speeds, so
    // their timings can be compared.
    random.Seed(42);
    sets.push_back(FullSet());
    session.players.resize(1);
    engine = std::make_unique<CVGameplay>(session, sets, random, devices);
    engine->NewGame(false);
    engine->Step(10);
  }
  void AddBalls(int n) {
    for (int i = 0; i < n; ++i) {
      const float x = 40.0f + static_cast<float>(random.Int(560));
      const float y = 280.0f + static_cast<float>(random.Int(150));
      engine->AddBall(x, y, random.Float(200), -150.0f - static_cast<float>(random.Int(100)), 1);
    }
  }
};

void BM_GameplayUpdate(benchmark::State& state) {
  const int balls = static_cast<int>(state.range(0));
  Game game;
  game.AddBalls(balls);
  // Full copies, not references, taken once the balls are in. The loop below changes the originals
  // and needs an untouched state to return to.
  const std::deque<CVPlayObject> objects = game.engine->Objects();
  const CVBoard board = game.engine->WorkingBoard();
  int frames = 0;
  for (auto _ : state) {
    game.engine->Step(16);
    // Every 32 frames the field starts over, so the ball count stays where it was asked.
    if (++frames % 32 == 0) {
      // Copying back thousands of objects would swamp the step being measured, so the timer stands
      // still meanwhile. Only the objects and the bricks are restored; the rest of the engine's
      // state runs on.
      state.PauseTiming();
      game.engine->Objects() = objects;
      game.engine->WorkingBoard() = board;
      state.ResumeTiming();
    }
  }
  state.counters["balls"] = balls;
  // One item is one step whatever the ball count, so the item rate reads as steps per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GameplayUpdate)->Arg(1)->Arg(64)->Arg(512)->Arg(4096)->Unit(benchmark::kMicrosecond);

// Lists of coloured squares, registered with the screen.
class SquareMedia : public CVPlayMedia {
 public:
  explicit SquareMedia(ZGScreen2D& screen) : screen_(screen) {}
  // Makes pictures from words in the path and opens no file. "Back" gives one picture of 640 x
  // 480, "Explosion" gives 47 of 24 x 16, and other paths give 60, which are 16 wide for "Bricks"
  // and 24 otherwise. New entries are appended to the list.
  bool LoadImageList(const std::string& path, bool, CVImageList& out) override {
    const int count = path.find("Back") != std::string::npos ? 1 : path.find("Explosion") != std::string::npos ? 47 : 60;
    for (int i = 0; i < count; ++i) {
      auto image = std::make_unique<ZGImage>();
      image->width = path.find("Back") != std::string::npos ? 640 : path.find("Bricks") != std::string::npos ? 16 : 24;
      image->height = path.find("Back") != std::string::npos ? 480 : 16;
      // The colours repeat every seven pictures, from 0x1111 to 0x7777: picture 9 gets 0x1111 * 3
      // = 0x3333.
      image->pixels.assign(image->width * image->height, static_cast<uint16_t>(0x1111 * (i % 7 + 1)));
      // The size is read here because the next line moves the image away.
      CVListImage entry{kNoImage, static_cast<int32_t>(image->width), static_cast<int32_t>(image->height), "x"};
      screen_.AddImage(std::move(image), entry.handle);
      out.push_back(entry);
    }
    return true;
  }
  // Clearing the list after freeing its handles means a second call finds nothing to free twice.
  void ReleaseImageList(const std::string&, CVImageList& list) override {
    for (CVListImage& i : list) screen_.FreeImage(i.handle);
    list.clear();
  }
  int32_t LoadSound(const std::string&) override { return -1; }
  void UnloadSound(int32_t) override {}
  bool ReadText(const std::string&, std::string&) override { return false; }

 private:
  ZGScreen2D& screen_;
};

void BM_GameplayDrawFullBoard8Balls(benchmark::State& state) {
  ZGMemoryScreen2D screen;
  ZGScreenDescription description;
  screen.Create(description, "bench");
  SquareMedia media(screen);
  CVPlayDevices devices;
  devices.screen = &screen;
  devices.media = &media;
  // Declared after the screen and the media, so the engine is gone before the devices it was given
  // pointers to.
  Game game(devices);
  // Game builds its own set, so the paths can only be filled in afterwards, and must be there
  // before LoadResources. Their names select the 16 x 16 bricks and the full-screen background in
  // SquareMedia.
  game.sets[0]->brickListPath = "Bricks.img";
  game.sets[0]->backgroundListPath = "Back.img";
  game.engine->LoadResources(true);
  game.AddBalls(7);
  game.engine->EndFrame();
  for (auto _ : state) {
    game.engine->Draw();
    // Without this, the rectangles of earlier frames would pile up and change the cost of later
    // ones.
    screen.ClearDirtyRects();
  }
}
BENCHMARK(BM_GameplayDrawFullBoard8Balls)->Unit(benchmark::kMicrosecond);

void BM_AutoplayWholeSet(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "corvent-bench-autoplay";
  WriteAutoplayFixtureSets(folder.string());
  CVFolderBoardFiles files(folder.string());
  double gameMs = 0;
  double wallMs = 0;
  for (auto _ : state) {
    // RunAutoplay takes the set over by move, so each iteration needs a newly loaded one.
    auto set = std::make_unique<CVBoardSet>();
    set->LoadBoardSet(files, "trial.bds");
    set->ClassifyBrickImages(AutoplayBrickNames());
    CVAutoplayOptions options;
    options.seed = 7;
    options.difficulty = 0;
    // The clock starts after loading, so the counter below covers play alone, while the
    // benchmark's own time includes loading the set.
    const auto start = std::chrono::steady_clock::now();
    const CVAutoplayResult result = RunAutoplay(std::move(set), options, nullptr);
    wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    gameMs += result.gameMilliseconds;
  }
  // For example, 60,000 ms of game time played in 50 ms gives 1200. The test avoids a division by
  // zero.
  state.counters["x_real_time"] = wallMs > 0 ? gameMs / wallMs : 0;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AutoplayWholeSet)->Unit(benchmark::kMillisecond);

}  // namespace
