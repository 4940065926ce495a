// The dialogs the lobby opens, their answers, and what the room engine shows here.
#include "base/Log.h"
#include "entity/ZGEntityRegistry.h"
#include "gameroom/LobbyGameProtocol.h"
#include "gameroom/LobbyNames.h"
#include "gameroom/LobbyProtocol.h"
#include "gameroom/ZGLobby.h"
#include "gameroom/ZGLobbyGame.h"
#include "gameroom/ZGLobbyPlayer.h"
#include "gameroom/ZGRoomChat.h"
#include "gameroom/ZGRoomGames.h"
#include "gameroom/ZGRoomPlayers.h"
#include "gameroom/ZGRoomView.h"
#include "gameroom/ZGTimedState.h"
#include "gfx/ZGResourceCache.h"
#include "gui/ZGEntityDialogBox.h"
#include "gui/ZGEntityDialogScene.h"
#include "screens/CVCreateGameScene.h"
#include "screens/CVEntityNetGameHelp.h"
#include "screens/CVNetLobbyScene.h"
#include "screens/ZGChangePlayerScene.h"
#include "screens/ZGChatMessageScene.h"
#include "screens/ZGChatRoomScene.h"
#include "screens/ZGCreatePlayerScene.h"
#include "settings/CVSettings.h"
#include "sound/ZGSoundManager.h"
#include "util/Guid.h"

// Null for a null box and for a plain message box, since the cast fails in both cases. Callers can
// therefore pass the result of OpenDialogScene straight in and test only what comes back.
ZGEntity2DScene* CVEntityNetLobbyScene::SceneOf(ZGEntityDialogBox* box) const {
  auto* dialogScene = dynamic_cast<ZGEntityDialogScene*>(box);
  return dialogScene ? dialogScene->GetScene() : nullptr;
}

// Creates the dialog by type name, centres it, lets setUp fill it and hands it to AddDialog as a
// modal box. The returned pointer does not own the box, and it is null when the dialog could not
// be made. setUp runs before AddDialog because AddDialog looks at the chat mode to choose whether
// to play a sound.
ZGEntityDialogBox* CVEntityNetLobbyScene::OpenDialogScene(
    const std::string& typeName, int32_t id, const std::function<void(ZGEntityDialogBox&)>& setUp) {
  ZGEntityRegistry* registry = GetType() ? GetType()->GetRegistry() : nullptr;
  std::unique_ptr<ZGEntityDialogBox> box;
  if (registry)
    box = registry->Create<ZGEntityDialogBox>({"ZGDialogScene", typeName}, kKindDialogScene);
  auto* dialogScene = dynamic_cast<ZGEntityDialogScene*>(box.get());
  // A box that came without a scene is refused too; the unique_ptr frees it on return.
  if (!dialogScene || !dialogScene->GetScene()) {
    LogF("*** The lobby cannot open \"%s\": this build has no such dialog", typeName.c_str());
    Status("That screen is not available yet.");
    return nullptr;
  }
  // Centres the box on a 640 by 480 screen: one 400 wide and 300 high lands at (120, 90).
  box->SetPosition({(640 - box->GetWidth()) >> 1, (480 - box->GetHeight()) >> 1});
  // Taken before the move below, which leaves the unique_ptr empty.
  ZGEntityDialogBox* shown = box.get();
  if (setUp) setUp(*box);
  AddDialog(id, std::move(box), {}, this, true);
  return shown;
}

void CVEntityNetLobbyScene::AddDialog(int32_t id, std::unique_ptr<ZGEntityDialogBox> box,
                                      ZGDialogCloseCallback callback, ZGEntity2DScene* context,
                                      bool modal) {
  // Join requests and chat boxes in a mode other than kNewMessage get the fanfare, so a message
  // the player is about to write opens silently. The help dialog shares kChatBox, but its scene
  // fails the cast and stays silent as well.
  bool fanfare = id == kJoinRequestBox;
  if (id == kChatBox) {
    auto* chat = dynamic_cast<ZGEntityChatMessageScene*>(SceneOf(box.get()));
    fanfare = chat && chat->Mode() != ZGEntityChatMessageScene::kNewMessage;
  }
  CVEntityNetLobbySceneType* t = T();
  // The sound is optional: without a type, a fanfare entry, a handle of 0 or more or a sound
  // manager, the dialog is still added below.
  if (fanfare && t && t->Fanfare() && t->Fanfare()->soundHandle >= 0)
    if (ZGSoundManager* sound = ZGEntityBase::Services().Sound())
      sound->PlayWave(t->Fanfare()->soundHandle, nullptr, false);
  ZGEntity2DScene::AddDialog(id, std::move(box), std::move(callback), context, modal);
}

// ---- opening ---------------------------------------------------------------------------

void CVEntityNetLobbyScene::OpenPlayerEditor(bool editMode, const ZGLobbyPlayer* player,
                                             bool fill) {
  ZGEntityDialogBox* box = OpenDialogScene("createplayerbox", kEditorBox);
  auto* editor = dynamic_cast<ZGEntityCreatePlayerScene*>(SceneOf(box));
  if (!editor) return;
  editor->SetPlayer(player);
  editor->SetEditMode(editMode);
  // Asked for when an existing player is edited and when a declined name offer sends the player
  // back to the editor. A freshly made record is opened without it.
  if (fill) editor->RefreshFields();
}

void CVEntityNetLobbyScene::OpenChooser() {
  ZGRoomView* view = View();
  ZGRoomPlayers* players = Players();
  ZGEntityDialogBox* box = OpenDialogScene("changeplayerbox", kChooserBox);
  auto* chooser = dynamic_cast<ZGEntityChangePlayerScene*>(SceneOf(box));
  // The box is already on screen here, so without a view or a room it stays open and this method
  // leaves its list alone.
  if (!chooser || !view || !players || !view->Room()) return;
  chooser->ClearLogins();
  for (const ZGRememberedLogin& login : players->ListLocalLogins(view->Room()->guid))
    chooser->AddLogin(login);
}

void CVEntityNetLobbyScene::OpenChatMessageDialog() {
  ZGEntityDialogBox* box = OpenDialogScene("chatmessagebox", kChatBox);
  auto* chat = dynamic_cast<ZGEntityChatMessageScene*>(SceneOf(box));
  if (!chat) return;
  ZGLobbyPlayer* s = SelectedPlayer();
  ZGLobbyPlayer* l = LocalPlayer();
  // The other side comes first, then the local player. With nobody selected the other side is -1
  // and an empty name, and CheckDialogPlayers passes over such a box.
  chat->SetMessage(s ? s->id : -1, s ? s->name : "", l ? l->id : -1, l ? l->name : "", "",
                   ZGEntityChatMessageScene::kNewMessage);
}

void CVEntityNetLobbyScene::OpenCreateGameDialog() {
  // The create-game dialog sets the options; the engine makes the game record when the
  // dialog says OK.
  OpenDialogScene("creategamebox", kCreateGameBox);
}

void CVEntityNetLobbyScene::OpenHelp() {
  // Shares its dialog id with the chat boxes. That works because the code handling kChatBox casts
  // the scene to the chat type before using it, and a help scene fails that cast.
  ZGEntityDialogBox* box = OpenDialogScene("netgamehelpbox", kChatBox);
  if (auto* help = dynamic_cast<CVEntityNetGameHelp*>(SceneOf(box))) help->ShowPage("main.help");
}

void CVEntityNetLobbyScene::OpenNews() {
  if (!LocalPlayer()) {
    ShowMessageBox("You must log in as a player before you can read the news.", kInfoBox,
                   kButtonsOK);
    return;
  }
  OpenDialogScene("newsbox", kNewsBox);
}

ZGEntityChatMessageScene* CVEntityNetLobbyScene::ChatBoxFor(int32_t playerId) const {
  for (size_t i = 0; i < OpenDialogCount(); ++i) {
    // The qualified name is needed: this class has its own OpenDialog, taking a dialog name and
    // lines, which hides the base class's lookup by index.
    ZGEntityDialogBox* box = ZGEntity2DScene::OpenDialog(i);
    if (!box || box->GetDialogId() != kChatBox) continue;
    auto* chat = dynamic_cast<ZGEntityChatMessageScene*>(SceneOf(box));
    if (chat && chat->OtherId() == playerId) return chat;
  }
  return nullptr;
}

// Searches by scene type, not by dialog id, and returns the first match. OpenChatRoomBox uses it
// to refill an open box instead of adding a second one.
ZGEntityChatRoomScene* CVEntityNetLobbyScene::ChatRoomBox() const {
  for (size_t i = 0; i < OpenDialogCount(); ++i)
    if (auto* room = dynamic_cast<ZGEntityChatRoomScene*>(SceneOf(ZGEntity2DScene::OpenDialog(i))))
      return room;
  return nullptr;
}

void CVEntityNetLobbyScene::OpenChatRoomBox(const std::vector<std::string>& lines) {
  ZGRoomView* view = View();
  if (!view) return;
  const auto& ints = view->ChatRoomState().ints;
  // Key 1 of the chat room state holds the chat room's id; a missing key gives -1.
  const auto it = ints.find(1);
  const int32_t roomId = it != ints.end() ? it->second : -1;
  ZGEntityChatRoomScene* box = ChatRoomBox();
  if (!box)
    box =
        dynamic_cast<ZGEntityChatRoomScene*>(SceneOf(OpenDialogScene("chatroombox", kChatRoomBox)));
  if (!box) return;
  // Members are filled in only when the box changes to another chat room. A second call for the
  // same room just adds its lines.
  if (box->ChatRoomId() != roomId) {
    box->SetChatRoom(roomId);
    ZGLobby* room = view->Room();
    // The members this copy already knows of; the engine reports the others as they come.
    if (const ZGLobbyChatRoom* chat = room ? room->FindChatRoom(roomId) : nullptr)
      for (int32_t member : chat->members)
        if (ZGLobbyPlayer* p = room->FindPlayer(member)) box->AddMember(p->id, p->name);
    if (ZGLobbyPlayer* local = view->LocalPlayer()) box->AddMember(local->id, local->name);
  }
  // Sender -1 marks a line that belongs to no player.
  for (const std::string& line : lines) box->AddChatLine(-1, line);
}

// ---- the engine's sink -------------------------------------------------------------------

void CVEntityNetLobbyScene::Status(const std::string& text) {
  // Only queues the text; nothing is shown from here.
  pendingStatus_.push_back(text);
}

void CVEntityNetLobbyScene::MessageBox(const std::string& text) {
  ShowMessageBox(text, kInfoBox, kButtonsOK);
}

// Gives each question its own dialog id, by which OnDialogClosed later finds the matching answer.
// The two chat room questions and the join request close on a time limit, while the name offer and
// the repeated join wait until the player answers.
void CVEntityNetLobbyScene::YesNoBox(Question question, const std::string& text) {
  switch (question) {
    case kOfferName:
      ShowMessageBox(text, kNameOfferBox, kButtonsYes | kButtonsNo);
      break;
    case kChatRoomInvite:
      ShowTimedMessageBox(text, kAnswerTimeOutMs, kChatRoomInviteBox, kButtonsYes | kButtonsNo);
      break;
    case kChatRoomJoin:
      ShowTimedMessageBox(text, kAnswerTimeOutMs, kChatRoomJoinBox, kButtonsYes | kButtonsNo);
      break;
    case kJoinRequest:
      ShowTimedMessageBox(text, kJoinAnswerTimeOutMs, kJoinRequestBox, kButtonsYes | kButtonsNo);
      break;
    case kResendJoin:
      ShowMessageBox(text, kJoinOfferBox, kButtonsYes | kButtonsNo);
      break;
  }
}

// The engine names the dialog as text and this picks the method that opens it. A chat message
// needs two lines, the sender's name and the text; with fewer it ends in the log as unknown.
void CVEntityNetLobbyScene::OpenDialog(const std::string& dialog,
                                       const std::vector<std::string>& lines) {
  ZGRoomPlayers* players = Players();
  if (dialog == "chatroombox") {
    OpenChatRoomBox(lines);
  } else if (dialog == "changeplayerbox") {
    OpenChooser();
  } else if (dialog == "createplayerbox") {
    // No login is remembered for this room: a new player is typed in.
    newPlayer_ = players ? players->CreatePlayerRecord() : nullptr;
    // The record can only exist when players does, so the pointer needs no test of its own here.
    if (newPlayer_) newPlayer_->installationCode = players->InstallationCode();
    OpenPlayerEditor(false, newPlayer_.get(), false);
  } else if (dialog == "chatmessagebox" && lines.size() >= 2) {
    // Sender -1 skips the one-box-per-sender check in ChatMessage, so such messages are not
    // answered as busy.
    ChatMessage(-1, lines[0], lines[1], lobbymsg::kChatNew);
  } else {
    LogF("*** The room engine asked for an unknown dialog \"%s\"", dialog.c_str());
  }
}

void CVEntityNetLobbyScene::ChatRoomLine(int32_t chatRoomId, const std::string& text) {
  ZGEntityChatRoomScene* box = ChatRoomBox();
  // A box whose room id is still -1 takes the line too. ChatRoomMember and ChatRoomMessage are
  // stricter and need the exact id.
  if (box && (box->ChatRoomId() == chatRoomId || box->ChatRoomId() == -1))
    box->AddChatLine(-1, text);
}

void CVEntityNetLobbyScene::ChatMessage(int32_t senderId, const std::string& senderName,
                                        const std::string& text, uint8_t response) {
  ZGRoomChat* chat = Chat();
  // One box per sender: a second message while the first is open is answered "busy".
  if (senderId >= 0 && ChatBoxFor(senderId)) {
    // The reply has no text; the response code alone tells the sender.
    if (chat) chat->SendChatMessage(senderId, "", lobbymsg::kChatBusy);
    LogF("*** Chat message from %s while their box is open: answered busy", senderName.c_str());
    return;
  }
  (void)response;
  // The lambda below captures this by reference, which holds because OpenDialogScene calls setUp
  // before it returns.
  ZGLobbyPlayer* l = LocalPlayer();
  // The sender only: what players write to each other stays out of the log.
  LogF("Chat message from %s shown", senderName.c_str());
  // The message is set before the box is added: a received one plays the fanfare.
  OpenDialogScene("chatmessagebox", kChatBox, [&](ZGEntityDialogBox& box) {
    if (auto* chat = dynamic_cast<ZGEntityChatMessageScene*>(SceneOf(&box)))
      chat->SetMessage(senderId, senderName, l ? l->id : -1, l ? l->name : "", text,
                       ZGEntityChatMessageScene::kReceived);
    // A received message stays up for twice the usual answer time. When a chat box closes by
    // timing out, OnDialogClosed reports kChatTimedOut to its sender.
    box.SetTimeOut(static_cast<float>(kAnswerTimeOutMs) * 2);
  });
}

void CVEntityNetLobbyScene::ChatRoomMember(int32_t chatRoomId, int32_t playerId,
                                           const std::string& name, bool joined) {
  ZGEntityChatRoomScene* box = ChatRoomBox();
  // Changes in a chat room other than the one on show are dropped.
  if (!box || box->ChatRoomId() != chatRoomId) return;
  if (joined)
    box->AddMember(playerId, name);
  else
    box->RemoveMember(playerId, name);
}

void CVEntityNetLobbyScene::ChatRoomMessage(int32_t chatRoomId, int32_t senderId,
                                            const std::string& senderName,
                                            const std::string& text) {
  ZGEntityChatRoomScene* box = ChatRoomBox();
  if (!box || box->ChatRoomId() != chatRoomId) return;
  // A message can come before the notice that its sender joined, so the sender is added to the
  // members before the line is shown.
  if (!box->IsMember(senderId)) box->AddMember(senderId, senderName);
  box->AddChatLine(senderId, text);
}

// A player gone from the room while a chat box for them is open: the box says so.
void CVEntityNetLobbyScene::CheckDialogPlayers() {
  ZGRoomView* view = View();
  ZGLobby* room = view ? view->Room() : nullptr;
  for (size_t i = 0; i < OpenDialogCount(); ++i) {
    auto* chat = dynamic_cast<ZGEntityChatMessageScene*>(SceneOf(ZGEntity2DScene::OpenDialog(i)));
    // Skips dialogs that are not chat boxes, and chat boxes without a known other player.
    if (!chat || chat->OtherId() < 0) continue;
    // A sender this copy has not heard of yet is not gone; one it knew and lost, or who
    // went offline or was deleted, is.
    ZGLobbyPlayer* p = room ? room->FindPlayer(chat->OtherId()) : nullptr;
    if (p && p->IsOnline() && !p->IsDeleted())
      chat->NoteOtherPresent();
    else if (p || chat->OtherWasPresent())
      chat->MarkOtherGone();
  }
}

// ---- answers -----------------------------------------------------------------------------

bool CVEntityNetLobbyScene::OnDialogClosed(ZGEntityDialogBox& box) {
  // Routes the closed box by its dialog id, the same id it was opened with. The services may be
  // null, so each case tests those it uses before calling them.
  CVLobbyServices services = Lobby();
  ZGRoomView* view = services.View();
  ZGRoomChat* chat = services.Chat();
  ZGRoomGames* games = services.Games();
  const int32_t result = box.GetResult();
  // Reads one number of the chat room state, or -1 without a view or without that key. The chat
  // room cases below send no answer when either number they need is -1.
  const auto chatInt = [&](int key) {
    if (!view) return -1;
    const auto& ints = view->ChatRoomState().ints;
    const auto it = ints.find(key);
    return it != ints.end() ? it->second : -1;
  };
  // Answer code for the two chat room questions: Yes gives 1, running out of time 3, and any other
  // way of closing 2. Join requests use the lobbymsg codes instead.
  const uint32_t answer = result == kDialogYes ? 1 : result == kDialogTimedOut ? 3 : 2;
  switch (box.GetDialogId()) {
    case kEditorBox:
      return EditorClosed(box);
    case kChooserBox:
      return ChooserClosed(box);
    case kChatBox:
      // Only a time-out is reported from here; a chat box closed in another way sends nothing at
      // this point.
      if (result == kDialogTimedOut && chat)
        if (auto* message = dynamic_cast<ZGEntityChatMessageScene*>(SceneOf(&box)))
          chat->SendChatMessage(message->OtherId(), "", lobbymsg::kChatTimedOut);
      return true;
    case kCreateGameBox:
      CreateGameClosed(box);
      return true;
    case kJoinRequestBox:
      // Whatever is neither Yes nor a time-out counts as declined, so a box closed without a
      // choice still answers the player who asked.
      if (games)
        games->SendJoinAnswer(result == kDialogYes        ? lobbymsg::kJoinAccepted
                              : result == kDialogTimedOut ? lobbymsg::kJoinNoAnswer
                                                          : lobbymsg::kJoinDeclined);
      return true;
    case kDeleteGameBox:
      if (result == kDialogYes && games) games->RequestCancelGame();
      return true;
    case kDeletePlayerBox:
      if (result == kDialogYes) DeletePlayerConfirmed();
      return true;
    case kJoinOfferBox:
      // The engine is told of a No as well as a Yes.
      if (view) view->AnswerQuestion(kResendJoin, result == kDialogYes);
      return true;
    case kCancelEarlierJoinBox:
      if (result == kDialogYes && games) {
        // Both players are looked up now, not when the question was asked, so the request goes to
        // whoever is selected at this moment. A game id of -1 is sent when that player has no
        // game.
        ZGLobbyPlayer* l = LocalPlayer();
        ZGLobbyPlayer* s = SelectedPlayer();
        if (l && s) games->SendJoinRequest(l->id, s->id, s->game ? s->game->id : -1);
      }
      return true;
    case kOpponentWaitingBox:
      if (result == kDialogYes) JoinAction();
      return true;
    case kChatRoomInviteBox:
      if (chat && chatInt(3) != -1 && chatInt(1) != -1)
        chat->AnswerChatRoomInvite(chatInt(3), chatInt(1), answer);
      return true;
    // Leaving is sent only while the engine's state still has a chat room, so a player who has
    // already left is not reported twice. A result of -1 sends nothing either.
    case kChatRoomBox:
      // The player left (the box said so to the engine) or the box was closed another way.
      if (view && chat && view->ChatRoomState().State() != ZGRoomView::kNoChatRoom && result != -1)
        chat->LeaveChatRoom();
      return true;
    case kChatRoomJoinBox:
      if (chat && chatInt(4) != -1 && chatInt(1) != -1)
        chat->AnswerChatRoomJoinRequest(chatInt(4), chatInt(1), answer);
      return true;
    case kNameOfferBox: {
      ZGLobbyPlayer* l = LocalPlayer();
      if (!view) return true;
      if (result == kDialogYes) {
        view->AnswerQuestion(kOfferName, true);
      } else {
        // The engine hears the refusal first; then the editor opens again with its fields filled,
        // so another name can be tried. The local player's record is preferred over the pending
        // new one.
        view->AnswerQuestion(kOfferName, false);
        if (l || newPlayer_) OpenPlayerEditor(false, l ? l : newPlayer_.get(), true);
      }
      return true;
    }
    case kRoomChooserBox:
    case kRoomEditorBox:
    case kRoomChooserChildBox:
    case kNoRoomBox:
      return RoomDialogClosed(box);
    default:
      return true;
  }
}

bool CVEntityNetLobbyScene::EditorClosed(ZGEntityDialogBox& box) {
  ZGRoomView* view = View();
  ZGRoomPlayers* players = Players();
  auto* editor = dynamic_cast<ZGEntityCreatePlayerScene*>(SceneOf(&box));
  if (!editor || !view || !players) return true;
  ZGLobby* room = view->Room();
  switch (box.GetResult()) {
    case ZGEntityCreatePlayerScene::kSavedNew: {
      if (!room) return true;
      // The editor can also be opened on the local player's record, so there may be no pending
      // record yet.
      if (!newPlayer_) {
        newPlayer_ = players->CreatePlayerRecord();
        newPlayer_->installationCode = players->InstallationCode();
      }
      newPlayer_->name = editor->Name();
      newPlayer_->password = editor->Password();
      newPlayer_->notes = editor->Notes();
      // The engine gets a plain pointer while newPlayer_ keeps the record, so the record must not
      // be dropped as long as it is the engine's local player.
      players->SetLocalPlayer(newPlayer_.get());
      // Of the two flags at the end, the first is true for a new player and false when
      // ChooserClosed logs in an existing one. The second is where ChooserClosed passes the
      // player's choice to be remembered.
      players->SendLogin(room->guid, newPlayer_->name, newPlayer_->password,
                         newPlayer_->installationCode, lobby::kProtocolVersion, true, true);
      return true;
    }
    case ZGEntityCreatePlayerScene::kCancelledNew:
      // The engine has to let go of the record before the reset below drops it, or it would be
      // left with a dangling local player.
      if (newPlayer_ && view->LocalPlayer() == newPlayer_.get()) players->SetLocalPlayer(nullptr);
      newPlayer_.reset();
      return true;
    case ZGEntityCreatePlayerScene::kSavedEdit: {
      // The player is found again by ID: the record may have been replaced meanwhile.
      ZGLobbyPlayer* p = room ? room->FindPlayer(editor->PlayerId()) : nullptr;
      if (!p) {
        ShowMessageBox("The player you were editing is no longer in the game room.", kInfoBox,
                       kButtonsOK);
        return true;
      }
      // Only the password and the notes are sent from the editor; a changed name is not.
      players->SendPlayerEdit(*p, editor->Password(), editor->Notes());
      return true;
    }
    default:
      return true;
  }
}

bool CVEntityNetLobbyScene::ChooserClosed(ZGEntityDialogBox& box) {
  ZGRoomView* view = View();
  ZGRoomPlayers* players = Players();
  auto* chooser = dynamic_cast<ZGEntityChangePlayerScene*>(SceneOf(&box));
  if (!chooser || !view || !players) return true;
  ZGLobby* room = view->Room();
  ZGLobbyPlayer* local = view->LocalPlayer();
  // Worked out before any case logs the player out. It is true only for a local player with a
  // nonzero status, and goes to Logout when the player is switched; the plain logout case passes
  // true outright.
  const bool stay = local && local->status != 0;
  switch (box.GetResult()) {
    case ZGEntityChangePlayerScene::kCreate:
      if (local) players->Logout(stay);
      newPlayer_ = players->CreatePlayerRecord();
      newPlayer_->installationCode = players->InstallationCode();
      OpenPlayerEditor(false, newPlayer_.get(), false);
      break;
    case ZGEntityChangePlayerScene::kEdit:
      // Without a local player there is nothing to edit, and the choice does nothing.
      if (local) OpenPlayerEditor(true, local, true);
      break;
    case ZGEntityChangePlayerScene::kChoose:
      // The old player is logged out before the new login is sent.
      if (local) players->Logout(stay);
      if (room)
        // This copy's code rather than none: rooms refuse a login without a valid code.
        players->SendLogin(room->guid, chooser->Name(), chooser->Password(),
                           players->InstallationCode(), lobby::kProtocolVersion, false,
                           chooser->Remember());
      break;
    case ZGEntityChangePlayerScene::kDelete:
      // Nothing is deleted yet: a Yes to this box comes back through OnDialogClosed, which calls
      // DeletePlayerConfirmed.
      if (local)
        ShowMessageBox("Are you sure you want to delete player '" + local->name + "'?",
                       kDeletePlayerBox, kButtonsYes | kButtonsNo);
      else
        ShowMessageBox("You must log in as a player before you can delete them.", kInfoBox,
                       kButtonsOK);
      break;
    case ZGEntityChangePlayerScene::kLogout:
      if (local) players->Logout(true);
      break;
    default:
      break;
  }
  return true;
}

// What is deleted depends on the mode: a client deletes its own local player, a server removes the
// player selected in the list. In other cases nothing happens.
void CVEntityNetLobbyScene::DeletePlayerConfirmed() {
  ZGRoomView* view = View();
  ZGRoomPlayers* players = Players();
  if (!view || !players) return;
  ZGLobbyPlayer* local = view->LocalPlayer();
  if (local && view->GetMode() == ZGRoomView::kClient) {
    // The deletion is sent before the logout, while the player is still logged in and the record
    // can still be read for its id.
    players->SendPlayerDelete(local->id);
    players->Logout(true);
    players->SetLocalPlayer(nullptr);
    return;
  }
  if (SelectedPlayer() && view->GetMode() == ZGRoomView::kServer)
    players->RemovePlayer(selectedId_, false);
}

void CVEntityNetLobbyScene::CreateGameClosed(ZGEntityDialogBox& box) {
  ZGRoomView* view = View();
  ZGRoomGames* games = Games();
  // An OK without the games service or without a local player is handled like a cancel below.
  if (box.GetResult() == kDialogOK && games && LocalPlayer()) {
    // The set and the options the create-game dialog was left with.
    auto* dialog = dynamic_cast<CVEntityCreateGameScene*>(SceneOf(&box));
    const CVCreateGameChoice choice = dialog ? dialog->Choice() : CVCreateGameChoice{};
    if (choice.setIndex < 0) {
      ShowMessageBox("There is no board set for two players to host a game with.", kInfoBox,
                     kButtonsOK);
      return;
    }
    dialog->Commit();
    // The challenge goes out only when the game was really hosted and a player had been
    // challenged: with challengedId_ at 7 one is sent, at -1 none.
    if (games->HostGame(choice.difficulty, choice.randomBoards, choice.timeLimit,
                        choice.setNumber) &&
        challengedId_ >= 0)
      SendChallenge(choice.setNumber);
    // Cleared so that the next hosted game does not challenge the same player again.
    challengedId_ = -1;
    return;
  }
  challengedId_ = -1;
  // Cancelled: a game this player hosts and nobody has joined yet may go.
  ZGLobbyGame* hosted = view ? view->CurrentGame() : nullptr;
  // The test for a host comes first because a game without one would otherwise match a missing
  // local player, null being equal to null. A Yes to the question leads to RequestCancelGame in
  // OnDialogClosed.
  if (hosted && hosted->host && hosted->host == LocalPlayer() && hosted->state == lobbygame::kOpen)
    ShowMessageBox("Do you want to delete this hosted game?", kDeleteGameBox,
                   kButtonsYes | kButtonsNo);
}
