#pragma once
#include "gui/ZGEntity2DScene.h"
#include "screens/CVMenuServices.h"

// The main menu's definition: its buttons and the version text, by name.
class CVEntityMainMenuSceneType : public ZGEntity2DSceneType {
 public:
  CVEntityMainMenuSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry,
                            CVMenuServices services);
  ZGEntityBase* CreateEntity() override;

  const CVMenuServices& MenuServices() const { return services_; }

  ZGSceneEntry* quit = nullptr;
  ZGSceneEntry* webPage = nullptr;
  ZGSceneEntry* settings = nullptr;
  ZGSceneEntry* standardGame = nullptr;
  ZGSceneEntry* networkGame = nullptr;
  ZGSceneEntry* versionText = nullptr;

 private:
  CVMenuServices services_;
};

// The first screen after start-up: leads to the settings, the standard game and the network
// lobby, opens the project's web page, and quits (also on Escape).
class CVEntityMainMenuScene : public ZGEntity2DScene {
 public:
  explicit CVEntityMainMenuScene(ZGEntityBaseType* type);
  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;

 private:
  CVEntityMainMenuSceneType* MenuType() const;
  void Queue(const char* className, const char* typeName) const;
  void OpenWebPage() const;
};
