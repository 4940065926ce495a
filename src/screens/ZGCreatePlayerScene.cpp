/*
 * Edits a player's name, password and notes, for a new player or an existing one. The opener calls
 * SetPlayer and SetEditMode, then RefreshFields, which carries the copies into the working values
 * and onto the screen. From then on focus_, a number from 1 to 4, decides which field receives the
 * keys, and Think marks that field as the one being edited. SavePlayer reads the fields back,
 * checks them and stores the result before closing, so that Name, Password and Notes are ready
 * when the opener sees the result code.
 */
#include "screens/ZGCreatePlayerScene.h"

#include "gameroom/ZGLobbyPlayer.h"
#include "gameroom/ZGRoomPlayers.h"
#include "gui/ZGEntityDialogBox.h"
#include "gui/ZGEntityDialogFrame.h"
#include "screens/LobbyText.h"

ZGEntityCreatePlayerSceneType::ZGEntityCreatePlayerSceneType(ZGDefinitionBlock* block,
                                                             ZGEntityRegistry& registry)
    : CVLobbyDialogSceneType(block, registry) {
  playerName = AddNamedElement("PlayerName", block);
  password = AddNamedElement("Password", block);
  confirm = AddNamedElement("Confirm", block);
  playerNotes = AddNamedElement("PlayerNotes", block);
  nameBox = AddNamedElement("NameBox", block);
  passwordBox = AddNamedElement("PasswordBox", block);
  confirmBox = AddNamedElement("ConfirmBox", block);
  notesBox = AddNamedElement("NotesBox", block);
  okBtn = AddNamedElement("OKBtn", block);
  cancelBtn = AddNamedElement("CancelBtn", block);
}

ZGEntityBase* ZGEntityCreatePlayerSceneType::CreateEntity() {
  return new ZGEntityCreatePlayerScene(this);
}

ZGEntityCreatePlayerScene::ZGEntityCreatePlayerScene(ZGEntityBaseType* type)
    : CVLobbyDialogScene(type) {
  if (ZGEntityCreatePlayerSceneType* t = T())
    for (ZGSceneEntry* field : {t->playerName, t->password, t->confirm, t->playerNotes})
      SetText(field, "");
}

ZGEntityCreatePlayerSceneType* ZGEntityCreatePlayerScene::T() const {
  return dynamic_cast<ZGEntityCreatePlayerSceneType*>(GetType());
}

void ZGEntityCreatePlayerScene::SetPlayer(const ZGLobbyPlayer* player) {
  hasPlayer_ = player != nullptr;
  // With a null player the ID becomes -1 and the copies empty, and hasPlayer_ makes RefreshFields
  // blank the form.
  playerId_ = player ? player->id : -1;
  playerName_ = player ? player->name : "";
  playerPassword_ = player ? player->password : "";
  playerNotes_ = player ? player->notes : "";
}

void ZGEntityCreatePlayerScene::RefreshFields() {
  ZGEntityCreatePlayerSceneType* t = T();
  if (hasPlayer_) {
    name_ = playerName_;
    // The confirmation is filled in along with the password, so saving an untouched password
    // passes the comparison in SavePlayer.
    password_ = confirmation_ = playerPassword_;
    notes_ = playerNotes_;
  } else {
    name_.clear();
    password_.clear();
    confirmation_.clear();
    notes_.clear();
  }
  // The working values are already set at this point, so the getters are right even when there is
  // no type to show them with.
  if (!t) return;
  SetText(t->playerName, name_);
  SetText(t->password, password_);
  SetText(t->confirm, confirmation_);
  SetText(t->playerNotes, notes_);
}

ZGSceneEntry* ZGEntityCreatePlayerScene::FocusedField() const {
  ZGEntityCreatePlayerSceneType* t = T();
  if (!t) return nullptr;
  // The numbers follow the order of the form: name 1, password 2, confirmation 3, notes 4.
  // KeyPress and MouseUp rely on the same numbering.
  switch (focus_) {
    case 1:
      return t->playerName;
    case 2:
      return t->password;
    case 3:
      return t->confirm;
    default:
      return t->playerNotes;
  }
}

int ZGEntityCreatePlayerScene::Think(float elapsed) {
  // Set on each tick, so a call of SetEditMode after opening still reaches the title.
  if (ZGEntityDialogBox* host = GetHostDialog())
    if (ZGEntityDialogFrame* frame = host->GetFrame())
      frame->SetTitle(editMode_ ? "Edit Player" : "Create Player");
  if (ZGEntityCreatePlayerSceneType* t = T()) {
    ZGSceneEntry* focused = FocusedField();
    // Tab and mouse clicks change only focus_; this loop turns editing on for the one focused
    // field and off for the other three.
    for (ZGSceneEntry* field : {t->playerName, t->password, t->confirm, t->playerNotes})
      SetEditing(field, field == focused);
  }
  return ZGEntity2DScene::Think(elapsed);
}

int ZGEntityCreatePlayerScene::KeyPress(int32_t key) {
  ZGEntityCreatePlayerSceneType* t = T();
  if (!t) return 0;
  // Tab goes round: 1, 2, 3, 4 and back to 1. The switch below already sees the new focus.
  if (key == '\t') focus_ = focus_ == 4 ? 1 : focus_ + 1;
  // A refusal shows a message and ends the key here.
  if (key == kGuiKeyEnter && !SavePlayer()) return 1;
  if (key == kGuiKeyEscape) CloseWith(editMode_ ? kCancelledEdit : kCancelledNew);
  // The key then goes to the focused field (a Tab, Enter or Escape too: the fields ignore
  // them, but the name field of edit mode answers every key with its refusal).
  switch (focus_) {
    case 1:
      if (editMode_)
        ShowMessage("You cannot edit your login name.");
      else if (lobbytext::EditorKeyPasses(key))
        TypeIntoEntry(t->playerName, key, name_, kNameLimit);
      break;
    case 2:
      if (lobbytext::EditorKeyPasses(key))
        TypeIntoEntry(t->password, key, password_, kPasswordLimit);
      break;
    case 3:
      if (lobbytext::EditorKeyPasses(key))
        TypeIntoEntry(t->confirm, key, confirmation_, kPasswordLimit);
      break;
    default:
      // Notes take keys without the EditorKeyPasses filter that guards the other three fields.
      TypeIntoEntry(t->playerNotes, key, notes_, kNotesLimit);
      break;
  }
  return 0;
}

int ZGEntityCreatePlayerScene::MouseUp(ZGPoint point, int32_t button) {
  (void)button;
  ZGEntityCreatePlayerSceneType* t = T();
  if (!t) return 0;
  // Clicks are tested against the boxes around the fields, not the fields themselves, and the
  // first box hit takes the focus. A click elsewhere leaves the focus alone.
  if (ClickEntry(t->nameBox, point))
    focus_ = 1;
  else if (ClickEntry(t->passwordBox, point))
    focus_ = 2;
  else if (ClickEntry(t->confirmBox, point))
    focus_ = 3;
  else if (ClickEntry(t->notesBox, point))
    focus_ = 4;
  if (ClickEntry(t->cancelBtn, point)) {
    CloseWith(editMode_ ? kCancelledEdit : kCancelledNew);
    return 1;
  }
  if (ClickEntry(t->okBtn, point)) {
    SavePlayer();
    return 1;
  }
  return 0;
}

bool ZGEntityCreatePlayerScene::SavePlayer() {
  ZGEntityCreatePlayerSceneType* t = T();
  if (!t) return false;
  // The texts come from the screen, so the checks apply to exactly what the player sees.
  const std::string name = TextOf(t->playerName);
  const std::string password = TextOf(t->password);
  const std::string confirmation = TextOf(t->confirm);
  const std::string notes = TextOf(t->playerNotes);
  // The name is checked only for a new player, since edit mode does not let it change. The checks
  // run in order and the first one that fails shows its message and leaves the box open.
  if (!editMode_) {
    std::string message;
    ZGRoomPlayers* players = Lobby().Players();
    if (players && !players->ValidatePlayerName(name, message)) {
      ShowMessage(message);
      return false;
    }
  }
  // This has to come before the comparison: two empty fields are equal and would pass it.
  if (password.empty()) {
    ShowMessage("Password cannot be empty. Please enter a new password.");
    return false;
  }
  if (password != confirmation) {
    ShowMessage("Passwords don't match. Please re-enter your password.");
    return false;
  }
  // Only edit mode without a player skips the storing. The name is replaced in new mode alone, so
  // " abc " is kept as "abc", while the password keeps its blanks because they are part of it.
  if (hasPlayer_ || !editMode_) {
    if (!editMode_) name_ = lobbytext::TrimBlanks(name);
    password_ = password;
    notes_ = lobbytext::TrimBlanks(notes);
  }
  CloseWith(editMode_ ? kSavedEdit : kSavedNew);
  return true;
}
