/*
 * Declares the player chooser and the type that creates it. The type looks up its scene entries
 * once, in its constructor, and the scenes it makes reach them through T(). A scene owns its copy
 * of the remembered logins, filled through AddLogin, and leaves the outcome in Name(), Password()
 * and Remember().
 */
#pragma once
#include <string>
#include <vector>

#include "entity/ZGEntityKind.h"
#include "gameroom/ZGLoginStore.h"
#include "screens/LobbyDialogScene.h"

constexpr uint32_t kKindChangePlayer = MakeKindCode("LBSP");

class ZGEntityChangePlayerSceneType : public CVLobbyDialogSceneType {
 public:
  ZGEntityChangePlayerSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  // The base class is asked as well, so checks for its kinds still accept this type.
  bool IsA(uint32_t kind) const override {
    return kind == kKindChangePlayer || CVLobbyDialogSceneType::IsA(kind);
  }

  ZGSceneEntry* playerList = nullptr;
  ZGSceneEntry* okBtn = nullptr;
  ZGSceneEntry* logoutBtn = nullptr;
  ZGSceneEntry* createBtn = nullptr;
  ZGSceneEntry* cancelBtn = nullptr;
  ZGSceneEntry* editBtn = nullptr;
  ZGSceneEntry* delBtn = nullptr;
  ZGSceneEntry* nameTxt = nullptr;
  ZGSceneEntry* nameBox = nullptr;
  ZGSceneEntry* passwordTxt = nullptr;
  ZGSceneEntry* passwordBox = nullptr;
  ZGSceneEntry* saveCheck = nullptr;
};

// The player chooser: the logins remembered for the room, or a typed name and password;
// closes with 1 create, 2 edit, 3 use the chosen login, 4 delete, 5 log out, -1 cancel.
class ZGEntityChangePlayerScene : public CVLobbyDialogScene {
 public:
  enum Result { kCreate = 1, kEdit = 2, kChoose = 3, kDelete = 4, kLogout = 5, kCancel = -1 };
  // The values must stay consecutive and end with the password: KeyPress adds 1 for Tab and wraps
  // after kFocusPassword.
  enum Focus { kFocusList = 1, kFocusName = 2, kFocusPassword = 3 };

  explicit ZGEntityChangePlayerScene(ZGEntityBaseType* type);

  int Think(float elapsed) override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int MouseWheel(int32_t delta) override;
  int KeyPress(int32_t key) override;

  // The rows on screen stay until RefreshFields runs; AddLogin calls it by itself.
  void ClearLogins() { logins_.clear(); }
  void AddLogin(const ZGRememberedLogin& login);
  void RefreshFields();
  void ChooseLogin();

  int Focus() const { return focus_; }
  const std::string& Name() const { return name_; }
  const std::string& Password() const { return password_; }
  bool Remember() const { return remember_; }
  const std::vector<ZGRememberedLogin>& Logins() const { return logins_; }

 private:
  ZGEntityChangePlayerSceneType* T() const;
  // The login named by the selected row's data, or null.
  const ZGRememberedLogin* SelectedLogin() const;

  int focus_ = kFocusList;
  // Both serve as typing buffers while their field has the focus, and ChooseLogin overwrites them
  // with the final choice.
  std::string name_;
  std::string password_;
  bool remember_ = true;
  // List rows refer to these by index, so a change of order or size needs RefreshFields.
  std::vector<ZGRememberedLogin> logins_;
};
