#pragma once
#include <memory>

#include "gui/ZGEntityDialogBox.h"

// A whole scene (its elements, input and logic) shown inside a dialog.
class ZGEntityDialogSceneType : public ZGEntityDialogBoxType {
 public:
  ZGEntityDialogSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindDialogScene || ZGEntityDialogBoxType::IsA(kind);
  }

  ZGEntityRef sceneRef;
};

class ZGEntityDialogScene : public ZGEntityDialogBox {
 public:
  explicit ZGEntityDialogScene(ZGEntityBaseType* type);
  ~ZGEntityDialogScene() override;

  int Think(float elapsed) override;
  int Draw() override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int AuxInput(int32_t a, int32_t b) override;
  int MouseDown(ZGPoint point, int32_t button) override;
  int MouseWheel(int32_t delta) override;
  int KeyPress(int32_t key) override;
  // The box and every element of its scene: an element may reach past the frame.
  void Invalidate() override;
  // Under a newer modal dialog: the hosted scene's elements lose the pointer.
  void PointerGone() override;

  virtual void LoadScene(bool reload);
  virtual void UnloadScene();
  // The dialog keeps ownership: the pointer is null when no scene could be created and goes stale
  // after UnloadScene or a reload.
  ZGEntity2DScene* GetScene() const { return scene_.get(); }

 private:
  // Puts the hosted scene's elements inside the dialog.
  void PlaceElements();

  // The hosted scene's own type, built again from its definition: the scene's elements are
  // the type's, and two dialogs of one kind open at once must not share them.
  std::unique_ptr<ZGEntityBaseType> sceneType_;
  std::unique_ptr<ZGEntity2DScene> scene_;
  // Tells that loading was tried, which a null scene_ can't, as it also stands for a try that gave
  // nothing.
  bool created_ = false;
};
