// One frame of the standard game scene as the player sees it: the shipped definitions and
// pictures, a full board, eight balls, sparks and falling capsules; the scene thinks (the
// engine's frame and the texts), draws, and the memory screen presents its dirty
// rectangles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "CVAutoplayData.h"
#include "entity/ZGEntityRegistry.h"
#include "gameplay/CVGameState.h"
#include "gameplay/CVGameplay.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gfx/ZGResourceCache.h"
#include "gui/ZGGuiPrototypes.h"
#include "screens/CVStdGameScene.h"
#include "screens/ScreenPrototypes.h"
#include "settings/CVSettings.h"

namespace {

struct StillMouse : ZGFrameInput {
  ZGPoint GetMousePosition() const override { return at; }
  bool IsLeftButtonHeld() const override { return false; }
  ZGEntityBase* GetCurrentEntityScene() const override { return nullptr; }
  ZGPoint at{320, 300};
};

// Fills rows 0 to 13 of the set's first board with its plain bricks.
void FillFirstBoard(CVBoardSet& set) {
  std::vector<int32_t> plain;
  for (int32_t v = 1; v <= set.BrickImageCount(); ++v)
    if (set.Kind(v) == kBrickNormal) plain.push_back(v);
  // A set without plain bricks falls back to brick value 1, which also keeps the modulo below from
  // dividing by zero.
  if (plain.empty()) plain.push_back(1);
  CVBoard& board = set.boards.front();
  // Brick kinds run in diagonals: with three plain kinds, column 2 and row 5 give 7 % 3 = 1, the
  // second kind. Boards with fewer than 14 rows are filled to their last row.
  for (int32_t c = 0; c < static_cast<int32_t>(board.columns); ++c)
    for (int32_t r = 0; r < 14 && r < static_cast<int32_t>(board.rows); ++r)
      board.At(c, r) = plain[static_cast<size_t>(c + r) % plain.size()];
}

// The standard game scene over the shipped data, started on the first set's first board
// (filled with plain bricks); `error` says why when it could not start.
struct ShippedGameScene {
  explicit ShippedGameScene(ZGFrameInput& input) {
    if (!data.Mount(CORVENT_DATA_DIR, error)) return;
    const int32_t index = data.PrepareSet(data.Sets().front()->title, error);
    if (index < 0) return;
    FillFirstBoard(*data.Sets()[static_cast<size_t>(index)]);
    ZGEntityServices services;
    services.screen = &data.Screen();
    services.resourceCache = &cache;
    services.fileSystem = &data.Files();
    services.input = &input;
    registry = std::make_unique<ZGEntityRegistry>(services);
    RegisterGuiPrototypes(*registry);
    RegisterScreenPrototypes(*registry);
    registry->LoadDefinitions();
    game.random.Seed(5);
    game.boardSets = std::move(data.Sets());
    game.session.options.selectedBoardSet = index;
    game.session.players.resize(1);
    game.session.players[0].name = "Bench";
    auto* type =
        dynamic_cast<CVEntityStdGameSceneType*>(registry->FindType("CVStdGame", "stdgame"));
    if (!type) {
      error = "no stdgame definition";
      return;
    }
    type->wiring = {};
    type->wiring.settings = &settings;
    type->wiring.state = &game;
    type->wiring.media = data.Devices().media;
    type->wiring.screen = &data.Screen();
    type->wiring.registry = registry.get();
    scene = registry->Create<CVEntityStdGameScene>({"CVStdGame", "stdgame"}, kKindScene);
    if (!scene || !scene->IsStarted()) error = "the game did not start";
  }
  bool Ready() const { return scene && scene->IsStarted(); }

  CVAutoplayData data;
  std::string error;
  ZGResourceCache cache{&data.Screen(), &data.Files(), nullptr};
  std::unique_ptr<ZGEntityRegistry> registry;
  CVGameState game;
  CVSettings settings;
  std::unique_ptr<CVEntityStdGameScene> scene;
};

void BM_StdGameSceneFrame(benchmark::State& state) {
  StillMouse mouse;
  ShippedGameScene shipped(mouse);
  if (!shipped.Ready()) {
    state.SkipWithError(shipped.error.c_str());
    return;
  }
  CVEntityStdGameScene* scene = shipped.scene.get();
  CVAutoplayData& data = shipped.data;
  CVGameplay& engine = *scene->Gameplay();
  for (int i = 0; i < 60; ++i) scene->Think(16.0f);  // past "Get Ready"
  engine.Click();
  for (int i = 0; i < 7; ++i)
    engine.AddBall(100.0f + 60.0f * i, 330.0f, 120.0f - 40.0f * i, -260.0f, 1);
  for (int i = 0; i < 6; ++i) engine.ReleaseCapsuleWith(4 + 5 * i, 13, i);
  // Let the balls strike bricks so sparks fly, then keep replaying from that moment.
  for (int i = 0; i < 12; ++i) scene->Think(16.0f);
  const std::deque<CVPlayObject> objects = engine.Objects();
  const CVBoard board = engine.WorkingBoard();
  int frames = 0;
  double sparks = 0, capsules = 0, balls = 0;
  for (auto _ : state) {
    scene->Think(16.0f);
    scene->Draw();
    data.Screen().BufferUpdate();
    state.PauseTiming();
    for (const CVPlayObject& o : engine.Objects()) {
      sparks += o.kind == kObjSpark;
      capsules += o.kind == kObjCapsule;
      balls += o.kind == kObjBall;
    }
    if (++frames % 32 == 0) {
      engine.Objects() = objects;
      engine.WorkingBoard() = board;
    }
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["sparks"] = sparks / n;
  state.counters["capsules"] = capsules / n;
  state.counters["balls"] = balls / n;
}
BENCHMARK(BM_StdGameSceneFrame)->Unit(benchmark::kMicrosecond);

// The paddle's latency inside the game: frames of 10 ms from a pointer move to the
// presented picture showing the paddle at its new place (the window then adds its wait for
// the display's next refresh; scripts/paddle-latency.py measures the whole road).
void BM_PaddleFollowsPointer(benchmark::State& state) {
  StillMouse mouse;
  ShippedGameScene shipped(mouse);
  if (!shipped.Ready()) {
    state.SkipWithError(shipped.error.c_str());
    return;
  }
  CVEntityStdGameScene& scene = *shipped.scene;
  ZGMemoryScreen2D& screen = shipped.data.Screen();
  auto frame = [&] {
    scene.Think(10.0f);
    scene.Draw();
    screen.BufferUpdate();
  };
  // The paddle's middle column at its row, as presented.
  auto shownAt = [&](int32_t x) {
    const ZGLockInfo shown = screen.GetPresented();
    return reinterpret_cast<const uint16_t*>(shown.pixels + size_t(462) * shown.pitch)[x];
  };
  for (int i = 0; i < 60; ++i) frame();  // past "Get Ready", the ball held on the paddle
  int64_t frames = 0, moves = 0;
  int32_t x = 220;
  for (auto _ : state) {
    mouse.at = {x, 300};
    for (int i = 0; i < 20; ++i) frame();  // at rest
    const int32_t from = x;
    x = x == 220 ? 420 : 220;
    const uint16_t before = shownAt(x), left = shownAt(from);
    mouse.at = {x, 300};
    int n = 0;
    while (n < 100 && shownAt(x) == before && shownAt(from) == left) {
      frame();
      ++n;
    }
    frames += n;
    ++moves;
  }
  state.counters["frames_to_paddle"] = double(frames) / double(std::max<int64_t>(1, moves));
}
BENCHMARK(BM_PaddleFollowsPointer)->Unit(benchmark::kMillisecond);

}  // namespace
