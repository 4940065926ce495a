// Private chat and chat rooms, server and client side.
#include <algorithm>

#include "gameroom/ZGLobbyCallback.h"
#include "net/ZGConnectionManager.h"

using namespace lobbymsg;

namespace {
constexpr size_t kMaxChatText = 200;
// Read whole, so that a longer text is refused rather than passed on cut.
constexpr size_t kReadChatText = 1023;
const char* const kChatTooLong =
    "Your message is too long to be sent.\r\nA message may be at most 200 characters long.";
// ServerOpenChatRoom refuses a larger invitee count before it reads a single id.
constexpr uint32_t kMaxInvitees = lobby::kMaxConnections;
}  // namespace

// In any other state a new message or a reply to the local player is answered with kChatBusy,
// while answer codes are still shown.
bool ZGLobbyCallback::ActivityAllowsChat() const {
  const int s = activity_.State();
  return s == kInLobby || s == kAnsweringJoin || s == kAwaitingJoin || s == kAwaitingVerdict;
}

// Reports a failed delivery as an ordinary chat message with an empty text. The receiving side's
// ShowChatMessage turns the code into a sentence about the named player.
void ZGLobbyCallback::SendChatAnswer(int connection, int32_t recipientId, uint8_t code) {
  // The answer names the player who could not be reached as its sender.
  ZGLobbyPlayer* about = lobby_->FindPlayer(recipientId);
  ZGLobbyPlayer* to = PlayerOn(connection);
  LobbyMessage m(kChatMessage, kAnswer);
  m.Int(to ? to->id : -1).Int(recipientId).Text(about ? about->name : "").Bits(code, 8).Text("");
  SendOrdered(connection, m);
}

void ZGLobbyCallback::SendChatMessage(int32_t recipientId, const std::string& text,
                                      uint8_t response) {
  if (!lobby_) return;
  if (text.size() > kMaxChatText) {
    ui_->MessageBox(kChatTooLong);
    return;
  }
  const std::string& cut = text;
  if (mode_ == kServer) {
    const int32_t from = localPlayer_ ? localPlayer_->id : -1;
    const std::string name = localPlayer_ ? localPlayer_->name : lobby_->name;
    ForwardChatMessage(lobby::kLocalConnection, recipientId, from, name, response, cut);
    return;
  }
  if (!localPlayer_) return;
  LobbyMessage m(kChatMessage, kAnswer);
  m.Int(recipientId).Int(localPlayer_->id).Text(localPlayer_->name).Bits(response, 8).Text(cut);
  SendToServer(m, ZGConnectionManager::kOrdered);
  LogF(">>> Sending chat message. (ToID: %d, iFromID: %d, FromName: %s, Response: %d)", recipientId,
       localPlayer_->id, localPlayer_->name.c_str(), response);
  if (response == kChatNew || response == kChatReply) Status("Send chat message ...");
}

void ZGLobbyCallback::ServerChatMessage(int connection, LobbyReader& in) {
  const int32_t recipient = in.Int();
  const int32_t sender = in.Int();
  in.Text();
  const uint8_t response = static_cast<uint8_t>(in.Bits(8));
  const std::string text = in.Text(kReadChatText);
  if (!Bound(connection, sender, "chat message") || !RelayAllowed(connection)) return;
  if (text.size() > kMaxChatText) {
    LogF("*** Chat message of %d characters refused, not passed on cut. (ClientID: %d)",
         static_cast<int>(text.size()), connection);
    return;
  }
  // The name is the bound player's own, whatever the message says.
  ForwardChatMessage(connection, recipient, sender, PlayerOn(connection)->name, response, text);
}

void ZGLobbyCallback::ForwardChatMessage(int connection, int32_t recipientId, int32_t senderId,
                                         const std::string& senderName, uint8_t response,
                                         const std::string& text) {
  if (!lobby_ || mode_ != kServer) return;
  ++messagesSent_;
  LogF("<<< Received chat message. (ToID: %d, FromID: %d, FromName: %s, Response: %d)", recipientId,
       senderId, senderName.c_str(), response);
  const bool isRequest = response == kChatNew || response == kChatReply;
  if (recipientId == -1) {
    if (ActivityAllowsChat()) ShowChatMessage(response, senderId, senderName, text);
    return;
  }
  ZGLobbyPlayer* recipient = lobby_->FindPlayer(recipientId);
  ZGLobbyPlayer* sender = lobby_->FindPlayer(senderId);
  if (!recipient) {
    Status("Chat recipient not found ...");
    if (isRequest) SendChatAnswer(connection, recipientId, kChatNotFound);
    return;
  }
  if (recipient->connection == lobby::kLocalConnection) {
    const bool muted =
        (sender && sender->HasRight(lobby::kRightMuted)) || recipient->HasRight(lobby::kRightMuted);
    if (muted) {
      Status("Muted chat message from " + senderName);
      if (isRequest) SendChatAnswer(connection, recipientId, kChatNotAccepting);
    } else if (ActivityAllowsChat() || !isRequest) {
      ShowChatMessage(response, senderId, senderName, text);
    } else {
      SendChatAnswer(connection, recipientId, kChatBusy);
    }
    return;
  }
  if (!IsConnected(recipient->connection)) {
    Status("Chat recipient not online ...");
    if (isRequest) SendChatAnswer(connection, recipientId, kChatNotOnline);
    return;
  }
  LobbyMessage m(kChatMessage, kAnswer);
  m.Int(recipientId).Int(senderId).Text(senderName).Bits(response, 8).Text(text);
  Relay(connection, recipient->connection, ZGConnectionManager::kOrdered, m);
  Status("Chat message forwarded ...");
  LogF(">>> Forward chat message. (ToID: %d, iFromID: %d, FromName: %s, Response: %d)", recipientId,
       senderId, senderName.c_str(), response);
}

void ZGLobbyCallback::ClientChatMessage(LobbyReader& in) {
  const int32_t recipient = in.Int();
  const int32_t senderId = in.Int();
  const std::string senderName = in.Text(lobby::kMaxFileText);
  const uint8_t response = static_cast<uint8_t>(in.Bits(8));
  const std::string text = in.Text(kMaxChatText);
  if (mode_ == kServer) return;  // the host's own messages are shown by ForwardChatMessage
  if (chatLog_) {
    // The recipient is looked up for the log line alone.
    ZGLobbyPlayer* to = lobby_->FindPlayer(recipient);
    LogF("MSG: %s > %s - %s", senderName.c_str(), to ? to->name.c_str() : "Unknown", text.c_str());
  }
  const bool isRequest = response == kChatNew || response == kChatReply;
  ZGLobbyPlayer* sender = lobby_->FindPlayer(senderId);
  const bool muted = (sender && sender->HasRight(lobby::kRightMuted)) ||
                     (localPlayer_ && localPlayer_->HasRight(lobby::kRightMuted));
  // An answer code passes this test even when one side is muted, so the player still learns what
  // became of a message.
  if (muted && isRequest) {
    Status("Muted chat message from " + senderName);
    SendChatMessage(senderId, "", kChatNotAccepting);
    return;
  }
  // Answer codes are shown whatever the player is doing. A request that cannot be shown, or that
  // names another recipient, is answered with kChatBusy below.
  if (localPlayer_ && recipient == localPlayer_->id && (ActivityAllowsChat() || !isRequest)) {
    ShowChatMessage(response, senderId, senderName, text);
  } else if (isRequest) {
    SendChatMessage(senderId, "", kChatBusy);
  }
}

// For the failure codes `name` is the player who could not be reached, since SendChatAnswer puts
// that player in the sender's place.
void ZGLobbyCallback::ShowChatMessage(uint8_t response, int32_t senderId, const std::string& name,
                                      const std::string& text) {
  switch (response) {
    case kChatNew:
      ui_->ChatMessage(senderId, name, text, response);
      break;
    case kChatReply:
      ui_->ChatMessage(senderId, name, text, response);
      break;
    case kChatTimedOut:
      ui_->MessageBox("Your message to " + name +
                      " timed out without a response.\r\nThe player may be busy or away from "
                      "their computer.");
      break;
    case kChatNotAccepting:
      ui_->MessageBox(name + " is not accepting chat messages.");
      break;
    case kChatNotOnline:
      ui_->MessageBox(name + " is no longer online.");
      break;
    case kChatNotFound:
      ui_->MessageBox(name + " could not be found in the game room.");
      break;
    case kChatBusy:
      ui_->MessageBox(name + " was busy and could not receive your message.");
      break;
    // The code arrives as 8 bits from the network, so values without a case of their own are
    // ignored.
    default:
      break;
  }
}

// ---- chat rooms ------------------------------------------------------------------------

void ZGLobbyCallback::OpenChatRoom(const std::vector<int32_t>& invitees, const std::string& name) {
  if (!lobby_ || !localPlayer_) return;
  // The host creates the room at once. A client sends the request and stays in kOpeningChatRoom
  // until the server's invitation from the player to himself arrives; ClientChatRoomInvite then
  // opens the room.
  if (mode_ == kServer) {
    CreateChatRoom(localPlayer_->id, invitees, name);
    return;
  }
  LobbyMessage m(kOpenChatRoom, kGroup);
  // The count goes ahead of the ids, because the server reads exactly that many before it looks
  // for the name.
  m.Int(localPlayer_->id).Id(static_cast<uint32_t>(invitees.size()));
  for (int32_t id : invitees) m.Int(id);
  m.Text(name);
  SendToServer(m, ZGConnectionManager::kOrdered);
  chatState_.Set(kOpeningChatRoom);
  Status("Opening chat room ...");
  LogF(">>> Requesting to open chat room (OwnerID %d)", localPlayer_->id);
}

void ZGLobbyCallback::ServerOpenChatRoom(int connection, LobbyReader& in) {
  const int32_t owner = in.Int();
  const uint32_t count = in.Id();
  if (count > kMaxInvitees || !Bound(connection, owner, "open chat room")) return;
  if (!RelayAllowed(connection)) return;
  std::vector<int32_t> invitees;
  for (uint32_t i = 0; i < count; ++i) invitees.push_back(in.Int());
  const std::string name = in.Text(lobby::kMaxFileText);
  if (!in.Complete()) return;
  CreateChatRoom(owner, invitees, name);
}

void ZGLobbyCallback::CreateChatRoom(int32_t ownerId, const std::vector<int32_t>& invitees,
                                     const std::string& name) {
  if (!lobby_) return;
  ZGLobbyPlayer* owner = lobby_->FindPlayer(ownerId);
  if (!owner) return;
  LeaveAnyChatRoom(*owner);
  auto fresh = std::make_unique<ZGLobbyChatRoom>();
  fresh->ownerId = ownerId;
  fresh->name = name;
  fresh->members.push_back(ownerId);
  ZGLobbyChatRoom* room = lobby_->AddChatRoom(std::move(fresh));
  owner->status |= lobby::kStatusInChatRoom;
  ++lobby_->playerChanges;
  LobbyMessage self(kChatRoomInvite, kShort);
  self.Int(ownerId).Int(ownerId).Int(room->id);
  SendOrdered(owner->connection, self);
  for (int32_t id : invitees) {
    ZGLobbyPlayer* p = lobby_->FindPlayer(id);
    if (!p || id == ownerId || !p->IsOnline()) continue;
    room->invited.push_back(id);
    LobbyMessage invite(kChatRoomInvite, kShort);
    invite.Int(ownerId).Int(id).Int(room->id);
    Relay(owner->connection, p->connection, ZGConnectionManager::kOrdered, invite);
  }
}

void ZGLobbyCallback::InviteToChatRoom(int32_t playerId) {
  if (!lobby_ || !localPlayer_ || chatState_.State() != kInChatRoom) return;
  LobbyMessage m(kChatRoomInvite, kShort);
  // While the player is in a chat room, ints[1] holds the id of that room.
  m.Int(localPlayer_->id).Int(playerId).Int(chatState_.ints[1]);
  SendToServer(m, ZGConnectionManager::kOrdered);
}

void ZGLobbyCallback::ServerChatRoomInvite(int connection, LobbyReader& in) {
  const int32_t inviter = in.Int();
  const int32_t invited = in.Int();
  const int32_t roomId = in.Int();
  if (!Bound(connection, inviter, "chat room invitation") || !RelayAllowed(connection)) return;
  ZGLobbyChatRoom* room = lobby_->FindChatRoom(roomId);
  ZGLobbyPlayer* target = lobby_->FindPlayer(invited);
  if (!room || !room->HasMember(inviter) || !target || room->HasMember(invited)) return;
  if (!target->IsOnline()) {
    SendChatAnswer(connection, invited, kChatNotOnline);
    return;
  }
  if (std::find(room->invited.begin(), room->invited.end(), invited) == room->invited.end()) {
    room->invited.push_back(invited);
  }
  LobbyMessage m(kChatRoomInvite, kShort);
  m.Int(inviter).Int(invited).Int(roomId);
  Relay(connection, target->connection, ZGConnectionManager::kOrdered, m);
}

void ZGLobbyCallback::ClientChatRoomInvite(LobbyReader& in) {
  const int32_t inviter = in.Int();
  const int32_t invited = in.Int();
  const int32_t roomId = in.Int();
  if (!localPlayer_ || invited != localPlayer_->id) return;
  ZGLobbyPlayer* from = lobby_->FindPlayer(inviter);
  // An invitation from the player to himself is the server's reply to OpenChatRoom. It is handled
  // before the muting and busy tests, which apply to other inviters.
  if (inviter == localPlayer_->id) {
    localPlayer_->status |= lobby::kStatusInChatRoom;
    // The state first: the box reads the room it shows from it.
    chatState_.Set(kInChatRoom);
    chatState_.ints[1] = roomId;
    ui_->OpenDialog("chatroombox", {"\r\nSent Chat Invitation . Waiting for response ..."});
    return;
  }
  if ((from && from->HasRight(lobby::kRightMuted)) || localPlayer_->HasRight(lobby::kRightMuted)) {
    Status("Muted chat room invite from " + (from ? from->name : std::string()));
    // The refusal goes back as a private chat code and not as an answer to the invitation.
    SendChatMessage(inviter, "", kChatNotAccepting);
    return;
  }
  const int s = activity_.State();
  // This is narrower than ActivityAllowsChat: kAnsweringJoin is left out, and the player must not
  // be in a room, opening one or waiting on another invitation.
  if ((s == kInLobby || s == kAwaitingJoin || s == kAwaitingVerdict) &&
      chatState_.State() == kNoChatRoom) {
    chatState_.Set(kInvitePending);
    // The wait for an answer starts from zero with each new question.
    inviteWait_ = 0;
    // The inviter in ints[3] and the room in ints[1] are what the later answer has to name.
    chatState_.ints[3] = inviter;
    chatState_.ints[1] = roomId;
    ui_->YesNoBox(ZGLobbyUi::kChatRoomInvite,
                  from ? from->name + " has invited you to join their chat room.\r\nDo you accept?"
                       : "You have been invited to join a chat room.\r\nDo you accept?");
    return;
  }
  SendChatMessage(inviter, "", kChatBusy);
}

// An answer of 1 accepts, 2 declines and 3 stands for a time-out, as ClientChatRoomInviteAnswer
// reads them on the inviter's side.
void ZGLobbyCallback::AnswerChatRoomInvite(int32_t inviterId, int32_t roomId, uint32_t answer) {
  if (!lobby_ || !localPlayer_) return;
  // The invitation is answered once: a box answering after the engine's own time-out
  // finds the slot cleared.
  chatState_.ints[3] = -1;
  inviteWait_ = 0;
  if (answer == 1) {
    localPlayer_->status |= lobby::kStatusInChatRoom;
    // The room is entered here without waiting for the server. The member messages that follow are
    // dropped by ClientChatRoomMember unless the state and the room id are already set.
    chatState_.Set(kInChatRoom);
    chatState_.ints[1] = roomId;
    ui_->OpenDialog("chatroombox", {});
  } else {
    chatState_.Set(kNoChatRoom);
  }
  LobbyMessage m(kChatRoomInviteAnswer, kShort);
  m.Int(inviterId).Int(roomId).Int(localPlayer_->id).Id(answer);
  SendToServer(m, ZGConnectionManager::kOrdered);
}

void ZGLobbyCallback::ServerChatRoomAnswer(int connection, LobbyReader& in, bool joinAnswer) {
  const int32_t first = in.Int();  // the inviter, or the asking player of a join answer
  const int32_t roomId = in.Int();
  const int32_t answering = in.Int();
  const uint32_t answer = in.Id();
  if (!Bound(connection, answering, "chat room answer") || !RelayAllowed(connection)) return;
  ZGLobbyChatRoom* room = lobby_->FindChatRoom(roomId);
  if (!room) return;
  // Only an open invitation or join request can be answered, and a join only by the owner.
  std::vector<int32_t>& pending = joinAnswer ? room->asking : room->invited;
  const int32_t joiner = joinAnswer ? first : answering;
  auto it = std::find(pending.begin(), pending.end(), joiner);
  if (it == pending.end() || (joinAnswer && room->ownerId != answering)) {
    LogF("*** Chat room answer without an invitation. (ChatRoomID: %d, PlayerID: %d)", roomId,
         joiner);
    return;
  }
  pending.erase(it);
  ZGLobbyPlayer* forwardTo = lobby_->FindPlayer(first);
  if (forwardTo) {
    LobbyMessage m(joinAnswer ? kChatRoomJoinAnswer : kChatRoomInviteAnswer, kShort);
    m.Int(first).Int(roomId).Int(answering).Id(answer);
    Relay(connection, forwardTo->connection, ZGConnectionManager::kOrdered, m);
  }
  ZGLobbyPlayer* member = lobby_->FindPlayer(joiner);
  if (answer == 1 && member && member->IsOnline()) {
    LeaveAnyChatRoom(*member);
    if (lobby_->FindChatRoom(roomId)) AddChatRoomMember(*room, *member);
  }
}

// Tells each member about the newcomer and the newcomer about each member, so both ends up with
// the full list. The last field is 1 for a player who joined and 2 for one who left.
void ZGLobbyCallback::AddChatRoomMember(ZGLobbyChatRoom& room, ZGLobbyPlayer& player) {
  if (room.HasMember(player.id)) return;
  room.members.push_back(player.id);
  player.status |= lobby::kStatusInChatRoom;
  ++lobby_->chatRoomChanges;
  for (int32_t id : room.members) {
    // The newcomer is already in the list by now and must not be told about himself.
    if (id == player.id) continue;
    ZGLobbyPlayer* other = lobby_->FindPlayer(id);
    if (!other) continue;
    LobbyMessage toOther(kChatRoomMember, kShort);
    toOther.Int(room.id).Int(player.id).Text(player.name).Id(1);
    SendOrdered(other->connection, toOther);
    LobbyMessage toNew(kChatRoomMember, kShort);
    toNew.Int(room.id).Int(other->id).Text(other->name).Id(1);
    SendOrdered(player.connection, toNew);
  }
}

// The room may be deleted in here, so a caller must not use its reference or pointer afterwards.
void ZGLobbyCallback::RemoveChatRoomMember(ZGLobbyChatRoom& room, int32_t playerId) {
  if (!room.RemoveMember(playerId)) return;
  ZGLobbyPlayer* leaving = lobby_->FindPlayer(playerId);
  if (leaving) leaving->status &= static_cast<uint16_t>(~lobby::kStatusInChatRoom);
  ++lobby_->chatRoomChanges;
  // The leaving player is already off the list, so only those who stay are told.
  for (int32_t id : room.members) {
    ZGLobbyPlayer* other = lobby_->FindPlayer(id);
    if (!other) continue;
    LobbyMessage m(kChatRoomMember, kShort);
    m.Int(room.id).Int(playerId).Text(leaving ? leaving->name : "").Id(2);
    SendOrdered(other->connection, m);
  }
  // A persistent room stays even with nobody in it. After RemoveChatRoom the code does not touch
  // `room` again.
  if (room.members.empty() && !room.persistent) {
    LogF("Deleting Chat Room %d", room.id);
    lobby_->RemoveChatRoom(room.id);
  } else if (room.ownerId == playerId && !room.members.empty()) {
    // New members are added at the back, so the one who has been in the list longest takes over:
    // when owner 5 leaves 5, 8, 9, the room goes to 8.
    room.ownerId = room.members.front();
  }
}

// Takes the player out of every room and withdraws open invitations and join requests, so an
// answer to one of them that comes later is rejected by ServerChatRoomAnswer.
void ZGLobbyCallback::LeaveAnyChatRoom(ZGLobbyPlayer& player) {
  if (!lobby_) return;
  // The ids are collected first, because RemoveChatRoomMember can delete a room from the very list
  // this loop walks.
  std::vector<int32_t> rooms;
  for (const auto& room : lobby_->chatRooms) {
    std::erase(room->invited, player.id);
    std::erase(room->asking, player.id);
    if (room->HasMember(player.id)) rooms.push_back(room->id);
  }
  for (int32_t id : rooms) {
    if (ZGLobbyChatRoom* room = lobby_->FindChatRoom(id)) RemoveChatRoomMember(*room, player.id);
  }
  // Cleared here as well for a player who was in no room's list.
  player.status &= static_cast<uint16_t>(~lobby::kStatusInChatRoom);
}

void ZGLobbyCallback::ClientChatRoomInviteAnswer(LobbyReader& in) {
  // The inviter and the room id are read only to get to the fields behind them.
  in.Int();
  in.Int();
  const int32_t answering = in.Int();
  const uint32_t answer = in.Id();
  ZGLobbyPlayer* p = lobby_->FindPlayer(answering);
  const std::string name = p ? p->name : "A player";
  // Only a refusal and a time-out give a line here; a player who accepts is announced through a
  // kChatRoomMember message.
  if (answer == 2) {
    ui_->ChatRoomLine(chatState_.ints[1], name + " has declined to enter your chat room.");
  } else if (answer == 3) {
    ui_->ChatRoomLine(chatState_.ints[1],
                      name + " timed out without responding to your chat room invitation.");
  }
}

void ZGLobbyCallback::ClientChatRoomJoinAnswer(LobbyReader& in) {
  in.Int();
  const int32_t roomId = in.Int();
  in.Int();
  const uint32_t answer = in.Id();
  // An answer that comes when the player is no longer waiting to join is ignored.
  if (!localPlayer_ || chatState_.State() != kJoiningChatRoom) return;
  if (answer == 1) {
    localPlayer_->status |= lobby::kStatusInChatRoom;
    chatState_.Set(kInChatRoom);
    chatState_.ints[1] = roomId;
    ui_->OpenDialog("chatroombox", {});
  } else {
    // Every answer other than 1 counts as a refusal.
    chatState_.Set(kNoChatRoom);
    ui_->MessageBox("Your request to join the chat room was declined.");
  }
}

void ZGLobbyCallback::ClientChatRoomMember(LobbyReader& in) {
  const int32_t roomId = in.Int();
  const int32_t playerId = in.Int();
  const std::string name = in.Text(lobby::kMaxFileText);
  const uint32_t change = in.Id();
  // News about a room the player has left, or has not entered yet, is dropped.
  if (chatState_.State() != kInChatRoom || chatState_.ints[1] != roomId) return;
  ui_->ChatRoomMember(roomId, playerId, name, change == 1);
  // On the host the room list is the server's own, and AddChatRoomMember or RemoveChatRoomMember
  // has already changed it.
  if (mode_ == kServer) return;
  ZGLobbyChatRoom* room = lobby_->FindChatRoom(roomId);
  if (!room) return;
  // The member may already be known from ClientChatRoomInfo, so the id is added only when it is
  // not in the list.
  if (change == 1 && !room->HasMember(playerId)) room->members.push_back(playerId);
  if (change == 2) room->RemoveMember(playerId);
}

void ZGLobbyCallback::SendChatRoomMessage(const std::string& text) {
  if (!lobby_ || !localPlayer_ || chatState_.State() != kInChatRoom) return;
  if (text.size() > kMaxChatText) {
    ui_->MessageBox(kChatTooLong);
    return;
  }
  LobbyMessage m(kChatRoomMessage, kGroup);
  m.Int(chatState_.ints[1]).Int(localPlayer_->id).Text(text);
  SendToServer(m, ZGConnectionManager::kUnreliable);
}

void ZGLobbyCallback::ServerChatRoomMessage(int connection, LobbyReader& in) {
  const int32_t roomId = in.Int();
  const int32_t sender = in.Int();
  const std::string text = in.Text(kReadChatText);
  if (!Bound(connection, sender, "chat room message") || !RelayAllowed(connection)) return;
  if (text.size() > kMaxChatText) {
    LogF("*** Chat room message of %d characters refused, not passed on cut. (ClientID: %d)",
         static_cast<int>(text.size()), connection);
    return;
  }
  ZGLobbyChatRoom* room = lobby_->FindChatRoom(roomId);
  if (!room || !room->HasMember(sender)) return;
  ++messagesSent_;
  if (chatLog_) LogF("MSG: %s - %s", PlayerOn(connection)->name.c_str(), text.c_str());
  LobbyMessage m(kChatRoomMessage, kGroup);
  m.Int(roomId).Int(sender).Text(text);
  for (int32_t id : room->members) {
    ZGLobbyPlayer* p = lobby_->FindPlayer(id);
    if (!p || id == sender) continue;
    if (p->connection == lobby::kLocalConnection) {
      ui_->ChatRoomMessage(roomId, sender, PlayerOn(connection)->name, text);
    } else if (IsConnected(p->connection)) {
      Relay(connection, p->connection, ZGConnectionManager::kUnreliable, m);
    }
  }
}

void ZGLobbyCallback::ClientChatRoomMessage(LobbyReader& in) {
  const int32_t roomId = in.Int();
  const int32_t sender = in.Int();
  const std::string text = in.Text(kMaxChatText);
  // A line can arrive after the player has left or changed rooms, so both state and room are
  // compared.
  if (chatState_.State() != kInChatRoom || chatState_.ints[1] != roomId) return;
  ZGLobbyPlayer* p = lobby_->FindPlayer(sender);
  const std::string name = p ? p->name : "Unknown";
  if (chatLog_) LogF("MSG: %s - %s", name.c_str(), text.c_str());
  ui_->ChatRoomMessage(roomId, sender, name, text);
}

void ZGLobbyCallback::LeaveChatRoom() {
  if (!lobby_ || !localPlayer_) return;
  LobbyMessage m(kLeaveChatRoom, kShort);
  // The message takes the room id before the state is changed.
  m.Int(chatState_.ints[1]).Int(localPlayer_->id);
  // The player is out at once, without waiting for the server; later messages of that room then
  // fail the kInChatRoom test.
  chatState_.Set(kNoChatRoom);
  localPlayer_->status &= static_cast<uint16_t>(~lobby::kStatusInChatRoom);
  SendToServer(m, ZGConnectionManager::kOrdered);
}

void ZGLobbyCallback::ServerLeaveChatRoom(int connection, LobbyReader& in) {
  const int32_t roomId = in.Int();
  const int32_t playerId = in.Int();
  if (!Bound(connection, playerId, "leave chat room")) return;
  // The room can already be gone when this message arrives, in which case there is nothing to do.
  if (ZGLobbyChatRoom* room = lobby_->FindChatRoom(roomId)) RemoveChatRoomMember(*room, playerId);
}

void ZGLobbyCallback::AskToJoinChatRoom(int32_t roomId) {
  if (!lobby_ || !localPlayer_) return;
  chatState_.Set(kJoiningChatRoom);
  // Kept while waiting; an accepting answer writes the room id again from its own fields.
  chatState_.ints[1] = roomId;
  LobbyMessage m(kChatRoomJoinRequest, kShort);
  // The asking side sends -1 for the owner, and the server puts the real id in that place when it
  // passes the request on.
  m.Int(roomId).Int(localPlayer_->id).Int(-1);
  SendToServer(m, ZGConnectionManager::kOrdered);
}

void ZGLobbyCallback::ServerChatRoomJoinRequest(int connection, LobbyReader& in) {
  const int32_t roomId = in.Int();
  const int32_t asking = in.Int();
  if (!Bound(connection, asking, "chat room join request") || !RelayAllowed(connection)) return;
  ZGLobbyChatRoom* room = lobby_->FindChatRoom(roomId);
  ZGLobbyPlayer* owner = room ? lobby_->FindPlayer(room->ownerId) : nullptr;
  if (!owner) {
    SendChatAnswer(connection, room ? room->ownerId : -1, kChatNotFound);
    return;
  }
  if (!IsConnected(owner->connection)) {
    SendChatAnswer(connection, owner->id, kChatNotOnline);
    return;
  }
  if (std::find(room->asking.begin(), room->asking.end(), asking) == room->asking.end()) {
    room->asking.push_back(asking);
  }
  LobbyMessage m(kChatRoomJoinRequest, kShort);
  m.Int(roomId).Int(asking).Int(owner->id);
  Relay(connection, owner->connection, ZGConnectionManager::kOrdered, m);
}

void ZGLobbyCallback::ClientChatRoomJoinRequest(LobbyReader& in) {
  const int32_t roomId = in.Int();
  const int32_t asking = in.Int();
  if (!localPlayer_) return;
  // The owner is not in that room on this side, so the request is declined with 2 without asking
  // the player.
  if (chatState_.State() != kInChatRoom || chatState_.ints[1] != roomId) {
    LobbyMessage m(kChatRoomJoinAnswer, kShort);
    m.Int(asking).Int(roomId).Int(localPlayer_->id).Id(2);
    SendToServer(m, ZGConnectionManager::kOrdered);
    return;
  }
  // ints[4] holds the asking player until the question is answered, as ints[3] does for an
  // inviter.
  chatState_.ints[4] = asking;
  joinRequestWait_ = 0;
  ZGLobbyPlayer* p = lobby_->FindPlayer(asking);
  ui_->YesNoBox(ZGLobbyUi::kChatRoomJoin,
                p ? p->name + " has asked to join your chat room.\r\nDo you accept?"
                  : "An unknown player has asked to join your chat room.\r\nDo you accept?");
}

void ZGLobbyCallback::AnswerChatRoomJoinRequest(int32_t askingId, int32_t roomId, uint32_t answer) {
  if (!lobby_ || !localPlayer_) return;
  // The slot is cleared and the wait reset whatever the answer is, as in AnswerChatRoomInvite.
  chatState_.ints[4] = -1;
  joinRequestWait_ = 0;
  chatState_.Set(kInChatRoom);
  chatState_.ints[1] = roomId;
  LobbyMessage m(kChatRoomJoinAnswer, kShort);
  m.Int(askingId).Int(roomId).Int(localPlayer_->id).Id(answer);
  SendToServer(m, ZGConnectionManager::kOrdered);
}

void ZGLobbyCallback::BootFromChatRoom(int32_t playerId) {
  if (!lobby_ || chatState_.State() != kInChatRoom) return;
  LobbyMessage m(kChatRoomBoot, kShort);
  m.Int(chatState_.ints[1]).Int(playerId);
  SendToServer(m, ZGConnectionManager::kOrdered);
}

void ZGLobbyCallback::ServerChatRoomBoot(int connection, LobbyReader& in) {
  const int32_t roomId = in.Int();
  const int32_t playerId = in.Int();
  ZGLobbyChatRoom* room = lobby_->FindChatRoom(roomId);
  if (!room || !Bound(connection, room->ownerId, "chat room boot")) return;
  if (!RelayAllowed(connection)) return;
  ZGLobbyPlayer* p = lobby_->FindPlayer(playerId);
  if (!p || !room->HasMember(playerId)) {
    LogF("Chat Room Boot Player Not Found (ChatRoomID: %d, PlayerID: %d)", roomId, playerId);
    return;
  }
  LobbyMessage m(kChatRoomBoot, kShort);
  m.Int(roomId).Int(playerId);
  SendOrdered(p->connection, m);
  RemoveChatRoomMember(*room, playerId);
}

void ZGLobbyCallback::ClientChatRoomBoot(LobbyReader& in) {
  const int32_t roomId = in.Int();
  const int32_t playerId = in.Int();
  // A removal from a room other than the current one does not touch the player's state.
  if (!localPlayer_ || playerId != localPlayer_->id || chatState_.ints[1] != roomId) return;
  chatState_.Set(kNoChatRoom);
  localPlayer_->status &= static_cast<uint16_t>(~lobby::kStatusInChatRoom);
  ui_->ChatRoomLine(roomId, "You have been removed from the chat room.");
}

void ZGLobbyCallback::RequestChatRoomList() {
  LobbyMessage m(kChatRoomListRequest, kShort);
  SendToServer(m, ZGConnectionManager::kOrdered);
}

void ZGLobbyCallback::RequestChatRoomInfo(int32_t roomId) {
  LobbyMessage m(kChatRoomInfoRequest, kShort);
  m.Int(roomId);
  SendToServer(m, ZGConnectionManager::kOrdered);
}

// Sends one message for each room, each with the total count in front. With no rooms nothing is
// sent at all.
void ZGLobbyCallback::ServerChatRoomListRequest(int connection) {
  for (const auto& room : lobby_->chatRooms) {
    LobbyMessage m(kChatRoomList, kList);
    m.Id(static_cast<uint32_t>(lobby_->chatRooms.size())).Int(room->id).Text(room->name);
    m.Int(room->ownerId).Flag(room->secondFlag).Flag(room->persistent);
    SendOrdered(connection, m);
  }
}

void ZGLobbyCallback::ServerChatRoomInfoRequest(int connection, LobbyReader& in) {
  ZGLobbyChatRoom* room = lobby_->FindChatRoom(in.Int());
  if (!room) return;
  LobbyMessage m(kChatRoomInfo, kGroup);
  // The count travels in 8 bits, so a longer member list is cut to its first 255 ids.
  const size_t count = std::min<size_t>(room->members.size(), 255);
  m.Int(room->id).Text(room->name).Int(room->ownerId).Flag(room->secondFlag);
  m.Flag(room->persistent).Bits(static_cast<uint32_t>(count), 8);
  for (size_t i = 0; i < count; ++i) m.Int(room->members[i]);
  m.Bits(0, 8);
  SendOrdered(connection, m);
}

void ZGLobbyCallback::ClientChatRoomInfo(LobbyReader& in) {
  // The host already holds the real rooms, and the code below would overwrite them with the copy
  // from the message.
  if (mode_ == kServer) return;
  const int32_t id = in.Int();
  const std::string name = in.Text(lobby::kMaxFileText);
  const int32_t owner = in.Int();
  const bool second = in.Flag();
  const bool persistent = in.Flag();
  const uint32_t count = in.Bits(8);
  std::vector<int32_t> members;
  for (uint32_t i = 0; i < count; ++i) members.push_back(in.Int());
  // Nothing is changed until the whole message has been read, so a short one leaves the known room
  // as it was.
  if (!in.Complete()) return;
  ZGLobbyChatRoom* room = lobby_->FindChatRoom(id);
  // The server deletes a room that is empty and not persistent, so the client's copy goes too.
  if (members.empty() && !persistent) {
    if (room) lobby_->RemoveChatRoom(id);
    return;
  }
  if (!room) {
    auto fresh = std::make_unique<ZGLobbyChatRoom>();
    lobby_->chatRooms.push_back(std::move(fresh));
    room = lobby_->chatRooms.back().get();
    // The copy carries the server's id, since later messages refer to the room by it.
    room->id = id;
  }
  room->name = name;
  room->ownerId = owner;
  room->secondFlag = second;
  room->persistent = persistent;
  // The list is replaced and not merged, so members who left in the meantime disappear.
  room->members = members;
  ++lobby_->chatRoomChanges;
}
