// One frame of the standard game scene as the player sees it: the shipped definitions and
// pictures, a full board, eight balls, sparks and falling capsules; the scene thinks (the
// engine's frame and the texts), draws, and the memory screen presents its dirty
// rectangles.
#include <benchmark/benchmark.h>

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

// Supplies a motionless mouse with no button held, so the paddle's input is the same in each
// frame, and then runs the real scene on top of it. The setup prepares a board set, fills its
// first board, wires the scene type and creates the scene. A warm-up launches balls and capsules,
// and a copy of the objects and the board is taken. The timed loop thinks, draws and presents, and
// goes back to that copy at regular intervals so the load stays comparable.
struct StillMouse : ZGFrameInput {
  ZGPoint GetMousePosition() const override { return {320, 300}; }
  bool IsLeftButtonHeld() const override { return false; }
  ZGEntityBase* GetCurrentEntityScene() const override { return nullptr; }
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

void BM_StdGameSceneFrame(benchmark::State& state) {
  CVAutoplayData data;
  std::string error;
  if (!data.Mount(CORVENT_DATA_DIR, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string title = data.Sets().front()->title;
  const int32_t index = data.PrepareSet(title, error);
  if (index < 0) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Done before the sets are moved into the game state and the scene is created.
  FillFirstBoard(*data.Sets()[static_cast<size_t>(index)]);
  ZGResourceCache cache(&data.Screen(), &data.Files(), nullptr);
  StillMouse mouse;
  ZGEntityServices services;
  services.screen = &data.Screen();
  services.resourceCache = &cache;
  services.fileSystem = &data.Files();
  services.input = &mouse;
  ZGEntityRegistry registry(services);
  RegisterGuiPrototypes(registry);
  RegisterScreenPrototypes(registry);
  registry.LoadDefinitions();

  CVGameState game;
  game.random.Seed(5);
  // From here on the sets belong to `game`; `index` still gives the position in the moved
  // container.
  game.boardSets = std::move(data.Sets());
  game.session.options.selectedBoardSet = index;
  game.session.players.resize(1);
  game.session.players[0].name = "Bench";
  CVSettings settings;
  auto* type = dynamic_cast<CVEntityStdGameSceneType*>(registry.FindType("CVStdGame", "stdgame"));
  if (!type) {
    state.SkipWithError("no stdgame definition");
    return;
  }
  // The scene is created from this type, so the wiring has to be complete before Create is called.
  type->wiring = {};
  type->wiring.settings = &settings;
  type->wiring.state = &game;
  type->wiring.media = data.Devices().media;
  type->wiring.screen = &data.Screen();
  type->wiring.registry = &registry;
  auto scene = registry.Create<CVEntityStdGameScene>({"CVStdGame", "stdgame"}, kKindScene);
  if (!scene || !scene->IsStarted()) {
    state.SkipWithError("the game did not start");
    return;
  }
  CVGameplay& engine = *scene->Gameplay();
  // Sixty steps of 16 ms make 960 ms of game time.
  for (int i = 0; i < 60; ++i) scene->Think(16.0f);  // past "Get Ready"
  engine.Click();
  // Seven balls join the one in play, spread from x = 100 to 460, with sideways speeds from 120
  // down to -120.
  for (int i = 0; i < 7; ++i)
    engine.AddBall(100.0f + 60.0f * i, 330.0f, 120.0f - 40.0f * i, -260.0f, 1);
  // The columns are 4, 9, 14, 19, 24 and 29.
  for (int i = 0; i < 6; ++i) engine.ReleaseCapsuleWith(4 + 5 * i, 13, i);
  // Let the balls strike bricks so sparks fly, then keep replaying from that moment.
  for (int i = 0; i < 12; ++i) scene->Think(16.0f);
  // These are copies, not references, because the loop goes on changing the originals.
  const std::deque<CVPlayObject> objects = engine.Objects();
  const CVBoard board = engine.WorkingBoard();
  int frames = 0;
  double sparks = 0, capsules = 0, balls = 0;
  for (auto _ : state) {
    scene->Think(16.0f);
    scene->Draw();
    data.Screen().BufferUpdate();
    state.PauseTiming();
    // Counted with the timer paused; each comparison adds 0 or 1, and the totals are later divided
    // by the frames.
    for (const CVPlayObject& o : engine.Objects()) {
      sparks += o.kind == kObjSpark;
      capsules += o.kind == kObjCapsule;
      balls += o.kind == kObjBall;
    }
    // Every 32 frames, or 512 ms of play, the objects and the board are put back. Otherwise a long
    // run would clear bricks and lose balls, and the result would depend on the number of
    // iterations. Other engine state is not restored.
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

}  // namespace
