#pragma once
#include <string>

#include "gameplay/CVGameSession.h"
#include "gui/ZGEntity2DScene.h"
#include "screens/ScreenKinds.h"
#include "screens/StdGameWiring.h"

// The create-game dialog of a network game (opened by the lobby): the sets two players can
// play against each other, with a preview, and the random boards, difficulty and time limit
// toggles. OK or Enter closes it with 1, Cancel or Escape with 2. The toggles change the
// shared options while it is open; the chosen set stays the dialog's own. Unless the game is
// hosted (`Commit`), the dialog leaves the standard game's set, "LastBoardSet" and options
// as they were when it opened.
class CVEntityCreateGameSceneType : public ZGEntity2DSceneType {
 public:
  CVEntityCreateGameSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindGameOptions || ZGEntity2DSceneType::IsA(kind);
  }

  ZGSceneEntry* boardList = nullptr;
  ZGSceneEntry* preview = nullptr;
  ZGSceneEntry* random = nullptr;
  ZGSceneEntry* difficulty = nullptr;
  ZGSceneEntry* timeLimit = nullptr;
  ZGSceneEntry* ok = nullptr;
  ZGSceneEntry* cancel = nullptr;
  CVStdGameWiring wiring;
};

// What the dialog was left with: the chosen set (its index in the board-set list and its
// title identity, which names it to another copy) and the game's options.
struct CVCreateGameChoice {
  int32_t setIndex = -1;
  int32_t setNumber = 0;
  int32_t difficulty = 1;
  bool randomBoards = false;
  int32_t timeLimit = 0;
};

class CVEntityCreateGameScene : public ZGEntity2DScene {
 public:
  explicit CVEntityCreateGameScene(ZGEntityBaseType* type);
  ~CVEntityCreateGameScene() override;
  int Think(float elapsed) override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int MouseWheel(int32_t delta) override;
  int KeyPress(int32_t key) override;

  bool IsListEmpty() const { return listEmpty_; }
  int32_t SelectedSet() const;
  CVCreateGameChoice Choice() const;
  // The game is hosted with this choice: it becomes the chosen set and "LastBoardSet", and
  // the options stay as the toggles left them.
  void Commit();

 private:
  CVEntityCreateGameSceneType* CreateType() const;
  void FillList();
  void Close(int32_t result);

  bool listEmpty_ = true;
  bool committed_ = false;
  // What the standard game had chosen when the dialog opened.
  CVGameOptions openedOptions_;
  std::string openedLastBoardSet_;
  int32_t openedSettings_[4] = {};  // difficulty, time limit, random, repeat settings
};
