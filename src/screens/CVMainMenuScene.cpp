/*
 * Looks up the main menu's named elements, writes the program version into one of them, and turns
 * clicks and the Escape key into scene changes, a web page or quitting. The type holds the element
 * entries and the services, and the scene reaches both through MenuType() on each event. Scene
 * changes are queued on the game object, not carried out here.
 */
#include "screens/CVMainMenuScene.h"

#include "base/Log.h"
#include "base/Version.h"
#include "engine/ZGGame.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "settings/CVSettings.h"

CVEntityMainMenuSceneType::CVEntityMainMenuSceneType(ZGDefinitionBlock* block,
                                                     ZGEntityRegistry& registry,
                                                     CVMenuServices services)
    : ZGEntity2DSceneType(block, registry), services_(std::move(services)) {
  quit = AddNamedElement("Quit", block);
  webPage = AddNamedElement("WebPage", block);
  settings = AddNamedElement("Settings", block);
  standardGame = AddNamedElement("StandardGame", block);
  networkGame = AddNamedElement("NetworkGame", block);
  versionText = AddNamedElement("VersionTxt", block);
}

ZGEntityBase* CVEntityMainMenuSceneType::CreateEntity() {
  return new CVEntityMainMenuScene(this);
}

CVEntityMainMenuScene::CVEntityMainMenuScene(ZGEntityBaseType* type) : ZGEntity2DScene(type) {
  CVEntityMainMenuSceneType* t = MenuType();
  // Each step may be missing, so a definition without a version text still gives a working menu.
  if (!t || !t->versionText || !t->versionText->instance) return;
  t->versionText->instance->SetUInt(kPropJustify, kJustifyRight);
  t->versionText->instance->SetString(kPropText, std::string("Ver: ") + ProjectVersion());
}

CVEntityMainMenuSceneType* CVEntityMainMenuScene::MenuType() const {
  return dynamic_cast<CVEntityMainMenuSceneType*>(GetType());
}

// Reads the type without a test, so callers must have checked it, as MouseUp does. Without a game
// object the request is dropped.
void CVEntityMainMenuScene::Queue(const char* className, const char* typeName) const {
  CVEntityMainMenuSceneType* t = MenuType();
  if (ZGGame* game = t->MenuServices().Game()) game->QueueScene(className, typeName, t->transType);
}

void CVEntityMainMenuScene::OpenWebPage() const {
  const CVMenuServices& services = MenuType()->MenuServices();
  const CVSettings* settings = services.Settings();
  // The default address passes the same check below as one from the settings.
  const std::string address = settings ? settings->webPage : kDefaultWebPage;
  if (IsWebAddress(address))
    services.OpenAddress(address);
  else
    LogF("*** The web page setting is not an http or https address; not opened.");
}

int CVEntityMainMenuScene::MouseUp(ZGPoint point, int32_t button) {
  // The base scene gets the click first; the menu buttons are tried only when it returns 0.
  if (ZGEntity2DScene::MouseUp(point, button)) return 1;
  CVEntityMainMenuSceneType* t = MenuType();
  if (!t) return 0;
  ZGGame* game = t->MenuServices().Game();
  if (ClickEntry(t->quit, point)) {
    if (game) game->Quit();
    return 1;
  }
  // The program quits after this click even when the address was refused.
  if (ClickEntry(t->webPage, point)) {
    OpenWebPage();
    if (game) game->Quit();
    return 1;
  }
  if (ClickEntry(t->settings, point)) {
    Queue("CVSettingsMenu", "settingsmenu");
    return 1;
  }
  if (ClickEntry(t->standardGame, point)) {
    Queue("CVStdGameMenu", "stdgamemenu");
    return 1;
  }
  if (ClickEntry(t->networkGame, point)) {
    Queue("CVNetLobby", "CVNetLobby");
    return 1;
  }
  return 0;
}

int CVEntityMainMenuScene::KeyPress(int32_t key) {
  // While a modal dialog is open, Escape goes on to the base scene instead of quitting.
  if (key == kGuiKeyEscape && !IsModal()) {
    if (ZGGame* game = MenuType() ? MenuType()->MenuServices().Game() : nullptr) game->Quit();
    return 1;
  }
  return ZGEntity2DScene::KeyPress(key);
}
