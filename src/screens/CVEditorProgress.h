#pragma once
#include "gui/ZGEntity2DGUIElement.h"
#include "screens/StdGameWiring.h"

// The bar of the editor's clearability check: filled as the boards are proven, hidden while
// no check runs. "Width" and "Height" give its size (default 200 x 6).
class CVEditorProgressType : public ZGEntity2DGUIElementType {
 public:
  CVEditorProgressType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  int32_t width = 200;
  int32_t height = 6;
  CVStdGameWiring wiring;
};

class CVEditorProgress : public ZGEntity2DGUIElement {
 public:
  explicit CVEditorProgress(ZGEntityBaseType* type);
  int Think(float elapsed) override;
  int Draw() override;
  void Invalidate() override;
  // The part filled, 0 to 1; below 0 while no check runs.
  float Shown() const { return shown_; }

 private:
  CVStdGameWiring wiring_;
  float shown_ = -1.0f;
};
