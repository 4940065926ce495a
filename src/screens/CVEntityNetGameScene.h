#pragma once
#include <memory>
#include <string>

#include "gameroom/ZGNetGameView.h"
#include "gui/ZGEntity2DScene.h"
#include "screens/PlayFieldRedraw.h"
#include "screens/ScreenKinds.h"
#include "screens/SteeringFeed.h"

class CVGameplayNet;
class CVPlayMedia;
class ZGRoomNetGame;
struct CVGameState;

// What the network game screen plays with: the room engine, the game's state (session,
// board sets, random generator) and the play media. Taken from the systems record unless
// given.
struct CVNetGameWiring {
  ZGRoomNetGame* engine = nullptr;
  CVGameState* state = nullptr;
  CVPlayMedia* media = nullptr;

  static CVNetGameWiring FromSystems();
  // Takes from the systems record whatever is still missing.
  void FillGaps();
};

// The definition of the network game screen: the texts around the play field.
class CVEntityNetGameSceneType : public ZGEntity2DSceneType {
 public:
  static constexpr int kTextCount = 18;
  static const char* const kTextNames[kTextCount];

  CVEntityNetGameSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindNetGame || ZGEntity2DSceneType::IsA(kind);
  }

  // In the order of kTextNames; an entry is null when the definition leaves it out.
  ZGSceneEntry* texts[kTextCount] = {};
  ZGSceneEntry* pointer = nullptr;
  CVNetGameWiring wiring;
};

// The screen of a versus game: the start countdown, the play field with the opponent's
// mirrored bricks, both names and scores, forfeiting with Escape, and the boxes the room
// engine raises while the game runs. Its progress follows the state of the room engine's
// current game: 1 initializing, 2 starting, 3 playing, 4 and 5 ending.
class CVEntityNetGameScene : public ZGEntity2DScene, public ZGNetGameView {
 public:
  enum Text {
    kScore,
    kOpponentScore,
    kDispText1,
    kDispText2,
    kBoardName,
    kPlayerName,
    kOpponentName,
    kBoardBonus,
    kBoardBallLeft,
    kBoardPerfectBall,
    kBoardPerfectBrick,
    kBoardTotal,
    kBoardContinue,
    kSetBonus,
    kSetPerfectBall,
    kSetPerfectBrick,
    kSetTotal,
    kSetContinue,
  };

  // Plays through `engine` (the room engine; the type's wiring when null).
  explicit CVEntityNetGameScene(ZGEntityBaseType* type, ZGRoomNetGame* engine = nullptr);
  ~CVEntityNetGameScene() override;

  int Think(float elapsed) override;
  int Draw() override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;
  bool OnDialogClosed(ZGEntityDialogBox& box) override;

  // ZGNetGameView.
  void ShowGameBox(int32_t id, const std::string& text, bool yesNo, int32_t timeOutMs) override;
  void CloseGameBox(int32_t id) override;

  CVGameplayNet* Gameplay() const { return gameplay_.get(); }
  // The game record's state the screen follows (0 when there is no game).
  int32_t GameState() const;
  std::string TextOf(Text which) const;

 private:
  CVEntityNetGameSceneType* NetType() const;
  void SetText(Text which, const std::string& text, int32_t justify);
  void ClearTexts();

  ZGRoomNetGame* engine_ = nullptr;
  std::unique_ptr<CVGameplayNet> gameplay_;
  CVPlayFieldRedraw fieldRedraw_;
  bool started_ = false;
  // The keys or the gamepad, when they steer instead of the mouse (null: the mouse).
  std::unique_ptr<CVSteeringFeed> steering_;
};
