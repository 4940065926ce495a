/*
 * Runs the box in which the local player writes to one other player, either a first message or the
 * answer to a received one. SetMessage stores the partner, the text and the mode, and the mode
 * later decides what kind of message SendResponse sends and whether the mute and chat room buttons
 * work. Enter and the OK button both end in SendResponse. MarkOtherGone may come while the box is
 * open and from then on blocks sending. The chat service, the view and the room are fetched from
 * Lobby() when needed and checked for null before use.
 */
#include "screens/ZGChatMessageScene.h"

#include "gameroom/LobbyProtocol.h"
#include "gameroom/ZGLobby.h"
#include "gameroom/ZGLobbyPlayer.h"
#include "gameroom/ZGRoomChat.h"
#include "gameroom/ZGRoomView.h"
#include "gameroom/ZGTimedState.h"

ZGEntityChatMessageSceneType::ZGEntityChatMessageSceneType(ZGDefinitionBlock* block,
                                                           ZGEntityRegistry& registry)
    : CVLobbyDialogSceneType(block, registry) {
  messageTxt = AddNamedElement("MessageTxt", block);
  responseTxt = AddNamedElement("ResponseTxt", block);
  okBtn = AddNamedElement("OKBtn", block);
  cancelBtn = AddNamedElement("CancelBtn", block);
  muteBtn = AddNamedElement("MuteBtn", block);
  chatRoomBtn = AddNamedElement("ChatRoomBtn", block);
}

ZGEntityBase* ZGEntityChatMessageSceneType::CreateEntity() {
  return new ZGEntityChatMessageScene(this);
}

ZGEntityChatMessageScene::ZGEntityChatMessageScene(ZGEntityBaseType* type)
    : CVLobbyDialogScene(type) {}

ZGEntityChatMessageSceneType* ZGEntityChatMessageScene::T() const {
  return dynamic_cast<ZGEntityChatMessageSceneType*>(GetType());
}

void ZGEntityChatMessageScene::SetMessage(int32_t otherId, const std::string& otherName,
                                          int32_t localId, const std::string& localName,
                                          const std::string& text, int mode) {
  // The values are stored before the type is looked up, so OtherId, Mode and ReceivedText answer
  // correctly even when the scene has no matching type and no text can be shown.
  otherId_ = otherId;
  otherName_ = otherName;
  localId_ = localId;
  localName_ = localName;
  received_ = text;
  mode_ = mode;
  typed_.clear();
  ZGEntityChatMessageSceneType* t = T();
  if (!t) return;
  const bool received = mode != kNewMessage;
  SetText(t->messageTxt,
          received ? otherName + " says:\r\n" + text
                   : "Enter your message for\r\n" + otherName + "\r\n and click 'OK' to send.");
  // There is nobody to mute or invite in reply to when the message is new: mode 0 makes received
  // false, so both buttons get SetDisabled(true).
  for (ZGSceneEntry* button : {t->muteBtn, t->chatRoomBtn})
    if (ZGEntity2DGUIElement* e = El(button)) e->SetDisabled(!received);
  SetText(t->responseTxt, "");
  SetEditing(t->responseTxt, true);
}

void ZGEntityChatMessageScene::MarkOtherGone() {
  // A second call would append the notice to the text again.
  if (otherGone_) return;
  otherGone_ = true;
  ZGEntityChatMessageSceneType* t = T();
  if (!t) return;
  // The shown text is read back because it may be either wording of SetMessage; the notice goes
  // below it.
  std::string shown = TextOf(t->messageTxt);
  SetText(t->messageTxt, shown + "\r\n(" + otherName_ + " has left the game room.)");
  // Cancel is left out of the loop, so the box can still be closed with the mouse.
  for (ZGSceneEntry* button : {t->okBtn, t->muteBtn, t->chatRoomBtn})
    if (ZGEntity2DGUIElement* e = El(button)) e->SetDisabled(true);
  SetEditing(t->responseTxt, false);
}

void ZGEntityChatMessageScene::SendResponse() {
  ZGEntityChatMessageSceneType* t = T();
  if (!t) return;
  // Enter reaches this method without looking at the disabled OK button, so the departure has to
  // be tested here too.
  if (otherGone_) {
    ShowMessage(otherName_ + " is no longer in the game room.");
    return;
  }
  // What the entry shows is what gets sent; typed_ is brought in line with it first.
  typed_ = TextOf(t->responseTxt);
  if (typed_.empty()) {
    ShowMessage("Message cannot be empty. To cancel click 'Close'.");
    return;
  }
  ZGRoomChat* chat = Lobby().Chat();
  if (chat && mode_ == kNewMessage)
    chat->SendChatMessage(otherId_, typed_, lobbymsg::kChatNew);
  else if (chat && mode_ == kReceived)
    chat->SendChatMessage(otherId_, typed_, lobbymsg::kChatReply);
  CloseWith(0);
}

int ZGEntityChatMessageScene::KeyPress(int32_t key) {
  ZGEntityChatMessageSceneType* t = T();
  if (!t) return 0;
  if (El(t->responseTxt) && !otherGone_) TypeIntoEntry(t->responseTxt, key, typed_, kTextLimit);
  if (key == kGuiKeyEnter) {
    SendResponse();
    return 1;
  }
  if (key == kGuiKeyEscape) CloseWith(-1);
  return 0;
}

int ZGEntityChatMessageScene::MouseUp(ZGPoint point, int32_t button) {
  (void)button;
  ZGEntityChatMessageSceneType* t = T();
  if (!t) return 0;
  // A disabled button is not even offered the click, so muting does nothing in a box for a new
  // message or after the other player left.
  auto hit = [&](ZGSceneEntry* e) {
    ZGEntity2DGUIElement* el = El(e);
    return el && !el->IsDisabled() && el->Click(point);
  };
  if (hit(t->cancelBtn)) {
    CloseWith(-1);
    return 1;
  }
  if (hit(t->okBtn)) {
    SendResponse();
    return 1;
  }
  CVLobbyServices services = Lobby();
  ZGRoomView* view = services.View();
  ZGRoomChat* chat = services.Chat();
  ZGLobby* room = view ? view->Room() : nullptr;
  if (hit(t->chatRoomBtn)) {
    ZGLobbyPlayer* local = view ? view->LocalPlayer() : nullptr;
    if (!room || !local || !chat) return 1;
    std::vector<int32_t> invitees;
    // The ID is looked up again in the room, since the player may have left by now; the list then
    // stays empty.
    if (ZGLobbyPlayer* other = room->FindPlayer(otherId_)) invitees.push_back(other->id);
    if (view->ChatRoomState().State() == ZGRoomView::kInChatRoom) {
      const auto it = view->ChatRoomState().ints.find(1);
      // While already in a chat room, the other player is invited into it instead of a second one
      // being opened. That needs entry 1 of the state to exist and differ from -1, and the other
      // player to be present.
      if (it != view->ChatRoomState().ints.end() && it->second != -1 && !invitees.empty())
        chat->InviteToChatRoom(otherId_);
    } else {
      chat->OpenChatRoom(invitees, "Unknown");
    }
    CloseWith(0);
    return 1;
  }
  if (hit(t->muteBtn)) {
    if (!room) return 0;
    if (ZGLobbyPlayer* other = room->FindPlayer(otherId_)) {
      // Or-ing in the bit sets the mute and keeps the other rights as they were.
      other->rights |= lobby::kRightMuted;
      ++room->playerChanges;
    }
    if (chat) chat->SendChatMessage(otherId_, "", lobbymsg::kChatNotAccepting);
    CloseWith(0);
    return 0;
  }
  return 0;
}
