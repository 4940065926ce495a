#pragma once
#include <string>

#include "gui/ZGEntity2DScene.h"
#include "screens/StdGameWiring.h"

class CVEntityEditorScene;

// The set's texts (class "CVEditorSetInfo"): title, author and description fields; OK (or
// Enter) gives them to the editor as changes that can be undone, Cancel (or Escape) keeps
// the set as it was. Tab and a click move between the fields.
class CVEntityEditorSetInfoSceneType : public ZGEntity2DSceneType {
 public:
  CVEntityEditorSetInfoSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  ZGSceneEntry* title = nullptr;
  ZGSceneEntry* author = nullptr;
  ZGSceneEntry* description = nullptr;
  ZGSceneEntry* ok = nullptr;
  ZGSceneEntry* cancel = nullptr;
  CVStdGameWiring wiring;
};

class CVEntityEditorSetInfoScene : public ZGEntity2DScene {
 public:
  explicit CVEntityEditorSetInfoScene(ZGEntityBaseType* type);
  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;

 private:
  CVEntityEditorSetInfoSceneType* T() const;
  ZGSceneEntry* Focused() const;
  void Focus(int32_t field);
  void Close(bool keep);
  int32_t focus_ = 0;  // 0 title, 1 author, 2 description
  std::string texts_[3];
};

// Opening a set (class "CVEditorOpen"): a new set in either grid, or a copy of any set
// the game found; OK (or Enter) opens the chosen row, Cancel (or Escape) keeps the set.
class CVEntityEditorOpenSceneType : public ZGEntity2DSceneType {
 public:
  CVEntityEditorOpenSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  ZGSceneEntry* list = nullptr;
  ZGSceneEntry* ok = nullptr;
  ZGSceneEntry* cancel = nullptr;
  CVStdGameWiring wiring;
};

class CVEntityEditorOpenScene : public ZGEntity2DScene {
 public:
  explicit CVEntityEditorOpenScene(ZGEntityBaseType* type);
  int MouseUp(ZGPoint point, int32_t button) override;
  int MouseWheel(int32_t delta) override;
  int KeyPress(int32_t key) override;

 private:
  CVEntityEditorOpenSceneType* T() const;
  void Close(bool open);
};

// The editor that opened a dialog scene, null when another scene did.
CVEntityEditorScene* DialogEditor(ZGEntity2DScene& dialogScene);
