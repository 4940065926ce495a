#pragma once
#include "gui/ZGEntity2DScene.h"
#include "screens/ScreenKinds.h"
#include "screens/StdGameWiring.h"

// The game options dialog (shown inside a dialog scene): random boards, difficulty,
// repeat boards and time limit as toggles that change the options at once. OK or Enter
// closes it with 1, Cancel or Escape with 2 (the menu then restores what was there).
class CVEntityGameOptionsSceneType : public ZGEntity2DSceneType {
 public:
  CVEntityGameOptionsSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindGameOptions || ZGEntity2DSceneType::IsA(kind);
  }

  ZGSceneEntry* random = nullptr;
  ZGSceneEntry* difficulty = nullptr;
  ZGSceneEntry* repeat = nullptr;
  ZGSceneEntry* timeLimit = nullptr;
  ZGSceneEntry* ok = nullptr;
  ZGSceneEntry* cancel = nullptr;
  CVStdGameWiring wiring;
};

class CVEntityGameOptionsScene : public ZGEntity2DScene {
 public:
  explicit CVEntityGameOptionsScene(ZGEntityBaseType* type);
  int Think(float elapsed) override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;

 private:
  CVEntityGameOptionsSceneType* OptionsType() const;
  void Close(int32_t result);
};
