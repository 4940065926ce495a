#pragma once
#include <string>
#include <vector>

#include "gui/ZGEntity2DScene.h"
#include "screens/ScreenKinds.h"

// The definition of the network game help: the text list and its three buttons.
class CVEntityNetGameHelpType : public ZGEntity2DSceneType {
 public:
  CVEntityNetGameHelpType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindNetGameHelp || ZGEntity2DSceneType::IsA(kind);
  }

  ZGSceneEntry* helpText = nullptr;
  ZGSceneEntry* prev = nullptr;
  ZGSceneEntry* close = nullptr;
  ZGSceneEntry* next = nullptr;
};

// A small help browser shown inside a dialog: pages through the game's "*.help" files.
class CVEntityNetGameHelp : public ZGEntity2DScene {
 public:
  explicit CVEntityNetGameHelp(ZGEntityBaseType* type);

  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;
  // Makes the help file of that name (without folder, any case) current.
  void ShowPage(const std::string& name);

  const std::vector<std::string>& Files() const { return files_; }
  int Current() const { return current_; }

 private:
  CVEntityNetGameHelpType* HelpType() const;
  void Load();
  void CloseHost();

  std::vector<std::string> files_;
  int current_ = 0;
};
