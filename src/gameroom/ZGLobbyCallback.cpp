// The room engine's common part: collaborators, sending, dispatch, the frame step, opening
// and closing rooms, pings and the out-of-band exchanges.
#include "gameroom/ZGLobbyCallback.h"

#include <cstdarg>
#include <cstdio>
#include <random>

#include "gameroom/LobbyNames.h"
#include "net/ZGConnectionManager.h"
#include "os/Clock.h"

using namespace lobbymsg;

ZGLobbyCallback::ZGLobbyCallback(ZGConnectionManager* connections)
    : ZGLobbyCallback([connections] {
        ZGLobbyEnvironment env;
        env.connections = connections;
        return env;
      }()) {}

ZGLobbyCallback::ZGLobbyCallback(ZGLobbyEnvironment environment)
    : env_(std::move(environment)), logins_(env_.settings, env_.loginFile) {
  if (!env_.ui) {
    ownUi_ = std::make_unique<ZGSilentLobbyUi>();
    env_.ui = ownUi_.get();
  }
  if (!env_.master) {
    ownMaster_ = std::make_unique<ZGNoMasterServerReport>();
    env_.master = ownMaster_.get();
  }
  holding_.SetSink(env_.ui);
  ui_ = &holding_;
  master_ = env_.master;
  connState_.Set(kConnecting, 100);
  activity_.Set(kInLobby);
  chatState_.Set(kNoChatRoom);
}

ZGLobbyCallback::~ZGLobbyCallback() {
  CloseRoom();
}

void ZGLobbyCallback::SetUi(ZGLobbyUi* ui) {
  if (!ui) {
    ui_ = &holding_;
    return;
  }
  ui_ = ui;
  // What was said while no screen showed it is shown now.
  for (const std::string& text : holding_.TakeHeld()) ui_->MessageBox(text);
}

void ZGLobbyCallback::SetPorts(uint16_t clientPort, uint16_t lobbyPort) {
  clientPortBase_ = clientPort;
  serverPort_ = lobbyPort;
}

uint32_t ZGLobbyCallback::NowMs() const {
  return (env_.clock ? *env_.clock : CurrentClock()).NowMilliseconds();
}

void ZGLobbyCallback::Log(const std::string& line) {
  if (lobby_) {
    lobby_->LogLine(line);
  } else if (env_.logSink) {
    env_.logSink(line);
  }
}

void ZGLobbyCallback::LogF(const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Log(text);
}

bool ZGLobbyCallback::IsServing() const {
  return mode_ == kServer && serverStarted_;
}

bool ZGLobbyCallback::IsConnected(int connection) const {
  if (connection == lobby::kLocalConnection) return mode_ == kServer;
  return env_.connections && env_.connections->GetState(connection) == ZGConnection::kConnected;
}

ZGLobbyPlayer* ZGLobbyCallback::PlayerOn(int connection) const {
  if (!lobby_) return nullptr;
  if (connection == lobby::kLocalConnection) {
    return localPlayer_ && localPlayer_->connection == lobby::kLocalConnection ? localPlayer_
                                                                               : nullptr;
  }
  return lobby_->FindPlayerOnConnection(connection);
}

bool ZGLobbyCallback::Bound(int connection, int32_t claimedId, const char* what) {
  ZGLobbyPlayer* sender = PlayerOn(connection);
  if (sender && sender->id == claimedId) return true;
  LogF("*** Refused %s naming another player. (Claimed: %d, Bound: %d, ClientID: %d)", what,
       claimedId, sender ? sender->id : -1, connection);
  return false;
}

// ---- sending --------------------------------------------------------------------------

bool ZGLobbyCallback::Send(int connection, int channel, const LobbyMessage& message) {
  if (!message.Ok()) {
    LogF("*** Message 0x%08X longer than its buffer was not sent.", message.Type());
    return false;
  }
  if (connection == lobby::kLocalConnection) {
    if (mode_ != kServer) return false;
    LobbyReader in(message.Data(), message.Length());
    DispatchClient(in);
    return true;
  }
  ZGConnectionManager* cm = env_.connections;
  if (!cm) return false;
  if (connection == ZGConnectionManager::kAllSlots) {
    bool any = false;
    for (int slot = 0; slot < cm->GetSlotCount(); ++slot) {
      if (IsConnected(slot)) any |= Send(slot, channel, message);
    }
    return any;
  }
  if (!IsConnected(connection)) return false;
  if (!RelayFits(connection, message.Length())) return false;
  // A peer that stops reading cannot make the room hold an ever-growing queue for it.
  if (cm->GetOutgoingBytes(connection) + message.Length() > env_.queueCapBytes) {
    if (!toDrop_.count(connection)) {
      LogF("*** Queue limit reached, dropping client. (ClientID: %d, Bytes: %d)", connection,
           cm->GetOutgoingBytes(connection));
    }
    toDrop_.insert(connection);
    return false;
  }
  if (message.Length() > ZGConnectionManager::MaxPayload(channel)) {
    LogF("*** Message 0x%08X longer than one connection message was not sent.", message.Type());
    return false;
  }
  return cm->QueueMessage(connection, channel, message.Data(), message.Length());
}

bool ZGLobbyCallback::SendOrdered(int connection, const LobbyMessage& message) {
  return Send(connection, ZGConnectionManager::kOrdered, message);
}
bool ZGLobbyCallback::SendReliable(int connection, const LobbyMessage& message) {
  return Send(connection, ZGConnectionManager::kReliable, message);
}
bool ZGLobbyCallback::SendUnreliable(int connection, const LobbyMessage& message) {
  return Send(connection, ZGConnectionManager::kUnreliable, message);
}

bool ZGLobbyCallback::SendOutOfBand(const ZGNetAddress& to, const LobbyMessage& message) {
  if (!message.Ok() || !env_.connections) return false;
  return env_.connections->SendOutOfBand(to, message.Data(), message.Length());
}

bool ZGLobbyCallback::SendToServer(const LobbyMessage& message, int channel) {
  if (!message.Ok()) return false;
  if (mode_ == kServer) {
    LobbyReader in(message.Data(), message.Length());
    DispatchServer(lobby::kLocalConnection, in);
    return true;
  }
  return Send(serverSlot_, channel, message);
}

// ---- dispatch --------------------------------------------------------------------------

void ZGLobbyCallback::ProcessPacket(int slot, const uint8_t* bytes, int length) {
  LobbyReader in(bytes, length);
  if (!in.Complete()) return;
  if (lobbymsg::IsInGame(in.Type())) {
    ProcessInGame(slot, bytes, length);
    return;
  }
  if (mode_ == kServer) {
    DispatchServer(slot, in);
  } else if (slot == serverSlot_) {
    DispatchClient(in);
  }
}

void ZGLobbyCallback::DispatchServer(int connection, LobbyReader& in) {
  if (!lobby_) return;
  switch (in.Type()) {
    case kPing:
      HandlePing(connection, nullptr, in);
      break;
    case kPong:
      HandlePong(connection, nullptr, in);
      break;
    case kRoomDetailsRequest:
      SendRoomDetails(connection);
      break;
    case kLogin: {
      in.Id();
      const std::string name = in.Text(lobby::kMaxFileText);
      const std::string code = in.Text(lobby::kMaxFileText);
      const uint32_t version = in.Id();
      const std::string password = in.Text(lobby::kMaxFileText);
      const bool isNew = in.Flag();
      ZGGuid room;
      if (version > 10) room = in.Guid();
      HandleLogin(connection, room, version, name, password, code, isNew);
      break;
    }
    case kPlayerDetails:
      ServerPlayerDetails(connection, in);
      break;
    case kPlayerDetailsRequest:
      SendPlayerDetails(connection, in.Int());
      break;
    case kFullUpdateRequest:
      LogF("<<< Received full update request. (Source: %d)", connection);
      SendPlayerUpdates(connection, true);
      break;
    case kPlayerUpdateRequest:
      ServerPlayerUpdateRequest(connection, in);
      break;
    case kLogout: {
      const int32_t id = in.Int();
      const std::string name = in.Text(lobby::kMaxFileText);
      HandleLogout(connection, id, name, in.Flag());
      break;
    }
    case kPlayerEdit:
      ServerPlayerEdit(connection, in);
      break;
    case kPlayerDelete:
      ServerPlayerDelete(connection, in);
      break;
    case kBanRequest:
    case kPermitRequest:
    case kKickRequest:
      ServerAdministrator(connection, in);
      break;
    case kFindPlayer:
      ServerFindPlayer(connection, in);
      break;
    case kChatMessage:
      ServerChatMessage(connection, in);
      break;
    case kOpenChatRoom:
      ServerOpenChatRoom(connection, in);
      break;
    case kChatRoomInvite:
      ServerChatRoomInvite(connection, in);
      break;
    case kChatRoomInviteAnswer:
      ServerChatRoomAnswer(connection, in, false);
      break;
    case kChatRoomJoinAnswer:
      ServerChatRoomAnswer(connection, in, true);
      break;
    case kLeaveChatRoom:
      ServerLeaveChatRoom(connection, in);
      break;
    case kChatRoomMessage:
      ServerChatRoomMessage(connection, in);
      break;
    case kChatRoomJoinRequest:
      ServerChatRoomJoinRequest(connection, in);
      break;
    case kChatRoomBoot:
      ServerChatRoomBoot(connection, in);
      break;
    case kChatRoomInfoRequest:
      ServerChatRoomInfoRequest(connection, in);
      break;
    case kChatRoomListRequest:
      ServerChatRoomListRequest(connection);
      break;
    case kNewsRequest:
      ServerNewsRequest(connection, in);
      break;
    case kPostNews:
      ServerPostNews(connection, in);
      break;
    default:
      DispatchGameServer(connection, in);
      break;
  }
}

void ZGLobbyCallback::DispatchClient(LobbyReader& in) {
  if (!lobby_) return;
  switch (in.Type()) {
    case kPing:
      HandlePing(serverSlot_, nullptr, in);
      break;
    case kPong:
      HandlePong(serverSlot_, nullptr, in);
      break;
    case kRoomUpdateNumber:
      ClientRoomUpdateNumber(in);
      break;
    case kRoomDetails:
      ClientRoomDetails(in);
      break;
    case kLoginAnswer: {
      const uint32_t code = in.Id();
      int32_t id = 0;
      std::string text;
      if (code == kLoginExisting || code == kLoginNew) {
        id = in.Int();
        text = in.Text(lobby::kMaxFileText);
      } else if (code == kLoginNameTaken) {
        in.Id();
        text = in.Text(lobby::kMaxFileText);
      } else if (code == kLoginWrongPassword || code == kLoginWrongVersion) {
        id = in.Int();
      } else if (code == kLoginWrongRoom || code == kLoginError) {
        text = in.Text(lobby::kMaxFileText);
      }
      HandleLoginAnswer(code, id, text);
      break;
    }
    case kPlayerDetails:
      ClientPlayerDetails(in);
      break;
    case kPlayerUpdates:
      ClientPlayerUpdates(in);
      break;
    case kBanResult:
    case kPermitResult:
    case kKickResult:
      ClientAdminResult(in.Type(), in);
      break;
    case kFindPlayerResult: {
      const int32_t id = in.Int();
      const uint16_t status = static_cast<uint16_t>(in.Bits(16));
      HandleFindPlayerResult(id, status, in.Int());
      break;
    }
    case kChatMessage:
      ClientChatMessage(in);
      break;
    case kChatRoomInvite:
      ClientChatRoomInvite(in);
      break;
    case kChatRoomInviteAnswer:
      ClientChatRoomInviteAnswer(in);
      break;
    case kChatRoomJoinAnswer:
      ClientChatRoomJoinAnswer(in);
      break;
    case kChatRoomMember:
      ClientChatRoomMember(in);
      break;
    case kChatRoomMessage:
      ClientChatRoomMessage(in);
      break;
    case kChatRoomJoinRequest:
      ClientChatRoomJoinRequest(in);
      break;
    case kChatRoomBoot:
      ClientChatRoomBoot(in);
      break;
    case kChatRoomInfo:
      ClientChatRoomInfo(in);
      break;
    case kNews:
      ClientNews(in);
      break;
    case kNewsResult:
      ClientNewsResult(in);
      break;
    default:
      DispatchGameClient(in);
      break;
  }
}

// ---- out of band -----------------------------------------------------------------------

void ZGLobbyCallback::ProcessOutOfBand(const ZGNetAddress& from, const uint8_t* bytes, int length) {
  LobbyReader in(bytes, length);
  if (!in.Complete()) return;
  const uint32_t type = in.Type();
  // Answers are rationed per address so the room cannot be used to multiply traffic.
  const bool answers =
      type == kPing || type == kRoomQuery || type == kPortProbe || type == kFindLocalPlayer;
  if (answers && !outOfBand_.Take(from.ip, NowMs())) return;
  switch (type) {
    case kPing:
      HandlePing(-1, &from, in);
      break;
    case kPong:
      HandlePong(-1, &from, in);
      break;
    case kRoomQuery: {
      if (mode_ != kServer || !lobby_ || in.Id() != env_.roomKey) return;
      uint32_t total = 0, online = 0;
      for (const auto& p : lobby_->players) {
        if (!p->IsDeleted()) ++total;
        if (p->connection == lobby::kLocalConnection || IsConnected(p->connection)) ++online;
      }
      LobbyMessage answer(kRoomAnswer, kList);
      answer.Guid(lobby_->guid).Text(lobby_->name).Text(lobby_->location).Text(lobby_->notes);
      answer.Id(total).Id(online).Id(env_.roomKey);
      SendOutOfBand(from, answer);
      break;
    }
    case kRoomAnswer: {
      if (mode_ != kClient) return;
      ZGLobbyRoomEntry entry;
      entry.guid = in.Guid();
      entry.name = in.Text(lobby::kMaxFileText);
      entry.location = in.Text(lobby::kMaxFileText);
      entry.notes = in.Text(lobby::kMaxFileText);
      entry.totalPlayers = in.Id();
      entry.onlinePlayers = in.Id();
      if (in.Id() != env_.roomKey) return;
      entry.ip = from.ip;
      entry.port = from.port;
      ui_->RoomFound(entry);
      if (roomSearchListener_) roomSearchListener_(entry);
      break;
    }
    case kPortProbe: {
      const ZGGuid guid = in.Guid();
      const uint16_t port = static_cast<uint16_t>(in.Bits(16));
      if (!in.Complete() || guid == instance_) return;
      LogF("Received Safe Port Check (%d)", port);
      LobbyMessage taken(kPortTaken, kShort);
      taken.Guid(instance_).Bits(port, 16);
      SendOutOfBand(from, taken);
      break;
    }
    case kPortTaken: {
      const ZGGuid guid = in.Guid();
      const uint16_t port = static_cast<uint16_t>(in.Bits(16));
      if (!in.Complete() || guid == instance_ || safePortState_ != 1) return;
      const int offset = port - clientPortBase_;
      if (offset < 0 || offset >= 100) return;
      portAvailable_[offset] = false;
      LogF("Received Safe Port Response (%d, %d)", port, offset);
      break;
    }
    case kFindLocalPlayer: {
      const ZGGuid guid = in.Guid();
      const int32_t id = in.Int();
      if (!lobby_ || guid != lobby_->guid || !localPlayer_ || localPlayer_->id != id) return;
      LobbyMessage here(kLocalPlayerHere, kShort);
      here.Guid(guid).Int(id);
      SendOutOfBand(from, here);
      break;
    }
    case kLocalPlayerHere: {
      const ZGGuid guid = in.Guid();
      const int32_t id = in.Int();
      if (!lobby_ || guid != lobby_->guid) return;
      ZGLobbyPlayer* p = lobby_->FindPlayer(id);
      if (!p) return;
      p->localIp = from.ip;
      p->localPort = from.port;
      LogF("Found Local Player (Name: %s, IP: %s, Port: %d)", p->name.c_str(),
           FormatIp(from.ip).c_str(), from.port);
      break;
    }
    default:
      break;
  }
}

void ZGLobbyCallback::SearchLocalNetwork(uint16_t port) {
  LobbyMessage query(kRoomQuery, kShort);
  query.Id(env_.roomKey);
  SendOutOfBand({env_.broadcastIp, port}, query);
}

bool ZGLobbyCallback::SendRoomQuery(const ZGNetAddress& to) {
  ZGConnectionManager* cm = env_.connections;
  if (!cm) return false;
  // A search needs a socket for the answers; a copy with no room open has none yet.
  if (!cm->IsOpen() && mode_ == kClient) OpenClientSocket();
  LobbyMessage query(kRoomQuery, kShort);
  query.Id(env_.roomKey);
  return SendOutOfBand(to, query);
}

void ZGLobbyCallback::FindLocalPlayer(int32_t playerId, uint16_t port) {
  if (!lobby_) return;
  LobbyMessage find(kFindLocalPlayer, kShort);
  find.Guid(lobby_->guid).Int(playerId);
  SendOutOfBand({env_.broadcastIp, port}, find);
}

// ---- pings -----------------------------------------------------------------------------

void ZGLobbyCallback::PingPlayer(ZGLobbyPlayer& player, bool preferLocalNetwork) {
  if (player.connection == lobby::kLocalConnection) {
    player.ping = 0;
    return;
  }
  player.pingNumber = (player.pingNumber + 1) & 0xFF;
  player.pingSentMs = NowMs();
  LobbyMessage ping(kPing, kShort);
  ping.Int(player.id).Bits(static_cast<uint32_t>(player.pingNumber), 8);
  if (preferLocalNetwork && player.localIp) {
    SendOutOfBand({player.localIp, player.localPort}, ping);
    LogF("Out of Band Ping Sent (Player: %d, ID: %d IP: %s, Port: %d)", player.id,
         player.pingNumber, FormatIp(player.localIp).c_str(), player.localPort);
  } else if (IsConnected(player.connection)) {
    SendUnreliable(player.connection, ping);
    LogF("Ping Sent (Client: %d, Player: %d, ID: %d, IP: %s, Port: %d)", player.connection,
         player.id, player.pingNumber, FormatIp(player.ip).c_str(), player.port);
  } else {
    player.ping = -1;
  }
}

void ZGLobbyCallback::IcmpPingPlayer(int32_t playerId) {
  if (!lobby_ || icmpPings_.count(playerId)) return;
  ZGLobbyPlayer* p = lobby_->FindPlayer(playerId);
  if (!p) return;
  if (p->connection == lobby::kLocalConnection) {
    p->ping = 0;
    return;
  }
  const uint32_t ip = p->ip;
  if (!ip) {
    PingPlayer(*p, false);
    return;
  }
  std::shared_ptr<ZGPingCell> cell;
  if (env_.startIcmpPing) {
    cell = env_.startIcmpPing(ip);
  } else {
    // The worker logs through a sink of its own: the engine's sink is not thread-safe.
    cell = StartIcmpPing(ip, ZGNetLogSink{});
  }
  if (!cell) {
    PingPlayer(*p, false);
    return;
  }
  icmpPings_[playerId] = std::move(cell);
  LogF("ICMP Ping Started (Player: %d, IP: %s)", playerId, FormatIp(ip).c_str());
}

void ZGLobbyCallback::CollectIcmpPings() {
  for (auto it = icmpPings_.begin(); it != icmpPings_.end();) {
    if (!it->second->Done()) {
      ++it;
      continue;
    }
    const int32_t id = it->first;
    const int result = it->second->Result();
    it = icmpPings_.erase(it);
    ZGLobbyPlayer* p = lobby_ ? lobby_->FindPlayer(id) : nullptr;
    if (!p) continue;  // the player left while the echo ran
    if (result >= 0) {
      if (p->ping != result) ++lobby_->playerChanges;
      p->ping = result;
      LogF("ICMP Ping Received (Player: %d, Ping: %d)", id, result);
    } else {
      LogF(
          "*** ICMP ping of player %d got no answer (the system may refuse unprivileged ICMP); "
          "using the room's ping",
          id);
      PingPlayer(*p, false);
    }
  }
}

void ZGLobbyCallback::ChatRoomAnswerTimeouts(float elapsedMs) {
  const float limit = env_.chatRoomAnswerTimeoutMs;
  if (chatState_.State() == kInvitePending && chatState_.ints.count(3) &&
      chatState_.ints[3] != -1) {
    inviteWait_ += elapsedMs;
    if (inviteWait_ >= limit) {
      LogF("*** Chat room invitation timed out. (ChatRoomID: %d, InviterID: %d)",
           chatState_.ints[1], chatState_.ints[3]);
      AnswerChatRoomInvite(chatState_.ints[3], chatState_.ints[1], 3);
    }
  } else {
    inviteWait_ = 0;
  }
  if (chatState_.State() == kInChatRoom && chatState_.ints.count(4) && chatState_.ints[4] != -1) {
    joinRequestWait_ += elapsedMs;
    if (joinRequestWait_ >= limit) {
      LogF("*** Chat room join request timed out. (ChatRoomID: %d, PlayerID: %d)",
           chatState_.ints[1], chatState_.ints[4]);
      AnswerChatRoomJoinRequest(chatState_.ints[4], chatState_.ints[1], 3);
    }
  } else {
    joinRequestWait_ = 0;
  }
}

void ZGLobbyCallback::HandlePing(int connection, const ZGNetAddress* from, LobbyReader& in) {
  const int32_t id = in.Int();
  const uint32_t number = in.Bits(8);
  LobbyMessage pong(kPong, kShort);
  pong.Int(id).Bits(number, 8);
  if (from) {
    SendOutOfBand(*from, pong);
  } else {
    SendUnreliable(connection, pong);
  }
  LogF("Ping Received, Pong Sent (Client: %d, Player: %d, ID: %d IP: %s, Port: %d)", connection, id,
       static_cast<int>(number), from ? FormatIp(from->ip).c_str() : "", from ? from->port : 0);
}

void ZGLobbyCallback::HandlePong(int connection, const ZGNetAddress* from, LobbyReader& in) {
  const int32_t id = in.Int();
  const int32_t number = static_cast<int32_t>(in.Bits(8));
  if (!lobby_) return;
  ZGLobbyPlayer* p = lobby_->FindPlayer(id);
  if (!p) {
    if (from) {
      LogF("Out of Band Unknown Pong Received (Player: %d, ID: %d)", id, number);
    } else {
      LogF("Unknown Pong Received (Client: %d, Player: %d, ID: %d, IP: %s, Port: %d)", connection,
           id, number, "", 0);
    }
    return;
  }
  // On a server only the player's own connection answers for it.
  if (!from && mode_ == kServer && p->connection != connection) {
    Log("Ping Response. Client ID doesn't match source");
    return;
  }
  if (number != p->pingNumber) {
    if (from) {
      LogF("Out of Band Outdated Pong Received (Player: %d, ID: %d)", id, number);
    } else {
      LogF("Outdated Pong Received (Client: %d, Player: %d, ID: %d)", connection, id, number);
    }
    return;
  }
  const int32_t ping = static_cast<int32_t>((NowMs() - p->pingSentMs) / 2);
  if (!from || ping != p->ping) ++lobby_->playerChanges;
  p->ping = ping;
  LogF("Pong Received (Client: %d, Player: %d, ID: %d, Ping: %d, IP: %s, Port: %d)", connection, id,
       number, ping, FormatIp(p->ip).c_str(), p->port);
}

void ZGLobbyCallback::ConnectionTimeoutWarning(int slot) {
  if (!IsConnected(slot)) return;
  ZGConnectionManager* cm = env_.connections;
  LogF("ConnectionTimeoutWarning. Pinging Client: %d, IP: %s, Port: %d", slot,
       cm->GetPeerAddressText(slot).c_str(), cm->GetPeerPort(slot));
  ZGLobbyPlayer* p = mode_ == kServer ? PlayerOn(slot) : nullptr;
  if (p) {
    PingPlayer(*p, false);
  } else {
    LobbyMessage ping(kPing, kShort);
    ping.Int(0).Bits(0, 8);
    SendReliable(slot, ping);
  }
}

// ---- safe port search ------------------------------------------------------------------

void ZGLobbyCallback::SendProbes(int offset) {
  const uint16_t port = static_cast<uint16_t>(clientPortBase_ + offset);
  LobbyMessage probe(kPortProbe, kShort);
  probe.Guid(instance_).Bits(port, 16);
  for (int i = 0; i < 4; ++i) SendOutOfBand({env_.broadcastIp, port}, probe);
}

void ZGLobbyCallback::ProbeForSafePort() {
  for (bool& available : portAvailable_) available = true;
  instance_ = CreateGuid();
  safePortState_ = 1;
  probeWait_ = 5000;
  for (int i = 0; i < 100; ++i) SendProbes((clientPortOffset_ + i) % 100);
}

void ZGLobbyCallback::SafePortStep(float elapsedMs) {
  if (safePortState_ != 1) return;
  probeWait_ -= elapsedMs;
  if (probeWait_ > 0) return;
  const int current = ((clientPortOffset_ % 100) + 100) % 100;
  if (portAvailable_[current]) {
    LogF("Found safe port (%d)", clientPortBase_ + current);
    safePortState_ = 2;
    return;
  }
  std::mt19937 draw(NowMs());
  for (int i = 0; i < 400; ++i) {
    const int offset = static_cast<int>(draw() % 100);
    if (!portAvailable_[offset]) continue;
    clientPortOffset_ = offset;
    if (env_.connections) env_.connections->Open(clientPortBase_ + offset, 10, 0);
    LogF("Attempting new port (%d)", clientPortBase_ + offset);
    SendProbes(offset);
    probeWait_ = 2500;
    return;
  }
  Log("Unable to find safe port ");
  safePortState_ = 3;
}

// ---- frame step, rooms -----------------------------------------------------------------

void ZGLobbyCallback::Pulse(float elapsedMs) {
  CollectIcmpPings();
  ChatRoomAnswerTimeouts(elapsedMs);
  if (mode_ == kServer) {
    ServerPulse(elapsedMs);
  } else {
    ClientPulse(elapsedMs);
  }
}

void ZGLobbyCallback::OpenRoom(const ZGGuid& room, const std::string& name,
                               const std::string& serverAddress, uint16_t port) {
  if (lobby_ && lobby_->guid == room) {
    lobby_->serverAddress = serverAddress;
    lobby_->serverPort = port ? port : serverPort_;
    lobby_->name = name;
    return;
  }
  CloseRoom();
  if (env_.connections) {
    for (int slot = 0; slot < env_.connections->GetSlotCount(); ++slot) {
      if (env_.connections->GetState(slot) != 0) env_.connections->Disconnect(slot);
    }
    env_.connections->StopNetworking();
  }
  serverStarted_ = false;
  clientSocketTried_ = false;
  serverSlot_ = lobby::kNoConnection;
  connState_.Set(kConnecting, 100);
  activity_.Set(kInLobby);
  chatState_.Set(kNoChatRoom);

  lobby_ = CreateRoomModel(room, name);
  lobby_->serverAddress = serverAddress;
  lobby_->serverPort = port ? port : serverPort_;
  lobby_->onCorruption = [this](const std::string& text) { ui_->MessageBox(text); };
  lobby_->LoadRoomFile();
  if (lobby_->name.empty()) lobby_->name = name;
  // Nobody is on a connection of a room that was just opened.
  lobby_->ClearSessions();
  if (mode_ == kClient) {
    ZGLobbyPlayer* last = lobby_->FindPlayer(lobby_->lastLoginId);
    if (last && last->installationCode == env_.installationCode && !last->IsDeleted()) {
      last->RefreshLocalExtras();
      for (const auto& login : ListLocalLogins(room)) {
        if (login.playerId == last->id) last->password = login.password;
      }
      SetLocalPlayer(last);
    }
  }
  autoLogin_ = true;
  Log("*** Opening lobby.");
  masterCountdown_ = 30000;
  masterPending_ = true;
}

void ZGLobbyCallback::CloseRoom() {
  if (!lobby_) return;
  Log("*** Closing Lobby.");
  if (mode_ == kClient && IsConnected(serverSlot_)) {
    env_.connections->Disconnect(serverSlot_, ZGConnectionManager::kWireReasonExplicit);
  }
  serverSlot_ = lobby::kNoConnection;
  lobby_->SaveRoomFile();
  if (mode_ == kServer &&
      lobby_->hostKey == lobbynames::ComputeHostKey(lobby_->name, lobby_->guid)) {
    UpdateMasterServer(false);
  }
  holding_.Forget();
  localPlayer_ = nullptr;
  currentGame_ = nullptr;
  joiningGame_ = nullptr;
  lobby_.reset();
  serverStarted_ = false;
}

void ZGLobbyCallback::AbandonRoom() {
  holding_.Forget();
  localPlayer_ = nullptr;
  currentGame_ = nullptr;
  joiningGame_ = nullptr;
  lobby_.reset();
  serverStarted_ = false;
}

void ZGLobbyCallback::SetLocalPlayer(ZGLobbyPlayer* player) {
  localPlayer_ = player;
  if (player) player->rights |= lobby::kRightLocalPlayer;
}

void ZGLobbyCallback::UpdateMasterServer(bool active) {
  if (!lobby_ || !lobby_->isPublic) return;
  ZGMasterRoomReport report;
  report.guid = lobby_->guid;
  report.name = lobby_->name;
  report.location = lobby_->location;
  report.notes = lobby_->notes;
  report.port = env_.connections && env_.connections->IsOpen() ? env_.connections->GetBoundPort()
                                                               : serverPort_;
  for (const auto& p : lobby_->players) {
    if (p->status & lobby::kStatusDeleted) continue;
    ++report.totalPlayers;
    if (p->connection == lobby::kLocalConnection || IsConnected(p->connection)) {
      ++report.onlinePlayers;
    }
  }
  report.active = active;
  master_->Report(report);
}

bool ZGLobbyCallback::ValidatePlayerName(const std::string& name, std::string& message) {
  return lobbynames::ValidatePlayerName(name, message);
}

std::unique_ptr<ZGLobbyPlayer> ZGLobbyCallback::CreatePlayerRecord() {
  return std::make_unique<CVLobbyPlayer>();
}

std::unique_ptr<ZGLobbyGame> ZGLobbyCallback::CreateGameRecord() {
  return std::make_unique<CVLobbyGame>();
}

std::unique_ptr<ZGLobby> ZGLobbyCallback::CreateRoomModel(const ZGGuid& room,
                                                          const std::string& name) {
  ZGLobby::Options options;
  options.folder = env_.roomFolder;
  options.server = mode_ == kServer;
  options.passwordCost = env_.passwordCost;
  options.playerPrototype = CreatePlayerRecord();
  options.logSink = env_.logSink;
  auto model = std::make_unique<CVLobby>(room, name, std::move(options));
  CVLobby* raw = model.get();
  raw->onGameRemoved = [this](ZGLobbyGame* game) {
    if (currentGame_ == game) currentGame_ = nullptr;
    if (joiningGame_ == game) joiningGame_ = nullptr;
  };
  return model;
}

void ZGLobbyCallback::OnTimedStateExpired(ZGTimedState& state) {
  if (&state == &activity_) OnGameStateExpired(state);
  if (&state != &connState_) return;
  if (state.State() == kConnecting) {
    if (IsConnected(serverSlot_)) return;
    // An attempt still in its handshake is left to finish (on a lossy link it can take longer
    // than one round); moving to another port now would strand it. A failed attempt frees
    // the slot and the next round moves on.
    if (env_.connections && serverSlot_ != lobby::kNoConnection &&
        env_.connections->GetState(serverSlot_) != ZGConnection::kFree) {
      state.Restart(7500);
      return;
    }
    if (state.Expiries() == 1) {
      Status("Connecting to game room ...");
    } else {
      clientPortOffset_ = (clientPortOffset_ + 1) % 21;
      OpenClientSocket();
      Status("Trying new port. Connecting to game room ...");
    }
    if (lobby_ && env_.connections) {
      serverSlot_ = env_.connections->Connect(lobby_->serverAddress, lobby_->serverPort);
    }
    state.Restart(7500);
  } else if (state.State() == kAwaitingLogin) {
    Status("Timed out waiting for login response. Trying again.");
    if (!IsConnected(serverSlot_)) autoLogin_ = true;
    if (state.Expiries() < 5) {
      LobbyMessage login(kLogin, kAnswer);
      const uint32_t version = static_cast<uint32_t>(state.ints[4]);
      login.Id(0).Text(state.texts[2]).Text(state.texts[3]).Id(version);
      login.Text(lastLoginPassword_).Flag(state.ints[10] != 0);
      if (version > 10 && lobby_) login.Guid(lobby_->guid);
      SendToServer(login, ZGConnectionManager::kOrdered);
      state.Restart(20000);
    } else {
      ui_->MessageBox("The game room is not responding. Please try again later.");
    }
  }
}

void ZGLobbyCallback::SetMasterServerReport(ZGMasterServerReport* master) {
  if (!master) {
    if (!ownMaster_) ownMaster_ = std::make_unique<ZGNoMasterServerReport>();
    master = ownMaster_.get();
  }
  env_.master = master;
  master_ = master;
}
