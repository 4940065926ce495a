#pragma once
// Small stand-ins for the scenes and the registry, so the game object can be driven over a
// memory screen.
#include <memory>
#include <string>
#include <vector>

#include "base/Systems.h"
#include "entity/ZGEntityRegistry.h"
#include "game/CVGame.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gui/ZGEntity2DScene.h"

// A scene type that counts its loads and unloads.
class CountingSceneType : public ZGEntityBaseType {
 public:
  int Load(bool reload) override {
    if (!IsLoaded()) ++loads;
    return ZGEntityBaseType::Load(reload);
  }
  void Unload() override {
    ++unloads;
    ZGEntityBaseType::Unload();
  }
  bool IsA(uint32_t kind) const override {
    return kind == kKindScene || ZGEntityBaseType::IsA(kind);
  }
  int loads = 0;
  int unloads = 0;
};

// A scene that records its input and fills the screen with one colour when it draws.
class RecordingScene : public ZGEntity2DScene {
 public:
  RecordingScene(ZGEntityBaseType* type, uint16_t fill) : ZGEntity2DScene(type), fill_(fill) {}

  int MouseDown(ZGPoint, int32_t) override { return Record("down"); }
  int MouseUp(ZGPoint, int32_t) override { return Record("up"); }
  int MouseWheel(int32_t delta) override { return Record("wheel " + std::to_string(delta)); }
  int KeyPress(int32_t key) override { return Record("key " + std::to_string(key)); }
  int Think(float elapsed) override {
    ++thinks;
    return ZGEntity2DScene::Think(elapsed);
  }
  int Draw() override {
    ZGScreen2D* screen = Systems().screen;
    ZGLockInfo info;
    if (!screen || !screen->Lock(info)) return 0;
    for (int y = 0; y < info.height; ++y) {
      auto* row = reinterpret_cast<uint16_t*>(info.pixels + y * info.pitch);
      for (int x = 0; x < info.width; ++x) row[x] = fill_;
    }
    screen->Unlock();
    screen->AddDirtyRect({0, info.width, 0, info.height}, false);
    return 1;
  }

  std::vector<std::string>* log = nullptr;
  int thinks = 0;

 private:
  int Record(const std::string& what) {
    if (log) log->push_back(what);
    return 1;
  }
  uint16_t fill_;
};

// Makes RecordingScenes of named types; unknown names give null.
class SceneRegistry : public ZGEntityRegistry {
 public:
  struct Entry {
    std::string className;
    std::string typeName;
    CountingSceneType* type;
    uint16_t fill;
  };
  std::unique_ptr<ZGEntityBase> CreateEntity(const std::string& className,
                                             const std::string& typeName,
                                             uint32_t kind) override {
    for (const Entry& entry : entries)
      if (entry.className == className && entry.typeName == typeName && entry.type->IsA(kind)) {
        auto scene = std::make_unique<RecordingScene>(entry.type, entry.fill);
        scene->log = log;
        lastMade = scene.get();
        return scene;
      }
    return nullptr;
  }
  std::vector<Entry> entries;
  std::vector<std::string>* log = nullptr;
  RecordingScene* lastMade = nullptr;
};

// A game over a created 640 x 480 memory screen with the registry published.
struct GameFixture {
  GameFixture() {
    screen = std::make_unique<ZGMemoryScreen2D>(&game);
    ZGScreenDescription description;
    screen->Create(description, "Corvent");
    Systems().screen = screen.get();
    Systems().entityRegistry = &registry;
    Systems().game = &game;
  }
  ~GameFixture() {
    game.ShutDown();
    ResetSystems();
  }
  // One frame of `ms` milliseconds with the given input before it.
  void Frame(float ms, std::vector<ZGGameEvent> input = {}) {
    queue.push_back({kEventFrameTick, static_cast<uint32_t>(ms * 10.0f)});
    for (const ZGGameEvent& event : input) queue.push_back(event);
    game.DoFrame(queue);
  }
  uint16_t PixelAt(int x, int y) {
    ZGLockInfo info;
    screen->Lock(info);
    const uint16_t value = reinterpret_cast<uint16_t*>(info.pixels + y * info.pitch)[x];
    screen->Unlock();
    return value;
  }

  CVGame game;
  std::unique_ptr<ZGMemoryScreen2D> screen;
  SceneRegistry registry;
  ZGGameEventQueue queue;
};
