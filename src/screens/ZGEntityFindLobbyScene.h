#pragma once
#include <string>

#include "gui/ZGEntity2DScene.h"
#include "screens/LobbyServices.h"
#include "screens/RoomDialogKinds.h"

class ZGRoomSearch;

class ZGEntityFindLobbySceneType : public ZGEntity2DSceneType {
 public:
  ZGEntityFindLobbySceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindRoomFinder || ZGEntity2DSceneType::IsA(kind);
  }

  ZGSceneEntry* addressText = nullptr;
  ZGSceneEntry* addressBox = nullptr;
  ZGSceneEntry* portText = nullptr;
  ZGSceneEntry* portBox = nullptr;
  ZGSceneEntry* okButton = nullptr;
  ZGSceneEntry* cancelButton = nullptr;
  CVLobbyServicesHolder services;
};

// The room finder: asks the game room at a typed address directly; the open room chooser
// then waits for its answer.
class ZGEntityFindLobbyScene : public ZGEntity2DScene {
 public:
  enum { kQuerySent = 1, kCancelled = 2 };
  explicit ZGEntityFindLobbyScene(ZGEntityBaseType* type);

  int Think(float elapsed) override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;

  void SetAddress(const std::string& address, const std::string& port);
  // Sends the query; false (with a message) when the address cannot be resolved.
  bool SendQuery();

  void SetEngine(ZGRoomSearch* engine) { engine_ = engine; }
  int Focus() const { return focus_; }
  const std::string& Address() const { return address_; }
  const std::string& Port() const { return port_; }

  // The text of the last message shown.
  const std::string& LastMessage() const { return lastMessage_; }

 private:
  ZGEntityFindLobbySceneType* FinderType() const;
  ZGEntity2DScene* Owner();
  void ShowMessage(const std::string& text);
  void CloseWith(int32_t result);

  int focus_ = 1;
  std::string address_;
  std::string port_;
  ZGRoomSearch* engine_ = nullptr;  // the room engine, as far as the dialog needs it
  std::string lastMessage_;
};
