#pragma once
// Two copies of the game in one process, each with its own room engine, session, board
// sets and screens built from the shipped definitions, meeting in a room on the simulated
// network: hosting from the lobby, joining, the network game and back to the lobby, as the
// frame loop switches scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/ZGGame.h"
#include "entity/ZGEntityRegistry.h"
#include "files/ZGArchiveManager.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"
#include "gameplay/BoardFixtures.h"
#include "gameplay/BoardSetTitles.h"
#include "gameplay/CVGameState.h"
#include "gameplay/CVGameplayNet.h"
#include "gameroom/EngineTestSupport.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gfx/ZGResourceCache.h"
#include "gui/GuiTestSupport.h"
#include "gui/ZGEntityDialogScene.h"
#include "gui/ZGEntityMessageBox.h"
#include "gui/ZGGuiPrototypes.h"
#include "screens/CVBoardPreview.h"
#include "screens/CVCreateGameScene.h"
#include "screens/CVEntityNetGameScene.h"
#include "screens/CVNetLobbyScene.h"
#include "screens/LobbyServices.h"
#include "screens/ScreenPrototypes.h"
#include "screens/WiredTypePrototype.h"
#include "settings/CVSettings.h"
#include "support/ShippedData.h"

namespace versuslobby {

inline std::filesystem::path DataFolder() {
  return std::filesystem::path(CORVENT_BINARY_DIR) / "data";
}

// Sets two players can play, small enough for autoplay paddles to clear in a short time:
// "Practice Yard" (2 boards) and "Versus Arena" (3 boards), and one set not for two.
inline CVBoardSetList VersusSets() {
  CVBoardSetList sets;
  const struct {
    const char* title;
    int boards;
  } made[] = {{"Practice Yard", 2}, {"Steady Hands", 1}, {"Versus Arena", 3}};
  for (const auto& m : made) {
    std::vector<CVBoard> boards;
    for (int b = 0; b < m.boards; ++b) {
      CVBoard board = fixtures::EmptyBoard(7, "Round " + std::to_string(b + 1));
      for (int i = 0; i < 6; ++i) board.At(6 + (i * 5 + b) % 26, 11 + i % 3) = 1 + (i + b) % 4;
      boards.push_back(board);
    }
    auto set = fixtures::MakeSet(boards, m.title);
    set->titleId = BoardSetId(m.title);
    set->pack = BoardSetPack(m.title);
    sets.push_back(std::move(set));
  }
  return sets;
}

// Carries out the scene changes it is asked for between frames, as the frame loop does.
class SceneHost : public ZGGame {
 public:
  int StartGame() override { return 1; }
  void DoFrame(ZGGameEventQueue&) override {}
  void QueueScene(const std::string& className, const std::string& typeName, int32_t) override {
    pending = {className, typeName};
    queued.push_back(className);
  }
  std::optional<std::pair<std::string, std::string>> pending;
  std::vector<std::string> queued;
};

// The pointer: where the test puts it, or, while a game is played, where the autoplay
// paddle would go (a player's hand following the ball).
class PlayerInput : public ZGFrameInput {
 public:
  ZGPoint GetMousePosition() const override { return mouse; }
  bool IsLeftButtonHeld() const override { return false; }
  ZGEntityBase* GetCurrentEntityScene() const override { return nullptr; }
  ZGPoint mouse{320, 240};
};

// One copy of the game: the shipped definitions in a registry of its own whose screens
// work with this copy's room engine, settings, session and board sets.
class PlayerScreens {
 public:
  PlayerScreens(ZGLobbyCallback* engine, CVBoardSetList sets) : engine_(engine) {
    MountShippedData(files_, DataFolder());
    ZGScreenDescription description;
    screen_.Create(description, "Corvent");
    sound_.Init(8);
    state.boardSets = std::move(sets);
    state.random.Seed(11);
    ZGEntityServices services;
    services.screen = &screen_;
    services.resourceCache = &cache_;
    services.fileSystem = &files_;
    services.soundManager = &sound_;
    services.input = &input;
    registry_ = std::make_unique<ZGEntityRegistry>(services);
    RegisterGuiPrototypes(*registry_);
    CVStdGameWiring std;
    std.game = &host;
    std.settings = &settings;
    std.state = &state;
    std.screen = &screen_;
    std.registry = registry_.get();
    registry_->RegisterPrototype(
        std::make_unique<CVWiredTypePrototype<CVEntityCreateGameSceneType, CVStdGameWiring>>(std),
        "CVCreateGame");
    registry_->RegisterPrototype(
        std::make_unique<CVWiredTypePrototype<CVBoardPreviewType, CVStdGameWiring>>(std),
        "CVBoardPreview");
    CVNetGameWiring net;
    net.engine = engine;
    net.state = &state;
    registry_->RegisterPrototype(
        std::make_unique<CVWiredTypePrototype<CVEntityNetGameSceneType, CVNetGameWiring>>(net),
        "CVNetGame");
    RegisterLobbyScreensWith(*registry_, [this] {
      CVLobbyServices s;
      s.engine = engine_;
      s.game = &host;
      s.settings = &settings;
      s.boardSets = &state.boardSets;
      return s;
    });
    // The other screens as the game has them (the ones above are already taken).
    RegisterScreenPrototypes(*registry_);
    registry_->LoadDefinitions();
    engine->SetPlaySession(&state.session, &state.boardSets);
    engine->SetSceneSwitcher([this](const std::string& className, const std::string& typeName) {
      host.QueueScene(className, typeName, 0);
    });
  }
  ~PlayerScreens() {
    engine_->SetSceneSwitcher({});
    scene.reset();
    engine_->SetPlaySession(nullptr, nullptr);
    registry_.reset();
  }

  void Open(const std::string& className = "CVNetLobby") {
    host.pending = {className, className};
    Frame(0);
  }
  // One frame: a queued scene change, then the scene thinks (and draws when asked).
  void Frame(float ms, bool draw = true) {
    if (host.pending) {
      auto next = registry_->Create<ZGEntity2DScene>({host.pending->first, host.pending->second},
                                                     kKindScene);
      host.pending.reset();
      EXPECT_NE(next, nullptr);
      // Made before the old one goes, as the frame loop does.
      if (next) scene = std::move(next);
    }
    if (!scene) return;
    // A network game in play: the hand follows the ball and clicks to launch it.
    CVGameplayNet* game = NetGame() ? NetGame()->Gameplay() : nullptr;
    if (game && NetGame()->GameState() == 3 && scene->OpenDialogCount() == 0) {
      const int64_t frame = frames_++;
      bool held = false;
      const CVPlayObject* ball = nullptr;
      for (const CVPlayObject& o : game->Objects()) {
        if (o.dead || o.kind != kObjBall) continue;
        if (o.IsHeld())
          held = true;
        else if (o.vy > 0 && (!ball || o.y > ball->y))
          ball = &o;
      }
      // Off the ball's middle by a changing amount, so it does not bounce in one track.
      const float offset =
          static_cast<float>((frame / 150) % 5 - 2) * game->PaddleHalfWidth() * 0.5f;
      if (ball) input.mouse = {static_cast<int32_t>(ball->x + offset), 400};
      if ((held || game->IsBoardFinished()) && frame % 20 == 0)
        scene->MouseUp(input.mouse, kMouseButtonLeft);
    }
    scene->Think(ms);
    if (draw) scene->Draw();
  }

  CVEntityNetLobbyScene* Lobby() const { return dynamic_cast<CVEntityNetLobbyScene*>(scene.get()); }
  CVEntityNetLobbySceneType* LobbyType() const {
    return Lobby() ? dynamic_cast<CVEntityNetLobbySceneType*>(Lobby()->GetType()) : nullptr;
  }
  CVEntityNetGameScene* NetGame() const { return dynamic_cast<CVEntityNetGameScene*>(scene.get()); }
  ZGEntityDialogBox* TopBox() const {
    return scene && scene->OpenDialogCount() ? scene->ZGEntity2DScene::OpenDialog(0) : nullptr;
  }
  template <class T>
  T* Top() const {
    auto* box = dynamic_cast<ZGEntityDialogScene*>(TopBox());
    return box ? dynamic_cast<T*>(box->GetScene()) : nullptr;
  }
  std::string TopMessage() const {
    auto* box = dynamic_cast<ZGEntityMessageBox*>(TopBox());
    return box ? box->GetText() : "";
  }
  // Clicks the middle of an element as a player would.
  void Click(ZGEntity2DGUIElement* element) {
    ASSERT_NE(element, nullptr);
    ZGRect r;
    element->GetRect(r);
    input.mouse = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    scene->MouseUp(input.mouse, kMouseButtonLeft);
  }
  void Click(ZGSceneEntry* entry) {
    ASSERT_NE(entry, nullptr);
    Click(entry->instance.get());
  }
  // Presses a button of the message box on top.
  void Press(int part) {
    auto* box = dynamic_cast<ZGEntityMessageBox*>(TopBox());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->IsShown(part));
    const ZGPoint at = box->PartPosition(part);
    // The box finds its button under the pointer.
    input.mouse = {at.x + 8, at.y + 8};
    scene->MouseUp(input.mouse, kMouseButtonLeft);
  }
  static std::string Text(ZGSceneEntry* entry) {
    std::string text;
    if (entry && entry->instance) entry->instance->GetString(kPropGetText, text);
    return text;
  }
  ZGMemoryScreen2D& Screen() { return screen_; }
  CountingSoundManager& Sound() { return sound_; }

  SceneHost host;
  CVSettings settings;
  CVGameState state;
  PlayerInput input;
  std::unique_ptr<ZGEntity2DScene> scene;

 private:
  ZGLobbyCallback* engine_;
  ZGFileSystem files_;
  ZGMemoryScreen2D screen_;
  CountingSoundManager sound_;
  ZGResourceCache cache_{&screen_, &files_, &sound_};
  std::unique_ptr<ZGEntityRegistry> registry_;
  int64_t frames_ = 0;
};

// A room with Alice and Bob logged in on two clients, each copy showing its lobby.
class VersusLobbyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(DataFolder() / "common.zga")) GTEST_SKIP() << "no data folder";
    net_.StartServer();
    net_.Run(50);
    a_ = &net_.AddClient();
    b_ = &net_.AddClient();
    ASSERT_TRUE(net_.Login(*a_, "Alice", "a"));
    ASSERT_TRUE(net_.Login(*b_, "Bob", "b"));
    net_.Run(16000);
    alice_ = std::make_unique<PlayerScreens>(a_->engine.get(), VersusSets());
    bob_ = std::make_unique<PlayerScreens>(b_->engine.get(), VersusSets());
    alice_->Open();
    bob_->Open();
    Step(200);
  }
  void TearDown() override {
    alice_.reset();
    bob_.reset();
  }
  // Frames of the network and both copies; the screens are drawn every `drawEvery` frames.
  void Step(int ms, int frameMs = 20, int drawEvery = 1) {
    for (int t = 0, n = 0; t < ms; t += frameMs, ++n) {
      net_.Run(frameMs, frameMs);
      const bool draw = n % drawEvery == 0;
      alice_->Frame(static_cast<float>(frameMs), draw);
      bob_->Frame(static_cast<float>(frameMs), draw);
    }
  }
  // Steps until `done` holds or `limitMs` passed; true when it held.
  template <class Done>
  bool StepUntil(Done done, int limitMs, int drawEvery = 1) {
    for (int t = 0; t < limitMs; t += 100) {
      if (done()) return true;
      Step(100, 20, drawEvery);
    }
    return done();
  }
  int32_t Id(roomtest::Peer* p) { return (*p)->LocalPlayer()->id; }

  roomtest::RoomNetwork net_;
  roomtest::Peer* a_ = nullptr;
  roomtest::Peer* b_ = nullptr;
  std::unique_ptr<PlayerScreens> alice_, bob_;
};

}  // namespace versuslobby
