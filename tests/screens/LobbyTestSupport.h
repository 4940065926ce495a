#pragma once
// The real lobby scenes over the shipped definitions, each bound to a room engine of the
// simulated network (tests/gameroom/EngineTestSupport.h): a memory screen, the data
// folder's archives and a registry per engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "entity/ZGEntityRegistry.h"
#include "files/ZGArchiveManager.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"
#include "gameroom/EngineTestSupport.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gfx/ZGResourceCache.h"
#include "gui/GuiTestSupport.h"
#include "gui/ZGEntityDialogBox.h"
#include "gui/ZGEntityDialogScene.h"
#include "gui/ZGEntityMessageBox.h"
#include "gui/ZGGuiPrototypes.h"
#include "screens/CVNetLobbyScene.h"
#include "screens/LobbyServices.h"
#include "support/ShippedData.h"

namespace lobbytest {

inline std::filesystem::path DataFolder() {
  return std::filesystem::path(CORVENT_BINARY_DIR) / "data";
}

// One screen's worth of the game's GUI: the shipped definitions in a registry whose lobby
// types talk to `engine`.
class LobbyUi {
 public:
  explicit LobbyUi(ZGLobbyCallback* engine)
      : LobbyUi([this] {
          CVLobbyServices s;
          s.engine = engine_;
          s.settings = settings;
          return s;
        }) {
    engine_ = engine;
  }
  // Lobby types over the services `source` gives (the engine's faces one by one, say).
  explicit LobbyUi(CVLobbyServicesSource source) {
    MountShippedData(files_, DataFolder());
    ZGScreenDescription description;
    screen_.Create(description, "Corvent");
    sound_.Init(8);
    sound_.SetSoundEnabled(true);
    ZGEntityServices services;
    services.screen = &screen_;
    services.resourceCache = &cache_;
    services.fileSystem = &files_;
    services.soundManager = &sound_;
    services.input = &input_;
    registry_ = std::make_unique<ZGEntityRegistry>(services);
    RegisterGuiPrototypes(*registry_);
    RegisterLobbyScreensWith(*registry_, std::move(source));
    registry_->LoadDefinitions();
  }
  ~LobbyUi() {
    scene.reset();
    registry_.reset();
  }

  CVEntityNetLobbyScene& Open() {
    scene = registry_->Create<CVEntityNetLobbyScene>({"CVNetLobby", "CVNetLobby"}, kKindScene);
    EXPECT_NE(scene, nullptr);
    return *scene;
  }
  void Frame(float ms = 10) {
    if (scene) {
      scene->Think(ms);
      scene->Draw();
    }
  }
  // The scene of the newest open dialog when it is a T.
  template <class T>
  T* Top() const {
    if (!scene || scene->OpenDialogCount() == 0) return nullptr;
    auto* box = dynamic_cast<ZGEntityDialogScene*>(scene->ZGEntity2DScene::OpenDialog(0));
    return box ? dynamic_cast<T*>(box->GetScene()) : nullptr;
  }
  ZGEntityDialogBox* TopBox() const {
    return scene && scene->OpenDialogCount() ? scene->ZGEntity2DScene::OpenDialog(0) : nullptr;
  }
  // The text of a message box on top, empty when the top is no message box.
  std::string TopMessage() const {
    auto* box = dynamic_cast<ZGEntityMessageBox*>(TopBox());
    return box ? box->GetText() : "";
  }
  // A click in the middle of an entry's element.
  static ZGPoint Centre(ZGSceneEntry* entry) {
    ZGRect r;
    entry->instance->GetRect(r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static std::string Text(ZGSceneEntry* entry) {
    std::string text;
    if (entry && entry->instance) entry->instance->GetString(kPropGetText, text);
    return text;
  }
  CountingSoundManager& Sound() { return sound_; }
  CVEntityNetLobbySceneType* Type() const {
    return scene ? dynamic_cast<CVEntityNetLobbySceneType*>(scene->GetType()) : nullptr;
  }

  std::unique_ptr<CVEntityNetLobbyScene> scene;
  CVSettings* settings = nullptr;

 private:
  ZGLobbyCallback* engine_ = nullptr;
  ZGFileSystem files_;
  ZGMemoryScreen2D screen_;
  CountingSoundManager sound_;
  ZGResourceCache cache_{&screen_, &files_, &sound_};
  FakeInput input_;
  std::unique_ptr<ZGEntityRegistry> registry_;
};

using roomtest::Peer;

// A server, Alice and Bob logged in on two clients, each client with its lobby scene open.
class LobbyRoomTest : public ::testing::Test {
 protected:
  using Peer = roomtest::Peer;
  void SetUp() override {
    if (!std::filesystem::exists(lobbytest::DataFolder() / "common.zga"))
      GTEST_SKIP() << "no data folder";
    net_.StartServer();
    net_.Run(50);
    a_ = &net_.AddClient();
    b_ = &net_.AddClient();
    ASSERT_TRUE(net_.Login(*a_, "Alice", "a"));
    ASSERT_TRUE(net_.Login(*b_, "Bob", "b"));
    net_.Run(16000);
    uiA_ = std::make_unique<LobbyUi>(a_->engine.get());
    uiB_ = std::make_unique<LobbyUi>(b_->engine.get());
    uiA_->Open();
    uiB_->Open();
    Step(100);
  }
  void TearDown() override {
    uiA_.reset();
    uiB_.reset();
  }
  // Frames of the network and both scenes.
  void Step(int ms) {
    for (int t = 0; t < ms; t += 10) {
      net_.Run(10);
      if (uiA_) uiA_->Frame();
      if (uiB_) uiB_->Frame();
    }
  }
  // Adds a player to a client's copy of the room (the scene reads only that copy).
  ZGLobbyPlayer* AddToCopy(Peer& peer, int32_t id, const std::string& name, uint16_t status,
                           int32_t rank) {
    auto p = peer->Room()->MakePlayer();
    p->id = id;
    p->name = name;
    p->status = status;
    p->rank = rank;
    ZGLobbyPlayer* added = peer->Room()->AddPlayerKeepId(std::move(p));
    ++peer->Room()->playerChanges;
    return added;
  }
  void Click(LobbyUi& ui, ZGSceneEntry* entry) {
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->instance, nullptr);
    ui.Frame();
    ui.scene->MouseUp(LobbyUi::Centre(entry), 1);
    ui.Frame();
  }
  void Type(LobbyUi& ui, const std::string& text) {
    for (char c : text) ui.scene->KeyPress(static_cast<unsigned char>(c));
  }
  int32_t Id(Peer* p) { return (*p)->LocalPlayer()->id; }

  roomtest::RoomNetwork net_;
  Peer* a_ = nullptr;
  Peer* b_ = nullptr;
  std::unique_ptr<LobbyUi> uiA_, uiB_;
};

}  // namespace lobbytest
