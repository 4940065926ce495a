/*
 * Shows a chat room as a member list, a history and a line to type. SetChatRoom has to come first,
 * because it drops the members and clears both lists. AddMember must then precede a player's
 * lines, since AddChatLine ignores text from an ID it does not know. The members_ vector is the
 * source of the player list, which is refilled after arrivals and departures. Typed keys gather in
 * typed_, which SendLine hands to the chat service and also echoes into the local history.
 */
#include "screens/ZGChatRoomScene.h"

#include <algorithm>

#include "gameroom/ZGLobby.h"
#include "gameroom/ZGLobbyPlayer.h"
#include "gameroom/ZGRoomChat.h"
#include "gameroom/ZGRoomView.h"

ZGEntityChatRoomSceneType::ZGEntityChatRoomSceneType(ZGDefinitionBlock* block,
                                                     ZGEntityRegistry& registry)
    : CVLobbyDialogSceneType(block, registry) {
  messageText = AddNamedElement("MessageText", block);
  historyList = AddNamedElement("HistoryList", block);
  playerList = AddNamedElement("PlayerList", block);
  okBtn = AddNamedElement("OKBtn", block);
  cancelBtn = AddNamedElement("CancelBtn", block);
}

ZGEntityBase* ZGEntityChatRoomSceneType::CreateEntity() {
  return new ZGEntityChatRoomScene(this);
}

ZGEntityChatRoomScene::ZGEntityChatRoomScene(ZGEntityBaseType* type) : CVLobbyDialogScene(type) {
  ZGEntityChatRoomSceneType* t = T();
  if (!t) return;
  SetEditing(t->messageText, true);
  for (ZGSceneEntry* list : {t->historyList, t->playerList})
    if (ZGEntity2DGUIElement* e = El(list)) e->SetUInt(kPropListArrowsScroll, 1);
}

ZGEntityChatRoomSceneType* ZGEntityChatRoomScene::T() const {
  return dynamic_cast<ZGEntityChatRoomSceneType*>(GetType());
}

bool ZGEntityChatRoomScene::IsMember(int32_t playerId) const {
  return std::any_of(members_.begin(), members_.end(),
                     [&](const Member& m) { return m.id == playerId; });
}

// Members and lists go together: keeping the old members would let their lines into the history of
// the new room. A half-typed line in typed_ is kept.
void ZGEntityChatRoomScene::SetChatRoom(int32_t id) {
  chatRoomId_ = id;
  members_.clear();
  if (ZGEntityChatRoomSceneType* t = T())
    for (ZGSceneEntry* list : {t->historyList, t->playerList})
      if (ZGEntity2DGUIElement* e = El(list)) e->SetUInt(kPropListClear, 1);
}

void ZGEntityChatRoomScene::AddChatLine(int32_t playerId, const std::string& text) {
  ZGEntityChatRoomSceneType* t = T();
  ZGEntity2DGUIElement* history = t ? El(t->historyList) : nullptr;
  // The room's own lines carry no speaker, skip the member lookup and leave the selected row where
  // it is.
  if (playerId == -1) {
    if (!history) return;
    history->SetString(kPropListAdd, text);
    history->SetString(kPropListAdd, "");
    return;
  }
  auto it = std::find_if(members_.begin(), members_.end(),
                         [&](const Member& m) { return m.id == playerId; });
  // Lines from players who are not members are dropped, and this includes the local player until
  // AddMember has been called for them.
  if (it == members_.end() || !history) return;
  history->SetString(kPropListAdd, it->name + " says: " + text);
  history->SetString(kPropListAdd, " ");
  uint32_t count = 0;
  history->GetUInt(kPropListCount, count);
  // Selects the last row after a player's line. In an empty list the text and its spacer become
  // rows 0 and 1, so count is 2 and row 1 is selected. The test for zero keeps count - 1 from
  // wrapping to 4294967295.
  if (count > 0) history->SetUInt(kPropListSelect, count - 1);
}

void ZGEntityChatRoomScene::AddMember(int32_t playerId, const std::string& name) {
  // Adding the same ID twice makes no second member and no second notice; the later call can only
  // supply a name that was blank before.
  auto it = std::find_if(members_.begin(), members_.end(),
                         [&](const Member& m) { return m.id == playerId; });
  if (it == members_.end()) {
    Member member{playerId, name};
    if (name.empty()) {
      ZGRoomView* view = Lobby().View();
      ZGLobby* room = view ? view->Room() : nullptr;
      ZGLobbyPlayer* p = room ? room->FindPlayer(playerId) : nullptr;
      member.name = p ? p->name : "";
    }
    members_.push_back(member);
    AddChatLine(-1, name + " has entered the chat room.");
  } else if (it->name.empty() && !name.empty()) {
    // A name already known is not overwritten.
    it->name = name;
  }
  RebuildMembers();
}

void ZGEntityChatRoomScene::RemoveMember(int32_t playerId, const std::string& name) {
  auto it = std::find_if(members_.begin(), members_.end(),
                         [&](const Member& m) { return m.id == playerId; });
  if (it == members_.end()) return;
  // The iterator is invalid after the erase, and the notice uses the name passed in, not the
  // stored one.
  members_.erase(it);
  AddChatLine(-1, name + " has left the chat room.");
  RebuildMembers();
}

void ZGEntityChatRoomScene::RebuildMembers() {
  ZGEntityChatRoomSceneType* t = T();
  ZGEntity2DGUIElement* list = t ? El(t->playerList) : nullptr;
  if (!list) return;
  // The list is emptied and refilled in the order of members_, so row n belongs to members_[n].
  list->SetUInt(kPropListClear, 1);
  for (const Member& m : members_) list->SetString(kPropListAdd, m.name);
}

void ZGEntityChatRoomScene::SendLine() {
  CVLobbyServices services = Lobby();
  ZGRoomView* view = services.View();
  ZGRoomChat* chat = services.Chat();
  ZGLobbyPlayer* local = view ? view->LocalPlayer() : nullptr;
  // Without a local player nothing is sent and the typed text stays for a later try.
  if (!local || typed_.empty()) return;
  if (chat) chat->SendChatRoomMessage(typed_);
  // The local echo has to come before the clear, because AddChatLine takes typed_ by reference and
  // would otherwise print an empty line.
  AddChatLine(local->id, typed_);
  typed_.clear();
  if (ZGEntityChatRoomSceneType* t = T()) SetText(t->messageText, "");
}

void ZGEntityChatRoomScene::Leave() {
  // The chat service is told before the dialog closes; closing alone would not end the membership
  // here.
  if (ZGRoomChat* chat = Lobby().Chat()) chat->LeaveChatRoom();
  CloseWith(-1);
}

int ZGEntityChatRoomScene::KeyPress(int32_t key) {
  ZGEntityChatRoomSceneType* t = T();
  if (!t) return 0;
  // Takes the printable ASCII range, from space (32) to tilde (126), plus Backspace. Enter and
  // Escape lie outside it and are handled below.
  if ((key >= 32 && key <= 126 && El(t->messageText)) || key == kGuiKeyBackspace) {
    TypeIntoEntry(t->messageText, key, typed_, kTextLimit);
    return 1;
  }
  if (key == kGuiKeyEnter) SendLine();
  if (key == kGuiKeyEscape) {
    ZGRoomView* view = Lobby().View();
    // Escape is ignored while there is no local player, the same condition MouseUp puts on the
    // Cancel button.
    if (view && view->LocalPlayer()) Leave();
  }
  return 0;
}

int ZGEntityChatRoomScene::MouseUp(ZGPoint point, int32_t button) {
  (void)button;
  ZGEntityChatRoomSceneType* t = T();
  if (!t) return 0;
  ZGRoomView* view = Lobby().View();
  const bool local = view && view->LocalPlayer();
  if (local && ClickEntry(t->cancelBtn, point)) {
    Leave();
    return 1;
  }
  // The order of the tests matters: with nothing typed, OK is not offered the click at all.
  if (local && !typed_.empty() && ClickEntry(t->okBtn, point)) {
    SendLine();
    return 1;
  }
  // The lists get the click for their own scrolling and selecting; the scene has nothing to do
  // with the outcome.
  ClickEntry(t->historyList, point);
  ClickEntry(t->playerList, point);
  return 0;
}
