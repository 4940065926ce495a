// The shipped main menu as it idles: the fire burns, nothing else changes. One frame thinks,
// draws what is dirty and (with the window) converts it for the window surface.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/ZGGame.h"
#include "entity/ZGEntityRegistry.h"
#include "files/ZGArchiveManager.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gfx/ZGResourceCache.h"
#include "gui/ZGEntity2DScene.h"
#include "gui/ZGGuiPrototypes.h"
#include "screens/MenuScreens.h"

namespace {

// Mounts the data folder and archives, registers the GUI prototypes and menu screens, loads the
// definitions and creates the main menu, then times its frames. IdleGame stands wherever a game
// object is wanted: behind the screen, as the input source and in the menu's services. Its frame
// and scene-queue methods are empty, so a scene change asked for by the menu has no effect and the
// same scene stays up throughout.
class IdleGame : public ZGGame {
 public:
  int StartGame() override { return 1; }
  void DoFrame(ZGGameEventQueue&) override {}
  void QueueScene(const std::string&, const std::string&, int32_t) override {}
};

void BM_MainMenuIdleFrame(benchmark::State& state) {
  ZGFileSystem files;
  files.AddManager(std::make_unique<ZGDiskFileManager>(), std::string(CORVENT_DATA_DIR) + "/");
  std::vector<std::string> archives;
  files.FindFiles("*.zga", "", false, archives);
  for (const std::string& name : archives)
    files.AddManager(std::make_unique<ZGArchiveManager>(&files, name), "");
  IdleGame game;
  ZGMemoryScreen2D screen(&game);
  ZGScreenDescription description;
  screen.Create(description, "bench");
  ZGResourceCache cache(&screen, &files, nullptr);
  ZGEntityServices services;
  services.screen = &screen;
  services.resourceCache = &cache;
  services.fileSystem = &files;
  services.input = &game;
  auto registry = std::make_unique<ZGEntityRegistry>(services);
  RegisterGuiPrototypes(*registry);
  CVMenuServices menu;
  menu.game = &game;
  RegisterMenuScreens(*registry, menu);
  registry->LoadDefinitions();
  auto scene = registry->Create<ZGEntity2DScene>({"CVMainMenu", "mainmenu"}, kKindScene);
  // A null scene ends the run with an error before the loop, since the calls below would use the
  // pointer.
  if (!scene) return state.SkipWithError("no main menu in the data folder");
  // 200 frames of 10 ms let two seconds of menu time pass outside the measurement.
  for (int i = 0; i < 200; ++i) {  // past the first full drawing
    scene->Think(10.0f);
    scene->Draw();
    screen.ClearDirtyRects();
  }
  for (auto _ : state) {
    scene->Think(10.0f);
    scene->Draw();
    screen.ClearDirtyRects();
  }
  // The scene came from the registry, and the registry was given pointers to the cache, screen,
  // files and game, so they are released in this order while those still exist.
  scene.reset();
  registry.reset();
}
BENCHMARK(BM_MainMenuIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
