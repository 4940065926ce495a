// The room engine in server mode: hosting, the login ladder, player updates and details,
// account maintenance, administrator requests, disconnections and statistics.
#include <algorithm>
#include <cstdio>

#include "gameroom/LobbyNames.h"
#include "gameroom/ZGLobbyCallback.h"
#include "net/ZGConnectionManager.h"
#include "os/RegularFile.h"

using namespace lobbymsg;

namespace {
// An entry takes 32 + 32 + 16 bits, or 10 bytes. Fifty of them with the type and the count make
// 500 + 4 + 4 = 508 bytes, which just fits the 512 of kList; 51 would overflow and the list would
// not be sent.
constexpr int kUpdatesPerMessage = 50;
}

// Opens the room to the network, once. The callback is set before the port opens, and requests are
// accepted only after it has opened, so a room that failed to open is not marked as serving.
void ZGLobbyCallback::StartServing() {
  ZGConnectionManager* cm = env_.connections;
  if (!cm || !lobby_ || serverStarted_) return;
  cm->StartNetworking();
  cm->SetTimeouts(30000, 2000, 15000, 20000);
  cm->SetHandshakeMask(env_.roomKey);
  cm->SetCallback(this);
  serverStarted_ = true;  // one attempt: a bind failure leaves the room without a socket
  if (!cm->Open(serverPort_, lobby::kMaxConnections, env_.serverBindRetries)) {
    LogF("*** Unable to open the room port %d or the 20 above it.", serverPort_);
    Status("Unable to open the game room port.");
    return;
  }
  cm->SetAcceptRequests(true);
  lobby_->serving = true;
  Status("Waiting for clients ...");
}

// One step of the server: the periodic work first, then the login deadlines and finished password
// checks, and the network last. Each countdown starts over with its full period when it runs out,
// so one long pulse causes one run and not several to catch up.
void ZGLobbyCallback::ServerPulse(float elapsedMs) {
  if (!lobby_) return;
  if (!serverStarted_) StartServing();
  updateCountdown_ -= elapsedMs;
  if (updateCountdown_ <= 0) {
    updateCountdown_ = 15000;
    // Every 15 seconds the connected clients get the entries that changed since the last
    // broadcast.
    SendPlayerUpdates(ZGConnectionManager::kAllSlots, false);
  }
  if (statisticsOn_) {
    statsCountdown_ -= elapsedMs;
    if (statsCountdown_ <= 0) {
      statsCountdown_ = 10000;
      WriteStatistics();
    }
  }
  masterCountdown_ -= elapsedMs;
  // A pending update does not wait for the minute to pass; it goes out once no earlier request is
  // in flight. Either way the minute then starts again.
  if (masterCountdown_ <= 0 || (masterPending_ && !master_->InFlight())) {
    UpdateMasterServer(true);
    masterPending_ = false;
    masterCountdown_ = 60000;
  }
  SafePortStep(elapsedMs);
  if (activity_.Advance(elapsedMs)) OnTimedStateExpired(activity_);
  GamePulse(elapsedMs);

  // Connections that never log in do not hold a slot for long.
  const uint32_t now = NowMs();
  for (auto it = awaitingLogin_.begin(); it != awaitingLogin_.end();) {
    // A connection that has closed or logged in no longer needs a deadline. The iterator is taken
    // from erase, since the erased one is no longer valid.
    if (!IsConnected(it->first) || PlayerOn(it->first)) {
      it = awaitingLogin_.erase(it);
    } else if (now - it->second > env_.loginDeadlineMs) {
      LogF("*** No login in time, dropping client. (ClientID: %d)", it->first);
      toDrop_.insert(it->first);
      it = awaitingLogin_.erase(it);
    } else {
      ++it;
    }
  }
  CollectPasswordWork();
  loginFailuresByAddress_.Prune(now);
  loginFailuresByName_.Prune(now);
  // Closes what the work above has queued, before the network is served. The second call, after
  // Pump, closes what the message handlers queued meanwhile, so those connections do not stay open
  // until the next pulse.
  DropQueuedConnections();
  if (env_.connections && env_.connections->IsOpen()) env_.connections->Pump(this);
  DropQueuedConnections();
}

// Handlers queue a slot in toDrop_ instead of closing it themselves, so a connection does not
// disappear while its message is still being handled. The entry is removed before Disconnect and
// the set is looked at afresh each time, so slots queued during the loop are handled too.
void ZGLobbyCallback::DropQueuedConnections() {
  while (!toDrop_.empty()) {
    const int slot = *toDrop_.begin();
    toDrop_.erase(toDrop_.begin());
    // A slot that has already become free is skipped.
    if (env_.connections && env_.connections->GetState(slot) != 0) {
      env_.connections->Disconnect(slot, ZGConnectionManager::kWireReasonExplicit);
    }
  }
}

// On the server this sets up a new slot: login deadline, epoch, login allowance and the first
// message. A client reacts just to the slot of its server.
void ZGLobbyCallback::OnConnected(int slot) {
  if (mode_ != kServer) {
    if (slot == serverSlot_) ClientConnected();
    return;
  }
  awaitingLogin_[slot] = NowMs();
  // Slots are reused, so the epoch tells their successive users apart. If password work starts on
  // a slot at epoch 5 and its client leaves, the epoch becomes 6, and 7 when the next client
  // arrives; CollectPasswordWork then sees that the result for 5 no longer matches and discards
  // it.
  ++connectionEpoch_[slot];
  // The login attempts of the slot's previous user must not count against the new one.
  loginsByConnection_.Forget(static_cast<uint32_t>(slot));
  SendRoomUpdateNumber(slot);
  Status("Client connected ...");
}

void ZGLobbyCallback::OnDisconnected(int slot, int reason) {
  if (mode_ == kServer) {
    ServerDisconnected(slot, reason);
  } else if (slot == serverSlot_ || slot == lobby::kNoConnection) {
    ClientDisconnected(reason);
  }
}

void ZGLobbyCallback::SendRoomUpdateNumber(int connection) {
  if (!lobby_) return;
  LobbyMessage m(kRoomUpdateNumber, kShort);
  m.Id(lobby_->updateNumber);
  SendOrdered(connection, m);
  LogF(">>> Sending lobby info. (Lobby Update: %d, ClientID: %d)", lobby_->updateNumber,
       connection);
}

void ZGLobbyCallback::SendRoomDetails(int connection) {
  if (!lobby_ || mode_ != kServer) return;
  LobbyMessage m(kRoomDetails, kList);
  m.Id(lobby_->updateNumber).Text(lobby_->name).Text(lobby_->location).Text(lobby_->notes);
  SendOrdered(connection, m);
  Status("Sending lobby information ...");
  LogF(">>> Sending lobby details. (LobbyUpdate: %d, Name: %s, ClientID: %d)", lobby_->updateNumber,
       lobby_->name.c_str(), connection);
}

// ---- login -----------------------------------------------------------------------------

void ZGLobbyCallback::ServeLoginAnswer(int connection, uint32_t code, int32_t id,
                                       const std::string& text, bool hasId, bool hasText) {
  // The ID and the text are optional, and nothing in the message says which of them follows, so
  // the receiver has to know it from the code. The refusal for a full password queue, for example,
  // carries a text and no ID.
  LobbyMessage m(kLoginAnswer, kAnswer);
  m.Id(code);
  if (hasId) m.Int(id);
  if (hasText) m.Text(text);
  SendOrdered(connection, m);
}

// ---- updates and details ---------------------------------------------------------------

LobbyMessage ZGLobbyCallback::PlayerDetailsMessage(const ZGLobbyPlayer& p,
                                                   const std::string& notes) const {
  // The notes are a parameter of their own so that NotesFit and MaxNotesFor can try out a text
  // without changing the player. ServerPlayerDetails reads the same fields in the same order.
  LobbyMessage m(kPlayerDetails, kAnswer);
  m.Int(p.id).Bits(p.status, 16).Int(p.updateCount).Text(p.name).Text(notes);
  m.Int(p.wins).Int(p.losses).Int(p.quits).Int(p.rank);
  // WriteExtras writes to the stream directly, so its failure has to be passed on to the message
  // here. Otherwise NotesFit would accept notes that leave no room for the extras.
  if (!p.WriteExtras(m.Stream())) m.MarkOverflow();
  return m;
}

// Finds the longest notes that still fit by building the whole message with ever shorter ones,
// since the name and the extras take a different share for each player. It returns 0 when even one
// character is too many. NotesFit needs it just for the log line of a refusal.
int ZGLobbyCallback::MaxNotesFor(const ZGLobbyPlayer& p) const {
  int most = static_cast<int>(lobby::kMaxFileText);
  while (most > 0 && !PlayerDetailsMessage(p, std::string(most, 'x')).Ok()) --most;
  return most;
}

// Works in both directions: a server sends the details to the given connection, while a client
// sends them to its server and ignores that argument.
void ZGLobbyCallback::SendPlayerDetails(int connection, int32_t playerId) {
  if (!lobby_) return;
  ZGLobbyPlayer* p = lobby_->FindPlayer(playerId);
  if (!p) return;
  const LobbyMessage m = PlayerDetailsMessage(*p, p->notes);
  if (mode_ == kServer) {
    SendOrdered(connection, m);
    Status("Sending player details ...");
    LogF(
        ">>> Sending player details. (PlayerID: %d, Status: %d, UpdateCount: %d, Name: %s, "
        "Wins: %d, Losses: %d, Client: %d)",
        p->id, p->status, p->updateCount, p->name.c_str(), p->wins, p->losses, connection);
  } else {
    SendToServer(m, ZGConnectionManager::kOrdered);
  }
}

bool ZGLobbyCallback::NotesFit(const ZGLobbyPlayer& p, const std::string& notes) {
  if (PlayerDetailsMessage(p, notes).Ok()) return true;
  // Kept, the player's details could not be sent to anyone any more.
  LogF("*** Notes of %d characters refused: at most %d fit the player's details. (PlayerID: %d)",
       static_cast<int>(notes.size()), MaxNotesFor(p), p.id);
  return false;
}

// Written as a list with one entry, so the receiver needs no separate layout: 4 bytes of type, 4
// of count and 10 for the player.
void ZGLobbyCallback::SendPlayerUpdate(int connection, int32_t playerId) {
  if (!lobby_) return;
  ZGLobbyPlayer* p = lobby_->FindPlayer(playerId);
  if (!p) return;
  LobbyMessage m(kPlayerUpdates, kShort);
  m.Id(1).Int(p->id).Int(p->updateCount).Bits(p->status, 16);
  SendOrdered(connection, m);
  LogF(">>> Sending single player update. (PlayerID: %d, Update: %d, Status: %d, Client: %d)",
       p->id, p->updateCount, p->status, connection);
}

// With `full` set, this lists all players who are not deleted, with 0 in place of their update
// count. Otherwise it lists those whose state differs from the last broadcast. When nothing has
// changed there are no entries and no message is sent.
void ZGLobbyCallback::SendPlayerUpdates(int connection, bool full) {
  if (!lobby_ || mode_ != kServer) return;
  const bool everyone = connection == ZGConnectionManager::kAllSlots;
  std::vector<ZGLobbyPlayer*> entries;
  for (const auto& p : lobby_->players) {
    // A changed status is reported for offline and deleted players as well, which is how the
    // others learn that someone has left. A changed update count alone is reported only while the
    // player is online.
    const bool include = full ? !p->IsDeleted()
                              : (p->status != p->lastBroadcastStatus ||
                                 (p->IsOnline() && p->updateCount != p->lastBroadcastUpdate));
    if (include) entries.push_back(p.get());
  }
  // Splits the entries into messages of at most 50, so 120 entries go out as 50, 50 and 20, each
  // message with its own count.
  for (size_t start = 0; start < entries.size(); start += kUpdatesPerMessage) {
    const size_t end = std::min(entries.size(), start + kUpdatesPerMessage);
    LobbyMessage m(kPlayerUpdates, kList);
    m.Id(static_cast<uint32_t>(end - start));
    for (size_t i = start; i < end; ++i) {
      m.Int(entries[i]->id).Int(full ? 0 : entries[i]->updateCount).Bits(entries[i]->status, 16);
    }
    // Lists go ordered: a list lost on the way would leave a client's copy wrong until the
    // player changes again, and an older list must not overtake a newer one.
    SendOrdered(connection, m);
    // The host's own player is on the local connection and not on a network slot, so a broadcast
    // is handed to it separately.
    if (everyone && localPlayer_ && localPlayer_->connection == lobby::kLocalConnection) {
      Send(lobby::kLocalConnection, 0, m);
    }
  }
  // Only a broadcast moves these marks. If a list for one client did so too, the next broadcast
  // would leave out changes the other clients have not yet seen.
  if (everyone) {
    for (ZGLobbyPlayer* p : entries) {
      p->lastBroadcastStatus = p->status;
      p->lastBroadcastUpdate = p->updateCount;
    }
  }
}

// A client that names the current update count gets the short update, which brings its status up
// to date. With any other count, say 7 when the player is at 9, its copy is out of date and it
// gets the full details.
void ZGLobbyCallback::ServerPlayerUpdateRequest(int connection, LobbyReader& in) {
  const int32_t id = in.Int();
  const int32_t update = in.Int();
  ZGLobbyPlayer* p = lobby_->FindPlayer(id);
  if (!p) {
    LogF(
        "<<< Received single update request. Unknown player. (PlayerID: %d, Update: %d, "
        "Source: %d)",
        id, update, connection);
    return;
  }
  if (update == p->updateCount) {
    SendPlayerUpdate(connection, id);
  } else {
    SendPlayerDetails(connection, id);
  }
}

// Takes a player's own changes from a details message. Just the notes and the extras are used;
// status, update count, name and game results stay as the server has them.
void ZGLobbyCallback::ServerPlayerDetails(int connection, LobbyReader& in) {
  const int32_t id = in.Int();
  // The unused fields still have to be read, in order and with their widths, or the notes and the
  // extras after them would be read from the wrong place.
  in.Bits(16);
  in.Int();
  in.Text(lobby::kMaxFileText);
  const std::string notes = in.Text(lobby::kMaxFileText);
  in.Int();
  in.Int();
  in.Int();
  in.Int();
  ZGLobbyPlayer* p = lobby_->FindPlayer(id);
  if (!p || !Bound(connection, id, "player details")) return;
  // The tests run from left to right, so NotesFit, which logs a refusal, is reached only for notes
  // that really changed and come from a player allowed to edit them.
  if (notes != p->notes && p->HasRight(lobby::kRightEditDetails) && NotesFit(*p, notes)) {
    p->notes = notes;
    p->BumpUpdateCount();
  }
  bool changed = false;
  // The extras start right after the four results read above. The update count rises only if they
  // were read successfully and something in them differed.
  if (p->ReadExtras(in.Stream(), changed) && changed) p->BumpUpdateCount();
  Status("Received player information for " + p->name);
  ++lobby_->playerChanges;
}

// ---- logout, edit, delete --------------------------------------------------------------

void ZGLobbyCallback::HandleLogout(int connection, int32_t playerId, const std::string& name,
                                   bool stay) {
  if (!lobby_) return;
  ZGLobbyPlayer* p = lobby_->FindPlayer(playerId);
  if (!p) {
    LogF(
        "<<< Received logout request. Player unknown. (PlayerID: %d, Name: %s, Stay "
        "Connected: %d, Source: %d)",
        playerId, name.c_str(), stay, connection);
    return;
  }
  // The name has to match the ID, apart from letter case, so a request with a stale or mistaken ID
  // does not log out someone else.
  if (!p->IsOnline() || !lobbynames::SameName(p->name, name)) {
    Status("Invalid player logout information ...");
    LogF(
        "<<< Received logout request. Incorrect Info. (PlayerID: %d, Status: %d, Name: %s/%s, "
        "Stay Connected: %d, Source: %d)",
        playerId, p->status, name.c_str(), p->name.c_str(), stay, connection);
    return;
  }
  // A player can be logged out from their own connection or by the host. RemovePlayer relies on
  // the second case and passes kLocalConnection.
  if (p->connection != connection && connection != lobby::kLocalConnection) {
    Status("Logout did not come from player ...");
    LogF(
        "<<< Received logout request. Not from player.. (PlayerID: %d, Status: %d, Name: %s, "
        "Stay Connected: %d, Source: %d/%d)",
        playerId, p->status, name.c_str(), stay, connection, p->connection);
    return;
  }
  LogF(
      "<<< Received logout request. Success. (PlayerID: %d, Status: %d, Name: %s, Stay "
      "Connected: %d, Source: %d)",
      playerId, p->status, name.c_str(), stay, connection);
  // A game the player hosts is removed as long as they are not playing yet, since it would be left
  // without its host.
  if (p->game && !(p->status & lobby::kStatusPlaying) && p->game->host == p) {
    lobby_->RemoveGame(p->game->id);
  }
  LeaveAnyChatRoom(*p);
  // Kept because the player's field is cleared on the next line, while the steps below still have
  // to know which connection it was.
  const int oldConnection = p->connection;
  p->connection = lobby::kNoConnection;
  p->status &= static_cast<uint16_t>(~lobby::kStatusTransient);
  ++lobby_->playerChanges;
  if (oldConnection == lobby::kLocalConnection) {
    if (localPlayer_ == p) localPlayer_ = nullptr;
    return;
  }
  // A client that stays connected can log in again, but falls under the same login deadline as a
  // new connection. Otherwise the slot is queued and closed by DropQueuedConnections.
  if (stay) {
    awaitingLogin_[oldConnection] = NowMs();
  } else if (oldConnection != lobby::kNoConnection) {
    toDrop_.insert(oldConnection);
  }
}

// Changes a player's notes and password. The notes are taken over and saved at once, while the
// password takes effect later, when its hash is ready. A refused password change therefore does
// not undo the notes.
void ZGLobbyCallback::ServerPlayerEdit(int connection, LobbyReader& in) {
  const int32_t id = in.Int();
  const std::string password = in.Text(lobby::kMaxFileText);
  const std::string notes = in.Text(lobby::kMaxFileText);
  ZGLobbyPlayer* p = lobby_->FindPlayer(id);
  if (!p) {
    Status("Received player edit for unknown player");
    return;
  }
  if (!Bound(connection, id, "player edit")) {
    Status("Received unauthorized player edit for " + p->name);
    return;
  }
  if (notes != p->notes && NotesFit(*p, notes)) {
    p->notes = notes;
    p->BumpUpdateCount();
  }
  if (!lobby_->SaveRoomFile()) LogF("*** Cannot save the room file. (Player edit)");
  Status("Received player edit for " + p->name);
  // The new password is hashed on the password workers, within the limits of a login.
  PendingPassword edit;
  edit.kind = PendingPassword::kEdit;
  edit.connection = connection;
  // Ties the work to the slot's present user, so a result that arrives after a reconnect is not
  // applied.
  edit.epoch = connectionEpoch_[connection];
  edit.playerId = id;
  if (connection != lobby::kLocalConnection) {
    // A connection may have one piece of password work waiting at a time. Work left over from an
    // earlier user of the slot has another epoch and does not count. Since `busy` is tested first,
    // a request refused for that reason does not use up the login allowance.
    const bool busy =
        std::any_of(pendingPasswords_.begin(), pendingPasswords_.end(), [&](const auto& entry) {
          return entry.second.connection == connection && entry.second.epoch == edit.epoch;
        });
    if (busy || !loginsByConnection_.Take(static_cast<uint32_t>(connection), NowMs())) {
      LogF("*** Password change refused: too many. (PlayerID: %d, ClientID: %d)", id, connection);
      return;
    }
  }
  ZGPasswordJob job;
  job.kind = ZGPasswordJob::kHash;
  job.password = password;
  job.cost = env_.passwordCost;
  // For a remote player this just queues the job, and CollectPasswordWork goes on with it in a
  // later pulse. For the host's own player the hash is computed before the call returns.
  StartPasswordWork(std::move(edit), std::move(job));
}

void ZGLobbyCallback::ServerPlayerDelete(int connection, LobbyReader& in) {
  const int32_t id = in.Int();
  ZGLobbyPlayer* p = lobby_->FindPlayer(id);
  if (!p) {
    Status("Received player delete for unknown player");
    return;
  }
  if (!Bound(connection, id, "player delete")) {
    Status("Received unauthorized player delete for " + p->name);
    return;
  }
  const std::string name = p->name;
  RemovePlayer(id, true);
  Status("Received player delete for " + name);
}

// Marks an account as deleted instead of erasing it, so the record stays in the list and its
// changed status reaches the clients with the next broadcast. An account already deleted, or one
// in a running game, is left as it is.
void ZGLobbyCallback::RemovePlayer(int32_t playerId, bool byPlayer) {
  if (!lobby_) return;
  ZGLobbyPlayer* p = lobby_->FindPlayer(playerId);
  if (!p) {
    Status("Player could not be found to remove.");
    LogF("*** Removing player. Player not found. (PlayerID: %d)", playerId);
    return;
  }
  if (p->IsDeleted()) {
    Status("Player already removed.");
    LogF("*** Removing player. Player already deleted. (PlayerID: %d)", playerId);
    return;
  }
  if (p->status & lobby::kStatusPlaying) {
    Status("Player cannot be removed while playing.");
    LogF("*** Removing player. Player is playing. (PlayerID: %d)", playerId);
    return;
  }
  // Two separate bits record whether the player deleted the account or it was removed by someone
  // else.
  p->status |= byPlayer ? lobby::kStatusDeletedByPlayer : lobby::kStatusRemoved;
  // The hosted game goes first; the hosting bit is cleared after it, so the status does not point
  // to a game that no longer exists.
  if (p->game && p->game->host == p) lobby_->RemoveGame(p->game->id);
  p->status &= static_cast<uint16_t>(~lobby::kStatusHosting);
  p->BumpUpdateCount();
  // Passing the local connection satisfies the sender check in HandleLogout. Without `stay`, a
  // remote player's connection is also queued for closing.
  if (p->IsOnline()) HandleLogout(lobby::kLocalConnection, p->id, p->name, false);
  lobby_->SaveRoomFile();
}

// ---- administrators --------------------------------------------------------------------

void ZGLobbyCallback::ServerAdministrator(int connection, LobbyReader& in) {
  // Handles ban, permit and kick requests. They start with the same two IDs, and the flags that
  // follow depend on the type, so they are read in the branches below. Each way out sends one
  // result, which repeats the target's ID so the client can match it to its request.
  const uint32_t type = in.Type();
  const int32_t adminId = in.Int();
  const int32_t targetId = in.Int();
  const uint32_t resultType = type == kBanRequest      ? kBanResult
                              : type == kPermitRequest ? kPermitResult
                                                       : kKickResult;
  auto answer = [&](uint8_t result) {
    LobbyMessage m(resultType, kShort);
    m.Int(targetId).Bits(result, 8);
    SendOrdered(connection, m);
  };
  ZGLobbyPlayer* admin = lobby_->FindPlayer(adminId);
  // Having the right is not enough: the request must also come from the connection on which that
  // administrator is logged in. Both failures give the same answer.
  if (!admin || !admin->HasRight(lobby::kRightAdministrator) ||
      !Bound(connection, adminId, "administrator request")) {
    answer(kResultNotAuthorized);
    return;
  }
  ZGLobbyPlayer* target = lobby_->FindPlayer(targetId);
  if (type == kBanRequest) {
    const bool ban = in.Flag();
    // A ban applies to the installation code, so there is nothing to ban for a player without one.
    if (!target || target->installationCode.empty()) {
      answer(kResultNotFound);
      return;
    }
    if (ban) {
      lobby_->BanCode(target->installationCode);
      // The banned player's connection is queued for closing at once. The host's own player has no
      // network connection to close.
      if (target->connection != lobby::kLocalConnection && IsConnected(target->connection)) {
        toDrop_.insert(target->connection);
      }
      target->rights |= lobby::kRightBanned;
    } else {
      lobby_->UnbanCode(target->installationCode);
      target->rights &= ~lobby::kRightBanned;
    }
  } else if (type == kPermitRequest) {
    const bool edit = in.Flag();
    const bool post = in.Flag();
    if (!target) {
      answer(kResultNotFound);
      return;
    }
    // Replaces just these two rights and leaves the others alone. With `edit` set and `post`
    // clear, the player may change their details but no longer post news, whatever was set before.
    target->rights = (target->rights & ~(lobby::kRightEditDetails | lobby::kRightPostNews)) |
                     (edit ? lobby::kRightEditDetails : 0) | (post ? lobby::kRightPostNews : 0);
  } else {
    // A kick ends the target's part in a running game, so it needs a target who is playing. It
    // returns early, without the new update count and details that a change of rights needs.
    if (!target || !(target->status & lobby::kStatusPlaying) || !target->game) {
      answer(kResultNotFound);
      return;
    }
    FinishGame(target->id, target->game->id, ZGLobbyGame::kEndKicked);
    answer(kResultSuccess);
    return;
  }
  // The count is raised before the details are built, so the administrator receives the new count
  // with them. Other clients see the change in the next broadcast if the player is online.
  target->BumpUpdateCount();
  SendPlayerDetails(connection, targetId);
  answer(kResultSuccess);
}

// An unknown name is answered in the same layout with the ID -1, so the client can read the fields
// in either case.
void ZGLobbyCallback::ServerFindPlayer(int connection, LobbyReader& in) {
  const std::string name = in.Text(lobby::kMaxFileText);
  ZGLobbyPlayer* p = lobby_->FindPlayerByName(name);
  LobbyMessage m(kFindPlayerResult, kShort);
  if (p) {
    m.Int(p->id).Bits(p->status, 16).Int(p->updateCount);
  } else {
    m.Int(-1).Bits(0, 16).Int(0);
  }
  SendOrdered(connection, m);
}

// ---- games, disconnections, statistics -------------------------------------------------

void ZGLobbyCallback::ServerDisconnected(int connection, int reason) {
  // What belongs to the slot is cleared before the player is looked up, because a client that
  // never logged in leaves such traces too. The changed epoch makes its unfinished password work
  // void at once.
  awaitingLogin_.erase(connection);
  ++connectionEpoch_[connection];
  // The log line about a full recipient queue appears once per sender, so the slot's next user has
  // to start without that mark.
  relayOverflowed_.erase(connection);
  ZGLobbyPlayer* p = lobby_ ? lobby_->FindPlayerOnConnection(connection) : nullptr;
  if (!p) {
    Status("Disconnecting unknown player ...");
    LogF("*** Disconnecting unknown client (ClientID: %d, Error: %d)", connection, reason);
    return;
  }
  // A running game is finished with the disconnection as its reason. A game still waiting for
  // players is removed if its host has left.
  if ((p->status & lobby::kStatusPlaying) && p->game) {
    FinishGame(p->id, p->game->id, ZGLobbyGame::kEndDisconnected);
  } else if (p->game && p->game->host == p) {
    lobby_->RemoveGame(p->game->id);
  }
  LeaveAnyChatRoom(*p);
  p->localIp = 0;
  p->localPort = 0;
  p->status &= static_cast<uint16_t>(~lobby::kStatusOnline);
  // The game is looked at again after the steps above. While the player still belongs to one, the
  // other transient bits are kept and just the online bit is cleared.
  if (!p->game) p->status &= static_cast<uint16_t>(~lobby::kStatusTransient);
  p->connection = lobby::kNoConnection;
  p->ping = -1;
  ++lobby_->playerChanges;
  ++lobby_->gameChanges;
  Status("Disconnecting player " + p->name);
  LogF("*** Disconnecting player (ClientID: %d, PlayerID: %d, Error: %d)", connection, p->id,
       reason);
}

// Appends one block to the statistics file; ServerPulse calls it every 10 seconds while statistics
// are on. An empty file name turns the output off.
void ZGLobbyCallback::WriteStatistics() {
  if (env_.statsFile.empty() || !env_.connections || !lobby_) return;
  FILE* f = OpenRegularFile(env_.statsFile, "ab");
  if (!f) return;
  ZGConnectionManager* cm = env_.connections;
  const ZGLobbyTime t = ZGLobbyTime::Now();
  std::fprintf(f, "\r\n\r\n%02d/%02d/%4d %02d:%02d:%02d ----- Lobby Stats -----\r\n", t.day,
               t.month, t.year, t.hour, t.minute, t.second);
  // A server has no connection of its own; the figures of slot 0 stand for the room's.
  std::fprintf(f, "Total Bytes In: %d,  Total Bytes Out: %d,  Rate: %u\r\n",
               static_cast<int>(cm->GetTotalBytesIn()), static_cast<int>(cm->GetTotalBytesOut()),
               cm->GetRate(0));
  std::fprintf(f, "Unreliable Bytes In: %d,  Reliable Bytes In: %d,  Ordered Bytes In: %d\r\n",
               static_cast<int>(cm->GetBytesDelivered(0, 0)),
               static_cast<int>(cm->GetBytesDelivered(0, 1)),
               static_cast<int>(cm->GetBytesDelivered(0, 2)));
  for (const auto& p : lobby_->players) {
    // The host's player and players who are offline have no network queue to report.
    if (!IsConnected(p->connection) || p->connection == lobby::kLocalConnection) continue;
    std::fprintf(f, "Client ID: %d,  Player ID: %d,  Name: %s,  Queue Size (Bytes) %d\r\n",
                 p->connection, p->id, p->name.c_str(), cm->GetOutgoingBytes(p->connection));
  }
  std::fprintf(f, "Games Started: %d, Games Finished: %d, Messages Sent: %d", gamesStarted_,
               gamesFinished_, messagesSent_);
  std::fclose(f);
  // Reset after writing, so the byte counts of the next block start from here. If the file could
  // not be opened, the early return leaves them running and the next block covers the longer time.
  // The three totals written last are not reset here.
  cm->ResetStatistics();
  cm->ResetChannelStatistics(0);
}
