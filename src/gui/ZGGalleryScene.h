#pragma once
#include "gui/ZGEntity2DScene.h"

// A showcase of every element kind in its states, for screenshots of the framework: buttons
// in each look, a toggle, a list box scrolled down, edit fields with their caret, texts, the
// fire effect; its buttons open a message box and a timed one.
class ZGGallerySceneType : public ZGEntity2DSceneType {
 public:
  ZGGallerySceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;

  ZGSceneEntry* edit = nullptr;
  ZGSceneEntry* password = nullptr;
  ZGSceneEntry* list = nullptr;
  ZGSceneEntry* okButton = nullptr;
  ZGSceneEntry* pressedButton = nullptr;
  ZGSceneEntry* disabledButton = nullptr;
  ZGSceneEntry* messageButton = nullptr;
  ZGSceneEntry* timedButton = nullptr;
  ZGSceneEntry* toggle = nullptr;
};

class ZGGalleryScene : public ZGEntity2DScene {
 public:
  explicit ZGGalleryScene(ZGEntityBaseType* type);
  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;

 private:
  ZGGallerySceneType* GalleryType() const;
  ZGSceneEntry* focus_ = nullptr;
};
