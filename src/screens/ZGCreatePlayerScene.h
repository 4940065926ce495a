#pragma once
#include <cstdint>
#include <string>

#include "entity/ZGEntityKind.h"
#include "screens/LobbyDialogScene.h"

class ZGLobbyPlayer;

constexpr uint32_t kKindCreatePlayer = MakeKindCode("LBCP");

class ZGEntityCreatePlayerSceneType : public CVLobbyDialogSceneType {
 public:
  ZGEntityCreatePlayerSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindCreatePlayer || CVLobbyDialogSceneType::IsA(kind);
  }

  ZGSceneEntry* playerName = nullptr;
  ZGSceneEntry* password = nullptr;
  ZGSceneEntry* confirm = nullptr;
  ZGSceneEntry* playerNotes = nullptr;
  ZGSceneEntry* nameBox = nullptr;
  ZGSceneEntry* passwordBox = nullptr;
  ZGSceneEntry* confirmBox = nullptr;
  ZGSceneEntry* notesBox = nullptr;
  ZGSceneEntry* okBtn = nullptr;
  ZGSceneEntry* cancelBtn = nullptr;
};

// The player editor: name, password (typed twice) and notes of a new player or of the
// local player. It keeps copies of the fields and the player's ID, never the record: the
// opener applies the result to the record it owns (or finds again by ID). Closes with 1 or
// 3 when saved (new or edit mode), 2 or 4 when cancelled.
class ZGEntityCreatePlayerScene : public CVLobbyDialogScene {
 public:
  enum Result { kSavedNew = 1, kCancelledNew = 2, kSavedEdit = 3, kCancelledEdit = 4 };
  static constexpr int32_t kNameLimit = 26;
  static constexpr int32_t kPasswordLimit = 26;
  static constexpr int32_t kNotesLimit = 80;

  explicit ZGEntityCreatePlayerScene(ZGEntityBaseType* type);

  int Think(float elapsed) override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;

  // Copies the player's fields (null: no player); RefreshFields shows them.
  void SetPlayer(const ZGLobbyPlayer* player);
  void SetEditMode(bool edit) { editMode_ = edit; }
  void RefreshFields();
  // Reads the fields, checks them and closes when they are good (true); false after a
  // refusal, which is shown as a message.
  bool SavePlayer();

  bool EditMode() const { return editMode_; }
  bool HasPlayer() const { return hasPlayer_; }
  int32_t PlayerId() const { return playerId_; }
  int Focus() const { return focus_; }
  // The saved values: the name and notes trimmed (new mode), the password as typed.
  const std::string& Name() const { return name_; }
  const std::string& Password() const { return password_; }
  const std::string& Notes() const { return notes_; }

 private:
  ZGEntityCreatePlayerSceneType* T() const;
  ZGSceneEntry* FocusedField() const;

  bool editMode_ = false;
  int focus_ = 1;
  std::string name_, password_, confirmation_, notes_;
  bool hasPlayer_ = false;
  int32_t playerId_ = -1;
  std::string playerName_, playerPassword_, playerNotes_;
};
