// The room engine's common part: collaborators, sending, the frame step, opening and
// closing rooms.
#include "gameroom/ZGLobbyCallback.h"

#include <cstdarg>
#include <cstdio>
#include <random>

#include "gameroom/LobbyNames.h"
#include "net/ZGConnectionManager.h"
#include "os/Clock.h"

using namespace lobbymsg;

// Runs one open game room as either its server or a client copy, with mode_ choosing the path.
// Outgoing messages pass through Send, which checks size and queue before handing them to the
// connection manager; messages to the local side skip the network and go straight into the
// dispatchers. OpenRoom builds the lobby_ model, which owns the players and games that
// localPlayer_, currentGame_ and joiningGame_ merely point to, so those pointers are cleared
// whenever the model goes. Pulse drives the frame work, and expiries of connState_ retry
// connecting and logging in. Mode, ports and collaborators should be set before a room is opened.
ZGLobbyCallback::ZGLobbyCallback(ZGConnectionManager* connections)
    : ZGLobbyCallback([connections] {
        ZGLobbyEnvironment env;
        env.connections = connections;
        return env;
      }()) {}

// env_ is declared ahead of logins_ and the rate limiters, whose initialisers read it, so that
// member order must stay. A UI or master-server report the caller left null is replaced by an
// owned silent one, which lets the rest of the class use ui_ and master_ without null checks.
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

// Saves the room and makes the closing report, so the connection manager, UI and report objects,
// which are not owned, must still be alive here. Virtual calls made from a destructor do not reach
// overrides in a derived class.
ZGLobbyCallback::~ZGLobbyCallback() {
  CloseRoom();
}

// Null parks output in holding_ again. The new screen becomes ui_ before the held texts are
// replayed, so they appear on it.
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

// With a room open the line goes to the room's own log; the environment's sink is used directly
// only when there is no room.
void ZGLobbyCallback::Log(const std::string& line) {
  if (lobby_) {
    lobby_->LogLine(line);
  } else if (env_.logSink) {
    env_.logSink(line);
  }
}

void ZGLobbyCallback::LogF(const char* format, ...) {
  // Longer text is cut to 2047 characters plus the terminator.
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

// Guards against a message that claims another player's ID: the claim must match the player bound
// to the connection it came in on. A connection with no player fails too and is logged as bound to
// -1.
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
  // Local delivery is synchronous: the client handler has finished by the time Send returns, so
  // callers must expect room state to have changed.
  if (connection == lobby::kLocalConnection) {
    if (mode_ != kServer) return false;
    LobbyReader in(message.Data(), message.Length());
    DispatchClient(in);
    return true;
  }
  ZGConnectionManager* cm = env_.connections;
  if (!cm) return false;
  // Sends to each connected slot in turn, and a refusal by one does not stop the others. True
  // means at least one slot took the message, not that all did.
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
    // The drop is only noted in toDrop_, as callers may be in the middle of using this connection.
    // With the default cap of 262144 bytes, 262000 queued plus a 144-byte message still passes,
    // while 145 bytes is refused. The set also keeps the log to one line per connection.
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
  // The host's own player goes through the same server handlers as a remote one, under
  // kLocalConnection; the channel plays no part then.
  if (mode_ == kServer) {
    LobbyReader in(message.Data(), message.Length());
    DispatchServer(lobby::kLocalConnection, in);
    return true;
  }
  return Send(serverSlot_, channel, message);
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
  // Reopening the room already open only refreshes its address, port and name; players, connection
  // and login state stay. A port of 0 means the configured room port.
  if (lobby_ && lobby_->guid == room) {
    lobby_->serverAddress = serverAddress;
    lobby_->serverPort = port ? port : serverPort_;
    lobby_->name = name;
    return;
  }
  // Must precede the slot loop: closing uses the live server connection to send an explicit
  // disconnect reason.
  CloseRoom();
  if (env_.connections) {
    for (int slot = 0; slot < env_.connections->GetSlotCount(); ++slot) {
      if (env_.connections->GetState(slot) != 0) env_.connections->Disconnect(slot);
    }
    env_.connections->StopNetworking();
  }
  serverStarted_ = false;
  clientSocketTried_ = false;
  noAnswerTold_ = false;
  verdictHeardFor_ = -1;
  serverSlot_ = lobby::kNoConnection;
  connState_.Set(kConnecting, 100);
  activity_.Set(kInLobby);
  chatState_.Set(kNoChatRoom);

  lobby_ = CreateRoomModel(room, name);
  lobby_->serverAddress = serverAddress;
  lobby_->serverPort = port ? port : serverPort_;
  // Set before LoadRoomFile so that corruption found while loading reaches the user. It reads ui_
  // when called, so it follows later SetUi changes.
  lobby_->onCorruption = [this](const std::string& text) { ui_->MessageBox(text); };
  lobby_->LoadRoomFile();
  if (lobby_->name.empty()) lobby_->name = name;
  // Nobody is on a connection of a room that was just opened.
  lobby_->ClearSessions();
  if (mode_ == kClient) {
    ZGLobbyPlayer* last = lobby_->FindPlayer(lobby_->lastLoginId);
    // The last login is restored only if that player belongs to this installation and is not
    // deleted. Its password comes from the remembered logins, if one is kept for that ID.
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
  EndRoom(true);
}

void ZGLobbyCallback::DiscardRoom() {
  EndRoom(false);
}

// Order matters: the log line, the save and the report all read lobby_, so they come before the
// reset, and the raw pointers into the model are cleared just ahead of it.
void ZGLobbyCallback::EndRoom(bool save) {
  if (!lobby_) return;
  Log("*** Closing Lobby.");
  if (mode_ == kClient && IsConnected(serverSlot_)) {
    env_.connections->Disconnect(serverSlot_, ZGConnectionManager::kWireReasonExplicit);
  }
  serverSlot_ = lobby::kNoConnection;
  if (save) lobby_->SaveRoomFile();
  // The closing report goes out only for a room whose host key matches the one computed from its
  // present name and GUID.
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

// Unlike DiscardRoom, this logs nothing, disconnects nothing and sends no report.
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
  // The port really bound is reported when the socket is open, since it can differ from the
  // configured one. Of five players with one deleted, the local host and two others connected, the
  // report says 4 in total and 3 online.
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
  // Clears the engine's pointers before the game is destroyed. The callback captures this engine,
  // so the model must not outlive it.
  raw->onGameRemoved = [this](ZGLobbyGame* game) {
    if (currentGame_ == game) currentGame_ = nullptr;
    if (joiningGame_ == game) joiningGame_ = nullptr;
  };
  return model;
}

void ZGLobbyCallback::OnTimedStateExpired(ZGTimedState& state) {
  // Activity expiries belong to the game code; past the next line only the connection state is
  // handled.
  if (&state == &activity_) OnGameStateExpired(state);
  if (&state != &connState_) return;
  if (state.State() == kConnecting) {
    if (IsConnected(serverSlot_)) return;
    // The UI is told once per opened room, at the second expiry: after the first 100 ms and one
    // 7500 ms round, about 7.6 seconds in.
    if (state.Expiries() >= 2 && !noAnswerTold_ && lobby_) {
      noAnswerTold_ = true;
      ui_->RoomNotAnswering(lobby_->serverAddress, lobby_->serverPort);
    }
    // An attempt still in its handshake is left to finish (on a lossy link it can take longer
    // than one round); moving to another port now would strand it. A failed attempt frees
    // the slot and the next round moves on.
    if (env_.connections && serverSlot_ != lobby::kNoConnection &&
        env_.connections->GetState(serverSlot_) != ZGConnection::kFree) {
      state.Restart(7500);
      return;
    }
    // The first round keeps the current client port. Later ones step the offset through 0 to 20,
    // so 20 wraps back to 0, and reopen the socket before connecting.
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
    // The login is rebuilt from the values kept in the state's slots, with the password taken from
    // lastLoginPassword_. It is resent every 20 seconds while the expiry count is below 5; then
    // the user is told and the timer is not restarted. The room GUID is appended only for versions
    // above 10.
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
