/*
 * Edits the texts and public flag of a room the opener hands over, then closes the host dialog
 * with a code telling a saved room from a cancelled one, and new from edited. While the dialog is
 * open the widgets hold the current input: RefreshFields pushes the room's values into them and
 * SaveRoom reads them back. SetRoom and SetEditMode only store their argument, so RefreshFields
 * has to run after SetRoom for the fields to show that room. KeyPress and MouseUp move the focus,
 * which Think passes on to the text widgets.
 */
#include "screens/ZGEntityCreateLobbyScene.h"

#include "gameroom/LobbyNames.h"
#include "gameroom/ZGLobby.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntityDialogBox.h"
#include "gui/ZGEntityDialogFrame.h"

namespace {

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  // The test above guarantees a non-space, so the last position is valid. For "  Den  " first is 2
  // and last is 4, giving length 3. Tabs are kept, as only spaces count.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

ZGEntityCreateLobbySceneType::ZGEntityCreateLobbySceneType(ZGDefinitionBlock* block,
                                                           ZGEntityRegistry& registry)
    : ZGEntity2DSceneType(block, registry) {
  nameText = AddNamedElement("LobbyName", block);
  locationText = AddNamedElement("Location", block);
  notesText = AddNamedElement("LobbyNotes", block);
  nameBox = AddNamedElement("NameBox", block);
  locationBox = AddNamedElement("LocationBox", block);
  notesBox = AddNamedElement("NotesBox", block);
  publicToggle = AddNamedElement("MasterChk", block);
  okButton = AddNamedElement("OKBtn", block);
  cancelButton = AddNamedElement("CancelBtn", block);
}

ZGEntityBase* ZGEntityCreateLobbySceneType::CreateEntity() {
  return new ZGEntityCreateLobbyScene(this);
}

ZGEntityCreateLobbyScene::ZGEntityCreateLobbyScene(ZGEntityBaseType* type) : ZGEntity2DScene(type) {
  if (ZGEntityCreateLobbySceneType* t = EditorType()) {
    SetTextOf(t->nameText, "");
    SetTextOf(t->locationText, "");
    SetTextOf(t->notesText, "");
  }
}

ZGEntityCreateLobbySceneType* ZGEntityCreateLobbyScene::EditorType() const {
  // Null when the scene was built from another type, which is why callers test the result.
  return dynamic_cast<ZGEntityCreateLobbySceneType*>(GetType());
}

ZGEntity2DScene* ZGEntityCreateLobbyScene::Owner() {
  ZGEntityDialogBox* host = GetHostDialog();
  // Messages open on the dialog's opener when there is one; the fallback to this scene means the
  // result is never null.
  return host && host->GetOwner() ? host->GetOwner() : this;
}

void ZGEntityCreateLobbyScene::CloseWith(int32_t result) {
  if (ZGEntityDialogBox* host = GetHostDialog()) host->Close(result);
}

std::string ZGEntityCreateLobbyScene::TextOf(ZGSceneEntry* entry) const {
  std::string text;
  if (entry && entry->instance) entry->instance->GetString(kPropGetText, text);
  return text;
}

void ZGEntityCreateLobbyScene::SetTextOf(ZGSceneEntry* entry, const std::string& text) {
  if (!entry || !entry->instance) return;
  entry->instance->SetString(kPropText, text);
  // Typing goes on at the end of what is there.
  entry->instance->SetUInt(kPropCaret, static_cast<uint32_t>(text.size()));
}

void ZGEntityCreateLobbyScene::RefreshFields() {
  ZGEntityCreateLobbySceneType* t = EditorType();
  // The members are filled even without a type, because SaveRoom then has no widgets to read and
  // uses them as they are.
  name_ = room_ ? room_->name : "";
  location_ = room_ ? room_->location : "";
  notes_ = room_ ? room_->notes : "";
  public_ = room_ && room_->isPublic;
  if (!t) return;
  SetTextOf(t->nameText, name_);
  SetTextOf(t->locationText, location_);
  SetTextOf(t->notesText, notes_);
  if (t->publicToggle && t->publicToggle->instance) {
    t->publicToggle->instance->SetUInt(kPropToggleState, public_ ? 1 : 0);
  }
}

bool ZGEntityCreateLobbyScene::SaveRoom(bool fromEnter) {
  ZGEntityCreateLobbySceneType* t = EditorType();
  if (t) {
    name_ = TextOf(t->nameText);
    location_ = TextOf(t->locationText);
    notes_ = TextOf(t->notesText);
    // Stays 0 when the toggle is missing, so the room is then saved as not public.
    uint32_t state = 0;
    if (t->publicToggle && t->publicToggle->instance) {
      t->publicToggle->instance->GetUInt(kPropToggleState, state);
    }
    public_ = state != 0;
  }
  std::string message;
  // The name is checked before anything is written to room_, so a refused name leaves the room
  // unchanged and the dialog open.
  if (!lobbynames::ValidateRoomName(name_, message)) {
    lastMessage_ = message;
    Owner()->ShowMessageBox(message, 0, kButtonsOK);
    return false;
  }
  if (room_) {
    if (fromEnter) {
      if (!editMode_) room_->name = Trim(name_);
      room_->location = Trim(location_);
      room_->notes = Trim(notes_);
    } else {
      room_->name = name_;
      room_->location = location_;
      room_->notes = notes_;
    }
    room_->isPublic = public_;
  }
  // Closing comes after the store, so an opener reacting to the code finds the room already
  // updated. Without a room nothing is stored, but the code is the same.
  CloseWith(editMode_ ? kSavedEdit : kSavedNew);
  return true;
}

int ZGEntityCreateLobbyScene::KeyPress(int32_t key) {
  // Steps through fields 1 to 3 and wraps: 2 % 3 + 1 = 3, then 3 % 3 + 1 = 1.
  if (key == 9) focus_ = focus_ % 3 + 1;
  // SaveRoom runs for Enter alone; a refused name ends the handling here, so the key does not
  // reach the text field.
  if (key == kGuiKeyEnter && !SaveRoom(true)) return 1;
  if (key == kGuiKeyEscape) CloseWith(editMode_ ? kCancelledEdit : kCancelledNew);
  ZGEntityCreateLobbySceneType* t = EditorType();
  if (!t) return 0;
  if (focus_ == 1) TypeIntoEntry(t->nameText, key, name_, kMaxNameLength);
  if (focus_ == 2) TypeIntoEntry(t->locationText, key, location_, kMaxLocationLength);
  if (focus_ == 3) TypeIntoEntry(t->notesText, key, notes_, kMaxNotesLength);
  return 0;
}

int ZGEntityCreateLobbyScene::MouseUp(ZGPoint point, int32_t button) {
  if (ZGEntity2DScene::MouseUp(point, button)) return 1;
  ZGEntityCreateLobbySceneType* t = EditorType();
  if (!t) return 0;
  if (ClickEntry(t->nameBox, point)) {
    focus_ = 1;
  } else if (ClickEntry(t->locationBox, point)) {
    focus_ = 2;
  } else if (ClickEntry(t->notesBox, point)) {
    focus_ = 3;
  }
  // The result is not needed: the toggle keeps its own state, which SaveRoom reads back later.
  ClickEntry(t->publicToggle, point);
  if (ClickEntry(t->cancelButton, point)) {
    CloseWith(editMode_ ? kCancelledEdit : kCancelledNew);
    return 1;
  }
  if (ClickEntry(t->okButton, point)) {
    SaveRoom(false);
    return 1;
  }
  return 0;
}

int ZGEntityCreateLobbyScene::Think(float elapsed) {
  if (ZGEntityDialogBox* host = GetHostDialog()) {
    if (ZGEntityDialogFrame* frame = host->GetFrame()) {
      // Compared on each Think because SetEditMode only stores the flag; a changed mode shows in
      // the title at the next Think.
      const char* title = editMode_ ? "Edit Game Room" : "Create Game Room";
      if (frame->GetTitle() != title) frame->SetTitle(title);
    }
  }
  if (ZGEntityCreateLobbySceneType* t = EditorType()) {
    ZGSceneEntry* fields[] = {t->nameText, t->locationText, t->notesText};
    for (int i = 0; i < 3; ++i) {
      if (fields[i] && fields[i]->instance) {
        // Focus numbers start at 1 and the array at 0, hence i + 1; the other two fields get 0.
        fields[i]->instance->SetUInt(kPropEditing, focus_ == i + 1);
      }
    }
  }
  return ZGEntity2DScene::Think(elapsed);
}
