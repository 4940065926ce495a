// The GUI framework per frame: a scene of 40 text elements, the fire over the whole screen,
// and a busy menu (fire strip + 40 elements), over the shipped fonts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "entity/ZGEntityRegistry.h"
#include "files/ZGArchiveManager.h"
#include "files/ZGDefinitionBlock.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gfx/ZGResourceCache.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntity2DScene.h"
#include "gui/ZGGuiPrototypes.h"

namespace {

// Sets up the GUI framework on a memory screen over the data folder and its archives, and times
// entities as they think and draw. Each benchmark builds its own GuiWorld, feeds it a definition
// written as text through Define, and then creates the entity by the class and type named in that
// text, so Define has to come before Create. Every timed frame ends by clearing the dirty
// rectangles, so that one frame's marks don't carry into the next.
struct GuiWorld {
  GuiWorld() {
    files.AddManager(std::make_unique<ZGDiskFileManager>(), std::string(CORVENT_DATA_DIR) + "/");
    std::vector<std::string> archives;
    // The archive names are gathered in full before the first archive is mounted, so the search
    // sees only the disk folder. The disk manager has to be in place already, because the archives
    // are opened through this same file system.
    files.FindFiles("*.zga", "", false, archives);
    for (const std::string& name : archives)
      files.AddManager(std::make_unique<ZGArchiveManager>(&files, name), "");
    ZGScreenDescription description;
    screen.Create(description, "bench");
    ZGEntityServices services;
    services.screen = &screen;
    services.resourceCache = &cache;
    services.fileSystem = &files;
    registry = std::make_unique<ZGEntityRegistry>(services);
    RegisterGuiPrototypes(*registry);
    registry->LoadDefinitions();
  }
  ~GuiWorld() { registry.reset(); }
  void Define(const std::string& text) {
    ZGDefinitionBlock block;
    block.LoadFromMemory(text.data(), text.size());
    registry->DefineType(block, false);
  }
  // A scene of 40 texts in two columns, and the fire strip when asked.
  std::string SceneText(const std::string& type, bool fire) {
    std::string text =
        "class 2DScene\ntype " + type + "\nNumGUIElements " + (fire ? "41" : "40") + "\n";
    // Element numbers start at 1 and must be as many as NumGUIElements says. Odd numbers go to the
    // right column and even ones to the left: element 1 is at 330,10, element 2 at 20,32 and
    // element 40 at 20,450.
    for (int i = 1; i <= 40; ++i) {
      const std::string n = std::to_string(i);
      text += "GUIElement" + n +
              "Ent @{ class text\n FontEnt font,UIFont\n DefaultText Menu entry number " + n +
              "\n}\n";
      text += "GUIElement" + n + "Pos " + std::to_string(20 + (i % 2) * 310) + "," +
              std::to_string(10 + (i / 2) * 22) + "\n";
    }
    if (fire) text += "GUIElement41Ent PFire,MenuFire\nGUIElement41Pos 0,330\n";
    return text;
  }

  // The order of these members matters: the cache is built from the addresses of the screen and
  // files, so it comes after them and is destroyed before them.
  ZGFileSystem files;
  ZGMemoryScreen2D screen;
  ZGResourceCache cache{&screen, &files, nullptr};
  std::unique_ptr<ZGEntityRegistry> registry;
};

void BM_SceneOf40TextsFullRedraw(benchmark::State& state) {
  GuiWorld world;
  world.Define(world.SceneText("Texts", false));
  // Declared after the world, so the scene is destroyed while the registry and screen still exist.
  std::unique_ptr<ZGEntity2DScene> scene =
      world.registry->Create<ZGEntity2DScene>({"2DScene", "Texts"}, kKindScene);
  for (auto _ : state) {
    // Marks the whole screen, given as left, right, top, bottom. Nothing in the scene changes
    // between frames, so this is what makes all 40 texts be drawn again.
    world.screen.AddDirtyRect({0, 640, 0, 480}, true);
    scene->Think(16.0f);
    scene->Draw();
    world.screen.ClearDirtyRects();
  }
}
BENCHMARK(BM_SceneOf40TextsFullRedraw)->Unit(benchmark::kMicrosecond);

void BM_FireFullScreen(benchmark::State& state) {
  GuiWorld world;
  world.Define(
      "class PFire\ntype Big\nWidth 640\nHeight 480\nNumParticles 512\nBurnEdges 1\nFlameHalf 1\n");
  auto fire = world.registry->Create<ZGEntity2DGUIElement>({"PFire", "Big"}, kKindElement);
  for (auto _ : state) {
    // The element is driven directly, with no scene around it, so the time holds the fire alone.
    fire->Think(16.0f);
    fire->Draw();
    world.screen.ClearDirtyRects();
  }
}
BENCHMARK(BM_FireFullScreen)->Unit(benchmark::kMicrosecond);

// What a menu costs as it runs: only what changed is marked and drawn.
void BM_BusyMenuFrame(benchmark::State& state) {
  GuiWorld world;
  world.Define(world.SceneText("Busy", true));
  std::unique_ptr<ZGEntity2DScene> scene =
      world.registry->Create<ZGEntity2DScene>({"2DScene", "Busy"}, kKindScene);
  for (auto _ : state) {
    scene->Think(16.0f);
    scene->Draw();
    world.screen.ClearDirtyRects();
  }
}
BENCHMARK(BM_BusyMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
