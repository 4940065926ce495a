#pragma once
#include <string>

#include "gameroom/LobbyNames.h"
#include "gui/ZGEntity2DScene.h"
#include "screens/LobbyServices.h"
#include "screens/RoomDialogKinds.h"

class ZGLobby;

class ZGEntityCreateLobbySceneType : public ZGEntity2DSceneType {
 public:
  ZGEntityCreateLobbySceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindRoomFinder || ZGEntity2DSceneType::IsA(kind);
  }

  ZGSceneEntry* nameText = nullptr;
  ZGSceneEntry* locationText = nullptr;
  ZGSceneEntry* notesText = nullptr;
  ZGSceneEntry* nameBox = nullptr;
  ZGSceneEntry* locationBox = nullptr;
  ZGSceneEntry* notesBox = nullptr;
  ZGSceneEntry* publicToggle = nullptr;
  ZGSceneEntry* okButton = nullptr;
  ZGSceneEntry* cancelButton = nullptr;
  CVLobbyServicesHolder services;
};

// The room editor: a room's name, location, notes and public flag, for a new room or one
// this copy hosts.
class ZGEntityCreateLobbyScene : public ZGEntity2DScene {
 public:
  enum { kSavedNew = 1, kCancelledNew = 2, kSavedEdit = 3, kCancelledEdit = 4 };
  static constexpr int32_t kMaxNameLength = static_cast<int32_t>(lobbynames::kMaxRoomNameLength);
  static constexpr int32_t kMaxLocationLength = 26;
  static constexpr int32_t kMaxNotesLength = 80;

  explicit ZGEntityCreateLobbyScene(ZGEntityBaseType* type);

  int Think(float elapsed) override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;
  // Fills the fields from the room being edited (empty without one).
  virtual void RefreshFields();

  // The opener's settings: the room to edit (not owned) and the mode.
  void SetRoom(ZGLobby* room) { room_ = room; }
  void SetEditMode(bool edit) { editMode_ = edit; }
  bool EditMode() const { return editMode_; }
  int Focus() const { return focus_; }
  // Checks the name and stores the fields in the room; false (with a message) when the name
  // is refused. `fromEnter` trims the texts and keeps an edited room's name.
  bool SaveRoom(bool fromEnter);
  // The text of the last message shown.
  const std::string& LastMessage() const { return lastMessage_; }

 private:
  ZGEntityCreateLobbySceneType* EditorType() const;
  ZGEntity2DScene* Owner();
  void CloseWith(int32_t result);
  std::string TextOf(ZGSceneEntry* entry) const;
  void SetTextOf(ZGSceneEntry* entry, const std::string& text);

  bool editMode_ = false;
  int focus_ = 1;
  std::string name_;
  std::string location_;
  std::string notes_;
  bool public_ = false;
  ZGLobby* room_ = nullptr;
  std::string lastMessage_;
};
