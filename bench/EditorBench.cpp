// The board-set editor's answer to a click on its board: the frame that takes the press
// paints the cell, draws the board again and presents it (the shipped definitions and
// pictures on a memory screen). The painted cell is in the very frame of the press.
#include <benchmark/benchmark.h>

#include "CVAutoplayData.h"
#include "entity/ZGEntityRegistry.h"
#include "gameplay/CVGameState.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gfx/ZGResourceCache.h"
#include "gui/ZGGuiPrototypes.h"
#include "screens/CVEditorGrid.h"
#include "screens/CVEditorScene.h"
#include "screens/ScreenPrototypes.h"
#include "settings/CVSettings.h"

namespace {

struct Pointer : ZGFrameInput {
  ZGPoint at{200, 248};
  ZGPoint GetMousePosition() const override { return at; }
  bool IsLeftButtonHeld() const override { return false; }
  ZGEntityBase* GetCurrentEntityScene() const override { return nullptr; }
};

void BM_EditorClickToPaintedCell(benchmark::State& state) {
  CVAutoplayData data;
  std::string error;
  if (!data.Mount(CORVENT_DATA_DIR, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  ZGResourceCache cache(&data.Screen(), &data.Files(), nullptr);
  Pointer pointer;
  ZGEntityServices services;
  services.screen = &data.Screen();
  services.resourceCache = &cache;
  services.fileSystem = &data.Files();
  services.input = &pointer;
  ZGEntityRegistry registry(services);
  RegisterGuiPrototypes(registry);
  RegisterScreenPrototypes(registry);
  registry.LoadDefinitions();
  CVGameState game;
  CVSettings settings;
  CVStdGameWiring wiring;
  wiring.settings = &settings;
  wiring.state = &game;
  wiring.media = data.Devices().media;
  wiring.screen = &data.Screen();
  wiring.registry = &registry;
  auto* type = dynamic_cast<CVEntityEditorSceneType*>(registry.FindType("CVEditor", "editor"));
  auto* gridType = dynamic_cast<CVEditorGridType*>(registry.FindType("CVEditorGrid", "EditorGrid"));
  if (!type || !gridType) {
    state.SkipWithError("no editor definition");
    return;
  }
  type->wiring = wiring;
  gridType->wiring = wiring;
  auto scene = registry.Create<CVEntityEditorScene>({"CVEditor", "editor"}, kKindScene);
  if (!scene) {
    state.SkipWithError("no editor");
    return;
  }
  for (int i = 0; i < 30; ++i) {  // the pictures load, the first full drawing
    scene->Think(10.0f);
    scene->Draw();
    data.Screen().BufferUpdate();
  }
  int column = 0;
  for (auto _ : state) {
    // A click on the next cell of row 12: the press and the frame that shows it.
    pointer.at = {32 + 16 * column, 240};
    scene->MouseDown(pointer.at, kMouseButtonLeft);
    scene->Think(10.0f);
    scene->Draw();
    data.Screen().BufferUpdate();
    state.PauseTiming();
    scene->MouseUp(pointer.at, kMouseButtonLeft);
    scene->Think(10.0f);
    scene->Draw();
    data.Screen().BufferUpdate();
    column = (column + 1) % 37;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EditorClickToPaintedCell)->Unit(benchmark::kMicrosecond);

}  // namespace
