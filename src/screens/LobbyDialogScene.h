#pragma once
#include <string>

#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntity2DScene.h"
#include "screens/LobbyServices.h"

// The type of a lobby dialog's scene: its named elements and the lobby's services.
class CVLobbyDialogSceneType : public ZGEntity2DSceneType {
 public:
  using ZGEntity2DSceneType::ZGEntity2DSceneType;
  CVLobbyServicesHolder services;
};

// What the player and chat dialogs share: the element behind a named entry, closing the
// host dialog with a result, and a message box on the scene that opened the dialog.
class CVLobbyDialogScene : public ZGEntity2DScene {
 public:
  using ZGEntity2DScene::ZGEntity2DScene;

  // The last result this scene closed its dialog with (also without a host dialog, as in
  // tests); kNotClosed until then.
  static constexpr int32_t kNotClosed = -1000;
  int32_t ClosedWith() const { return closedWith_; }
  // The last message this scene showed (tests read it; shown on the owner scene).
  const std::string& LastMessage() const { return lastMessage_; }

 protected:
  CVLobbyServices Lobby() const;
  static ZGEntity2DGUIElement* El(ZGSceneEntry* entry) {
    return entry && entry->instance ? entry->instance.get() : nullptr;
  }
  static std::string TextOf(ZGSceneEntry* entry);
  static void SetText(ZGSceneEntry* entry, const std::string& text);
  static void SetEditing(ZGSceneEntry* entry, bool on);
  void CloseWith(int32_t result);
  void ShowMessage(const std::string& text);

 private:
  int32_t closedWith_ = kNotClosed;
  std::string lastMessage_;
};
