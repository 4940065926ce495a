/*
 * A dialog to pick a remembered login or type a name and password. The owner adds logins with
 * AddLogin; focus_ says whether the list or one of the two entries is in use, and it decides where
 * keys go and what OK takes. While the list has the focus, Think shows the selected login in the
 * entries. The buttons close the dialog with a result code, and for kChoose the login is left in
 * name_ and password_.
 */
#include "screens/ZGChangePlayerScene.h"

#include "gameroom/ZGRoomView.h"
#include "gameroom/ZGTimedState.h"

ZGEntityChangePlayerSceneType::ZGEntityChangePlayerSceneType(ZGDefinitionBlock* block,
                                                             ZGEntityRegistry& registry)
    : CVLobbyDialogSceneType(block, registry) {
  playerList = AddNamedElement("PlayerList", block);
  okBtn = AddNamedElement("OKBtn", block);
  logoutBtn = AddNamedElement("LogoutBtn", block);
  createBtn = AddNamedElement("CreateBtn", block);
  cancelBtn = AddNamedElement("CancelBtn", block);
  editBtn = AddNamedElement("EditBtn", block);
  delBtn = AddNamedElement("DelBtn", block);
  nameTxt = AddNamedElement("NameTxt", block);
  nameBox = AddNamedElement("NameBox", block);
  passwordTxt = AddNamedElement("PasswordTxt", block);
  passwordBox = AddNamedElement("PasswordBox", block);
  saveCheck = AddNamedElement("SaveCheck", block);
}

ZGEntityBase* ZGEntityChangePlayerSceneType::CreateEntity() {
  return new ZGEntityChangePlayerScene(this);
}

ZGEntityChangePlayerScene::ZGEntityChangePlayerScene(ZGEntityBaseType* type)
    : CVLobbyDialogScene(type) {
  ZGEntityChangePlayerSceneType* t = T();
  if (!t) return;
  SetText(t->nameTxt, "");
  SetText(t->passwordTxt, "");
  if (ZGEntity2DGUIElement* check = El(t->saveCheck)) check->SetUInt(kPropToggleState, 1);
  // Editing, deleting and logging out need a player who is logged in; without a room view the
  // three buttons are disabled as well.
  ZGRoomView* view = Lobby().View();
  const bool loggedIn = view && view->ConnectionState().State() == ZGRoomView::kLoggedIn;
  for (ZGSceneEntry* button : {t->editBtn, t->delBtn, t->logoutBtn})
    if (ZGEntity2DGUIElement* e = El(button)) e->SetDisabled(!loggedIn);
}

ZGEntityChangePlayerSceneType* ZGEntityChangePlayerScene::T() const {
  // Null when the scene was made with another type, which is why the callers test the result.
  return dynamic_cast<ZGEntityChangePlayerSceneType*>(GetType());
}

void ZGEntityChangePlayerScene::AddLogin(const ZGRememberedLogin& login) {
  logins_.push_back(login);
  RefreshFields();
}

void ZGEntityChangePlayerScene::RefreshFields() {
  ZGEntityChangePlayerSceneType* t = T();
  ZGEntity2DGUIElement* list = t ? El(t->playerList) : nullptr;
  if (!list) return;
  // The list is rebuilt from the start, as AddLogin calls this again for every login and rows
  // would otherwise appear twice.
  list->SetUInt(kPropListClear, 1);
  for (size_t i = 0; i < logins_.size(); ++i) {
    list->SetString(kPropListAdd, logins_[i].playerName);
    // The row is selected before its data is set, because the data property has no row number of
    // its own. The data is the login's index in logins_, and SelectedLogin reads it back the same
    // way.
    list->SetUInt(kPropListSelect, static_cast<uint32_t>(i));
    list->SetUInt(kPropListData, static_cast<uint32_t>(i));
  }
}

// The pointer leads into logins_, so it must not be kept across AddLogin, which may move the
// entries.
const ZGRememberedLogin* ZGEntityChangePlayerScene::SelectedLogin() const {
  ZGEntityChangePlayerSceneType* t = T();
  ZGEntity2DGUIElement* list = t ? El(t->playerList) : nullptr;
  if (!list) return nullptr;
  uint32_t count = 0, selected = 0;
  list->GetUInt(kPropListCount, count);
  list->GetUInt(kPropListSelect, selected);
  // No selection may be reported as -1, which reads as a huge unsigned number; both tests reject
  // it. An empty list fails too, as 0 is not below a count of 0.
  if (static_cast<int32_t>(selected) < 0 || selected >= count) return nullptr;
  uint32_t index = 0;
  list->GetUInt(kPropListData, index);
  return index < logins_.size() ? &logins_[index] : nullptr;
}

int ZGEntityChangePlayerScene::Think(float elapsed) {
  if (ZGEntityChangePlayerSceneType* t = T()) {
    SetEditing(t->nameTxt, focus_ == kFocusName);
    SetEditing(t->passwordTxt, focus_ == kFocusPassword);
    if (ZGEntity2DGUIElement* list = El(t->playerList))
      list->SetUInt(kPropListArrowsScroll, focus_ != kFocusList ? 1 : 0);
    // The entries follow the list just while it has the focus; otherwise typed text would be
    // overwritten in the next frame. They are set when they differ, not in each frame.
    if (focus_ == kFocusList) {
      if (const ZGRememberedLogin* login = SelectedLogin()) {
        if (TextOf(t->nameTxt) != login->playerName) SetText(t->nameTxt, login->playerName);
        if (TextOf(t->passwordTxt) != login->password) SetText(t->passwordTxt, login->password);
      }
    }
  }
  return ZGEntity2DScene::Think(elapsed);
}

int ZGEntityChangePlayerScene::KeyPress(int32_t key) {
  ZGEntityChangePlayerSceneType* t = T();
  // Tab moves to the next focus value and from the password back to the list, so the focus values
  // must follow one another with kFocusPassword last. The focus has already moved when the entries
  // are tested below, hence their own test for Tab: without it the new field would receive the
  // key.
  if (key == '\t') focus_ = focus_ == kFocusPassword ? kFocusList : focus_ + 1;
  if (t && focus_ == kFocusName && key != '\t') TypeIntoEntry(t->nameTxt, key, name_, 32);
  if (t && focus_ == kFocusPassword && key != '\t')
    TypeIntoEntry(t->passwordTxt, key, password_, 32);
  if (key == kGuiKeyEscape) CloseWith(kCancel);
  return 0;
}

int ZGEntityChangePlayerScene::MouseUp(ZGPoint point, int32_t button) {
  (void)button;
  ZGEntityChangePlayerSceneType* t = T();
  if (!t) return 0;
  // The focus is settled before the buttons are tried. A click on OK outside these three elements
  // leaves it alone, so ChooseLogin still knows whether the list or the entries were used last.
  if (ClickEntry(t->playerList, point))
    focus_ = kFocusList;
  else if (ClickEntry(t->nameBox, point))
    focus_ = kFocusName;
  else if (ClickEntry(t->passwordBox, point))
    focus_ = kFocusPassword;

  // Missing and disabled elements do not take the click. A hit on a closing button returns at
  // once, so one click cannot close the dialog with two results.
  auto hit = [&](ZGSceneEntry* e) {
    ZGEntity2DGUIElement* el = El(e);
    return el && !el->IsDisabled() && el->Click(point);
  };
  if (hit(t->createBtn)) return CloseWith(kCreate), 1;
  if (hit(t->delBtn)) return CloseWith(kDelete), 1;
  if (hit(t->editBtn)) return CloseWith(kEdit), 1;
  if (hit(t->logoutBtn)) return CloseWith(kLogout), 1;
  if (hit(t->cancelBtn)) return CloseWith(kCancel), 1;
  if (hit(t->okBtn)) {
    ChooseLogin();
    return 1;
  }
  if (hit(t->saveCheck)) {
    uint32_t state = 0;
    // Read after Click has handled the press, so remember_ takes the state the check box has now.
    // The element exists, as hit succeeded on it.
    El(t->saveCheck)->GetUInt(kPropToggleState, state);
    remember_ = state != 0;
  }
  return 0;
}

// Ends in kChoose with name_ and password_ set, or shows a message and leaves the dialog open.
void ZGEntityChangePlayerScene::ChooseLogin() {
  ZGEntityChangePlayerSceneType* t = T();
  if (!t) return;
  if (focus_ == kFocusList) {
    if (const ZGRememberedLogin* login = SelectedLogin()) {
      name_ = login->playerName;
      password_ = login->password;
      CloseWith(kChoose);
    } else {
      ShowMessage("Select a player from the list or click 'Create' to add a new player.");
    }
    return;
  }
  // The shown text is read because Think fills the entries from the list without touching name_ or
  // password_. An empty password is accepted, an empty name is not.
  name_ = TextOf(t->nameTxt);
  password_ = TextOf(t->passwordTxt);
  if (!name_.empty()) {
    CloseWith(kChoose);
  } else {
    ShowMessage(
        "Name must not be empty.\r\nEnter a valid name and password or\r\nselect a player from "
        "the list");
  }
}

int ZGEntityChangePlayerScene::MouseWheel(int32_t delta) {
  ZGEntityChangePlayerSceneType* t = T();
  ZGEntity2DGUIElement* list = t ? El(t->playerList) : nullptr;
  // The wheel moves the list wherever the pointer is; while the scene is modal, or without a list,
  // the base scene gets it.
  if (!IsModal() && list) {
    list->SetUInt(delta > 0 ? kPropListUp : kPropListDown, 1);
    return 1;
  }
  return ZGEntity2DScene::MouseWheel(delta);
}
