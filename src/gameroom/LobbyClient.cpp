// The room engine in client mode: connecting, logging in, reconnecting, and keeping the
// room copy current.
#include "gameroom/LobbyNames.h"
#include "gameroom/ZGLobbyCallback.h"
#include "net/ZGConnectionManager.h"

using namespace lobbymsg;

// Runs the client's side of a room session: it opens the socket, logs a player in, reconnects
// after a loss and applies what the room sends to the local copy in lobby_. ClientPulse drives it
// by advancing two timed states and pumping the connection, while connState_ holds the step
// reached, from kConnecting through kReady and kAwaitingLogin to kLoggedIn. SendLogin parks the
// details of a login in connState_ and lastLoginPassword_, and HandleLoginAnswer reads them back,
// so the send must come before its answer. In kServer mode login and logout bypass the network and
// call the host's handlers directly.
void ZGLobbyCallback::OpenClientSocket() {
  ZGConnectionManager* cm = env_.connections;
  if (!cm) return;
  cm->StartNetworking();
  cm->SetTimeouts(30000, 2000, 15000, 20000);
  cm->SetHandshakeMask(env_.roomKey);
  cm->SetCallback(this);
  // The offset was learned in ClientConnected from the port that was really bound, so a reopened
  // socket asks first for the port that worked before.
  cm->Open(clientPortBase_ + clientPortOffset_, 10, 20);
  cm->SetAcceptRequests(false);
  // A freshly opened socket has no link to the room yet, so a slot number left from an earlier
  // socket must not survive.
  serverSlot_ = lobby::kNoConnection;
}

void ZGLobbyCallback::ClientPulse(float elapsedMs) {
  ZGConnectionManager* cm = env_.connections;
  if (!cm) return;
  if (!lobby_) {
    // No room open: only the answers of a room search can be waiting.
    if (cm->IsOpen()) cm->Pump(this);
    return;
  }
  // The flag is set before the attempt, so a socket that fails to open is not tried again on every
  // pulse.
  if (!cm->IsOpen() && !clientSocketTried_) {
    clientSocketTried_ = true;
    OpenClientSocket();
  }
  // Countdowns are advanced before messages are pumped. An answer that is read in the same pulse
  // in which its wait runs out is therefore handled after the expiry.
  if (connState_.Advance(elapsedMs)) OnTimedStateExpired(connState_);
  if (activity_.Advance(elapsedMs)) OnTimedStateExpired(activity_);
  if (cm->IsOpen()) cm->Pump(this);
}

void ZGLobbyCallback::ClientConnected() {
  connState_.Set(kReady);
  // The room's own name, location and notes are asked for once on every connection, even
  // when the update numbers agree (a new room and a fresh copy both start at 0).
  roomDetailsHeard_ = false;
  Status("Connected to lobby. Ready to login ...");
  if (env_.connections) {
    clientPortOffset_ = env_.connections->GetBoundPort() - clientPortBase_;
  }
  if (autoLogin_) ClientAutoLogin();
}

// Tries its sources in a fixed order: the player of this session, the room's last login if its
// password is remembered, a single remembered login, and finally a dialog. Each login sent from
// here passes false for both newPlayer and remember.
void ZGLobbyCallback::ClientAutoLogin() {
  const uint32_t version = lobby::kProtocolVersion;
  // ClientDisconnected keeps localPlayer_, so a reconnect arrives here and repeats the login with
  // that player's own installation code instead of the one in env_.
  if (localPlayer_) {
    SendLogin(lobby_->guid, localPlayer_->name, localPlayer_->password,
              localPlayer_->installationCode, version, false, false);
  } else {
    ZGLobbyPlayer* last = lobby_->FindPlayer(lobby_->lastLoginId);
    std::string lastPassword;
    if (last) {
      for (const auto& login : ListLocalLogins(lobby_->guid)) {
        // The search does not stop at a match, so if a player is listed twice the later password
        // is used.
        if (login.playerId == last->id) lastPassword = login.password;
      }
    }
    // Without a scene, a last player or a password for it, the choice falls to the list. If the
    // last login was player 7 with no remembered password and the list holds just player 9, the
    // client logs in as 9.
    if (ui_->HasScene() && last && !lastPassword.empty()) {
      Status("Using last login ...");
      SendLogin(lobby_->guid, last->name, lastPassword, env_.installationCode, version, false,
                false);
    } else {
      const std::vector<ZGRememberedLogin> logins = ListLocalLogins(lobby_->guid);
      if (logins.size() == 1) {
        Status("Local player found, logging in ...");
        SendLogin(lobby_->guid, logins[0].playerName, logins[0].password, env_.installationCode,
                  version, false, false);
      } else if (logins.empty()) {
        ui_->OpenDialog("createplayerbox", {});
      } else {
        Status("Multiple local players found ...");
        std::vector<std::string> names;
        for (const auto& login : logins) names.push_back(login.playerName);
        ui_->OpenDialog("changeplayerbox", names);
      }
    }
  }
  // Cleared even when only a dialog was opened, so one request for an automatic login leads to one
  // attempt.
  autoLogin_ = false;
}

void ZGLobbyCallback::StartConnection() {
  // The room's own host logs its player in through the player dialogs only.
  if (!lobby_ || mode_ != kClient) return;
  const int state = connState_.State();
  // A login that is pending or done is left alone, which lets this be called repeatedly without
  // sending a second one.
  if (state == kAwaitingLogin || state == kLoggedIn) return;
  if (!IsConnected(serverSlot_)) {
    // Not connected: the connection state's countdown connects, and the login follows.
    autoLogin_ = true;
    // A countdown already running in kConnecting is kept, because restarting it on every call
    // would keep pushing the attempt back. Otherwise the attempt falls due after 100 ms.
    if (state != kConnecting || !connState_.Running()) connState_.Set(kConnecting, 100);
    return;
  }
  // Connected without a player logged in: the login a fresh connection would make happens
  // now, so a new scene can ask for a player.
  if (!localPlayer_ || state == kReady) {
    connState_.Set(kReady);
    ClientAutoLogin();
  }
}

void ZGLobbyCallback::RetryConnection() {
  if (!lobby_ || mode_ != kClient || IsConnected(serverSlot_)) return;
  noAnswerTold_ = false;
  autoLogin_ = true;
  connState_.Set(kConnecting, 100);
  Status("Connecting to game room ...");
}

void ZGLobbyCallback::SendLogin(const ZGGuid& room, const std::string& name,
                                const std::string& password, const std::string& code,
                                uint32_t version, bool newPlayer, bool remember) {
  // The room has 20 seconds to answer before ClientPulse reports the expiry. The slots filled
  // below are a contract with HandleLoginAnswer and AnswerQuestion, which read the same indexes:
  // texts 2 and 3 for name and code, ints 4, 10 and 11 for version, new player and remember.
  connState_.Set(kAwaitingLogin, 20000);
  connState_.texts[2] = name;
  connState_.texts[3] = code;
  connState_.ints[4] = static_cast<int32_t>(version);
  connState_.ints[10] = newPlayer;
  connState_.ints[11] = remember;
  // Kept outside the state because the answer does not bring the password back. It is copied to
  // the player record on success and used again if an offered name is accepted.
  lastLoginPassword_ = password;
  // The host has no connection to itself, so the login goes straight to its handler. State and
  // slots are filled first in case the answer comes back within this call.
  if (mode_ == kServer) {
    HandleLogin(lobby::kLocalConnection, room, version, name, password, code, newPlayer);
    return;
  }
  LobbyMessage m(kLogin, kAnswer);
  m.Id(0).Text(name).Text(code).Id(version).Text(password).Flag(newPlayer);
  // The room ID is added only for versions above 10, so it has to remain the last field.
  // Everything up to the newPlayer flag then has the same layout for each version.
  if (version > 10) m.Guid(room);
  SendToServer(m, ZGConnectionManager::kOrdered);
  Status("Sending login information ...");
  LogF(">>> Sending login. (Name: %s, RegCode: %s, Ver: %d, New: %d)", name.c_str(), code.c_str(),
       version, newPlayer);
}

void ZGLobbyCallback::SaveLogin(const ZGLobby& room, const ZGLobbyPlayer& player) {
  // The password is taken from the player record, so the record must already hold it.
  // HandleLoginAnswer copies it there before saving.
  logins_.Save({room.guid, room.name, player.id, player.name, player.password});
}

std::vector<ZGRememberedLogin> ZGLobbyCallback::ListLocalLogins(const ZGGuid& room) {
  return logins_.List(room);
}

void ZGLobbyCallback::ForgetLogin(const ZGLobby& room, int32_t playerId) {
  logins_.Forget(room.guid, playerId);
}

void ZGLobbyCallback::HandleLoginAnswer(uint32_t code, int32_t playerId, const std::string& text) {
  if (!lobby_) return;
  const std::string name = connState_.texts[2];
  auto failed = [&](const std::string& box, const char* log) {
    ui_->MessageBox(box);
    Log(log);
    Status("Login failed!");
    autoLogin_ = false;
  };
  switch (code) {
    case kLoginExisting:
    case kLoginNew: {
      if (code == kLoginNew && localPlayer_ && mode_ == kClient && !lobby_->FindPlayer(playerId) &&
          localPlayer_->id == 0) {
        localPlayer_->id = playerId;
      }
      ZGLobbyPlayer* p = lobby_->FindPlayer(playerId);
      if (!p) {
        auto fresh = lobby_->MakePlayer();
        fresh->id = playerId;
        fresh->name = text;
        fresh->status = lobby::kStatusOnline;
        fresh->installationCode = connState_.texts[3];
        // A player created here was typed into a record of its own: what was typed with the
        // name (the notes) goes with the new record and from there to the room in the
        // details sent below.
        if (code == kLoginNew && localPlayer_ && localPlayer_->id == playerId)
          fresh->notes = localPlayer_->notes;
        p = lobby_->AddPlayerKeepId(std::move(fresh));
        if (!p) return;
        if (mode_ == kClient) {
          LobbyMessage request(kPlayerDetailsRequest, kShort);
          request.Int(playerId);
          SendToServer(request, ZGConnectionManager::kOrdered);
        }
        if (code == kLoginNew) lobby_->SaveRoomFile();
      }
      SetLocalPlayer(p);
      if (mode_ == kClient) {
        p->password = lastLoginPassword_;
        p->RefreshLocalExtras();
        SendLocalPlayerDetails();
      }
      Status("Login successfull!");
      p->status |= lobby::kStatusOnline;
      lobby_->lastLoginId = p->id;
      if (mode_ == kClient) {
        LobbyMessage full(kFullUpdateRequest, kShort);
        full.Id(0);
        SendToServer(full, ZGConnectionManager::kOrdered);
        if (connState_.ints[11]) SaveLogin(*lobby_, *p);
        lobby_->SaveRoomFile();
      } else if (connState_.ints[11]) {
        // The host's own player is remembered with the password typed (the record holds
        // its hash), so that opening the room again logs it in.
        logins_.Save({lobby_->guid, lobby_->name, p->id, p->name, lastLoginPassword_});
      }
      LogF("<<< Login Successful. (PlayerID: %d)", p->id);
      connState_.Set(kLoggedIn);
      ++lobby_->playerChanges;
      return;
    }
    case kLoginTooManyLocal:
      failed(
          "Login failed\r\nYou have too many players on this server.\r\nClick 'Local Player' "
          "to select an existing player.",
          "<<< Login Failed. Too many local players.");
      break;
    case kLoginNameTaken:
      if (!text.empty()) {
        connState_.texts[12] = text;
        connState_.Stop();
        ui_->YesNoBox(ZGLobbyUi::kOfferName,
                      "There is already a player with that name on the server.\r\nWould you "
                      "like to be " +
                          text +
                          "?\r\n\r\nOtherwise click 'No' to select a "
                          "different name.");
        Log("<<< Login Failed. Duplicate names.");
        Status("Login failed!");
        autoLogin_ = false;
      } else {
        failed(
            "Login failed\r\nThere is already a player with that name on the server.\r\n"
            "Click 'Local Player' to select a new player.",
            "<<< Login Failed. Duplicate names.");
      }
      break;
    case kLoginWrongPassword:
      failed("Login failed\r\nIncorrect password.\r\nClick 'Change' to select a new player.",
             "<<< Login Failed. Invalid password.");
      break;
    case kLoginUnknownPlayer:
      failed("Login failed\r\n" + name +
                 " could not be found on the server.\r\nClick 'Local "
                 "Player' to select a new player.",
             "<<< Login Failed. Unknown player.");
      break;
    case kLoginWrongVersion: {
      char box[256];
      std::snprintf(box, sizeof box,
                    "Login failed\r\nLocal lobby version (%d) does not match game room version "
                    "(%d).\r\nPlease install the current version of Corvent.",
                    lobby::kProtocolVersion, playerId);
      ui_->MessageBox(box);
      Status("Login failed! Incorrect version!");
      LogF("<<< Login Failed. Incorrect version. (Version: %d)", playerId);
      autoLogin_ = false;
      break;
    }
    case kLoginAlreadyOn:
      failed("Login " + name +
                 " failed\r\nAnother user was already logged on as that player.\r\n"
                 "Click 'Local Player' to select a new player.",
             "<<< Login Failed. Already on.");
      break;
    case kLoginDeleted:
      failed("Login failed\r\n" + name +
                 " has been deleted from the game room.\r\nClick 'Local "
                 "Player' to select a new player.",
             "<<< Login Failed. Deleted.");
      break;
    case kLoginWrongRoom:
      failed(
          "Login failed\r\nWrong Game Room.\r\nClick 'Local Player' to select a different "
          "game room.",
          "<<< Login Failed. Wrong Game Room.");
      break;
    case kLoginBanned:
      failed(
          "Login failed\r\nLogin has been banned from the Game Room.\r\nContact administrator "
          "for more information.\r\nClick 'Local Player' to select a new player.",
          "<<< Login Failed. Banned Reg Code.");
      break;
    case kLoginError: {
      const std::string reason = text.empty() ? "Unknown Error!" : text;
      ui_->MessageBox("Login " + name + " failed\r\n" + reason);
      Log("<<< Login Failed." + text);
      Status("Login failed!");
      autoLogin_ = false;
      break;
    }
    default: {
      char box[160];
      std::snprintf(box, sizeof box,
                    "Login failed\r\nResponse Code: %u\r\nClick 'Local Player' to select a new "
                    "player.",
                    code);
      failed(box, "<<< Login Failed. Unrecognized Response Code");
      break;
    }
  }
  if (code == kLoginWrongPassword || code == kLoginUnknownPlayer || code == kLoginDeleted) {
    connState_.Set(kReady);
    for (const auto& login : ListLocalLogins(lobby_->guid)) {
      if (lobbynames::SameName(login.playerName, name) ||
          (code == kLoginWrongPassword && login.playerId == playerId)) {
        ForgetLogin(*lobby_, login.playerId);
      }
    }
    if (localPlayer_ && lobbynames::SameName(localPlayer_->name, name)) localPlayer_ = nullptr;
  }
}

void ZGLobbyCallback::AnswerQuestion(ZGLobbyUi::Question question, bool yes) {
  if (!lobby_) return;
  if (question == ZGLobbyUi::kOfferName) {
    const std::string offer = connState_.texts[12];
    if (yes && !offer.empty()) {
      // The suggested name is sent as a new player with the password, code, version and remember
      // choice of the refused attempt. If "Ann" was taken and "Ann2" offered, a yes asks the room
      // to create "Ann2".
      SendLogin(lobby_->guid, offer, lastLoginPassword_, connState_.texts[3],
                static_cast<uint32_t>(connState_.ints[4]), true, connState_.ints[11] != 0);
    } else {
      // After a no the connection stays up with nobody logged in, so another name can be chosen.
      connState_.Set(kReady);
    }
  } else if (question == ZGLobbyUi::kChatRoomInvite) {
    AnswerChatRoomInvite(chatState_.ints[3], chatState_.ints[1], yes ? 1 : 2);
  } else if (question == ZGLobbyUi::kChatRoomJoin) {
    AnswerChatRoomJoinRequest(chatState_.ints[4], chatState_.ints[1], yes ? 1 : 2);
  } else if (question == ZGLobbyUi::kJoinRequest) {
    SendJoinAnswer(yes ? lobbymsg::kJoinAccepted : lobbymsg::kJoinDeclined);
  } else if (question == ZGLobbyUi::kResendJoin) {
    // The answer may come after the join was settled some other way. It then no longer applies,
    // and acting on it would disturb the current activity.
    if (activity_.State() != kAwaitingJoin) return;
    if (yes) {
      SendJoinRequest(activity_.ints[6], activity_.ints[5], activity_.ints[7]);
    } else {
      activity_.Set(kInLobby);
    }
  }
}

void ZGLobbyCallback::SendLocalPlayerDetails() {
  if (localPlayer_) SendPlayerDetails(serverSlot_, localPlayer_->id);
}

// Drops the game, the chat room and the transient status bits but keeps localPlayer_ itself,
// because a reconnect needs that record to log in again. Logout clears the pointer afterwards.
void ZGLobbyCallback::ClearLocalSession() {
  if (lobby_) lobby_->RemoveGame(currentGame_ ? currentGame_->id : -1);
  // The game has just been removed from the room copy, so the pointer to it must go as well.
  currentGame_ = nullptr;
  chatState_.Set(kNoChatRoom);
  if (localPlayer_) {
    localPlayer_->status &= static_cast<uint16_t>(~lobby::kStatusTransient);
  }
}

void ZGLobbyCallback::Logout(bool stay) {
  if (!lobby_ || !localPlayer_) return;
  if (mode_ == kServer) {
    HandleLogout(lobby::kLocalConnection, localPlayer_->id, localPlayer_->name, stay);
  } else {
    LobbyMessage m(kLogout, kShort);
    m.Int(localPlayer_->id).Text(localPlayer_->name).Flag(stay);
    // A long name may not fit the short message. The same fields are then written in the same
    // order to a larger one, so the content does not depend on the size chosen.
    if (!m.Ok()) {
      LobbyMessage longer(kLogout, kAnswer);
      longer.Int(localPlayer_->id).Text(localPlayer_->name).Flag(stay);
      SendToServer(longer, ZGConnectionManager::kOrdered);
    } else {
      SendToServer(m, ZGConnectionManager::kOrdered);
    }
    // When the player is really leaving, the connection may be closed soon, so the queued logout
    // is pushed out now.
    if (!stay && env_.connections) env_.connections->Flush(serverSlot_);
    Status("Logging out ...");
    LogF(">>> Sending logout. (PlayerID: %d, Name: %s)", localPlayer_->id,
         localPlayer_->name.c_str());
  }
  // Must run while localPlayer_ is still set, since it clears that player's transient status. The
  // pointer is tested again afterwards because the host's HandleLogout may have changed it.
  ClearLocalSession();
  if (localPlayer_) localPlayer_->status &= static_cast<uint16_t>(~lobby::kStatusOnline);
  localPlayer_ = nullptr;
  ++lobby_->playerChanges;
  ++lobby_->gameChanges;
  // A player who logged out on purpose must not be logged in again by the next connection.
  autoLogin_ = false;
  connState_.Set(kReady);
}

void ZGLobbyCallback::ClientDisconnected(int reason) {
  if (reason == kReasonRequestTimedOut) {
    Status("Connection to game room timed out. Reconnecting ...");
    Log("*** Connection to server timed out");
  } else {
    Status("Connection to game room lost. Reconnecting ...");
    LogF("*** Connection to server lost (Error: %d)", reason);
  }
  serverSlot_ = lobby::kNoConnection;
  // A game cannot go on without the room that relays it: back to the lobby.
  if (currentGame_ && activity_.State() != kInLobby) LeaveGame();
  // Only the session state is cleared. The player stays selected and autoLogin_ is raised, so
  // ClientConnected logs the same player in once the link is back.
  if (localPlayer_) ClearLocalSession();
  if (localPlayer_) autoLogin_ = true;
  // The first loss starts a wait of 7500 ms. A failure while already connecting repeats that
  // state's own interval, and 7500 is used if the interval is not positive.
  if (connState_.State() != kConnecting) {
    connState_.Set(kConnecting, 7500);
  } else {
    connState_.Restart(connState_.Reload() > 0 ? static_cast<int>(connState_.Reload()) : 7500);
  }
}

void ZGLobbyCallback::RequestRoomDetails() {
  LobbyMessage m(kRoomDetailsRequest, kShort);
  m.Id(0);
  SendToServer(m, ZGConnectionManager::kOrdered);
}

void ZGLobbyCallback::ClientRoomUpdateNumber(LobbyReader& in) {
  const uint32_t number = in.Id();
  // Any difference means the stored copy is stale (the room may have been recreated).
  if (number != lobby_->updateNumber || !roomDetailsHeard_) {
    RequestRoomDetails();
    Status("Requesting game room information ...");
    LogF("<<< Received lobby update number. Requesting new info. (Local: %d, Lobby: %d)",
         lobby_->updateNumber, number);
  } else {
    Status("Received lobby update ...");
    LogF("<<< Received lobby update number. Lobby is current. (Local: %d, Lobby: %d)",
         lobby_->updateNumber, number);
  }
}

void ZGLobbyCallback::ClientRoomDetails(LobbyReader& in) {
  lobby_->updateNumber = in.Id();
  lobby_->name = in.Text(lobby::kMaxFileText);
  lobby_->location = in.Text(lobby::kMaxFileText);
  lobby_->notes = in.Text(lobby::kMaxFileText);
  roomDetailsHeard_ = true;
  Status("Receiving game room information ...");
  LogF("<<< Received lobby information. (Lobby Update: %d, Name: %s)", lobby_->updateNumber,
       lobby_->name.c_str());
}

void ZGLobbyCallback::ClientPlayerDetails(LobbyReader& in) {
  // Fields are read in the order they were written, before any early return. The declarations of
  // wins, losses, quits and rank on one line are evaluated from left to right, so that line keeps
  // the order too.
  const int32_t id = in.Int();
  const uint16_t status = static_cast<uint16_t>(in.Bits(16));
  const int32_t update = in.Int();
  const std::string name = in.Text(lobby::kMaxFileText);
  const std::string notes = in.Text(lobby::kMaxFileText);
  const int32_t wins = in.Int(), losses = in.Int(), quits = in.Int(), rank = in.Int();
  if (mode_ == kServer) return;  // the host's own copy is the room itself
  ZGLobbyPlayer* p = lobby_->FindPlayer(id);
  if (!p) {
    LogF("<<< Received player details. Unknown player. (PlayerID: %d)", id);
    return;
  }
  // kStatusDetailsMissing is a local mark and is not taken from the room. Clearing it records that
  // the details have arrived, which HandlePlayerUpdate relies on when deciding whether to ask.
  p->status = status & static_cast<uint16_t>(~lobby::kStatusDetailsMissing);
  p->updateCount = update;
  p->name = name;
  p->notes = notes;
  p->wins = wins;
  p->losses = losses;
  p->quits = quits;
  p->rank = rank;
  bool changed = false;
  // The extras follow directly after the rank in the same stream, so no other read may be placed
  // before this call.
  p->ReadExtras(in.Stream(), changed);
  ++lobby_->playerChanges;
  Status("Received player information for " + p->name);
  // The new status can reveal a host whose game is not in this copy yet.
  if ((p->status & lobby::kStatusHosting) && !p->game) RequestUnknownGames();
  LogF(
      "<<< Received player details. (PlayerID: %d, Status: %d, Update: %d, Name: %s, Wins %d, "
      "Losses %d)",
      id, p->status, update, name.c_str(), wins, losses);
}

void ZGLobbyCallback::ClientPlayerUpdates(LobbyReader& in) {
  const uint32_t count = in.Id();
  // A list can never hold more entries than fit in its buffer.
  for (uint32_t i = 0; i < count && i < 64; ++i) {
    const int32_t id = in.Int();
    const int32_t update = in.Int();
    const uint16_t status = static_cast<uint16_t>(in.Bits(16));
    // An entry cut short is not applied, while those before it stay in effect. The final check for
    // unknown games is skipped in that case.
    if (!in.Complete()) return;
    if (mode_ == kServer) continue;
    HandlePlayerUpdate(id, update, status);
  }
  // Done once after the whole list, so several new hosts lead to a single request.
  RequestUnknownGames();
}

// A player hosting a game this copy has not heard of: the room names its games on request,
// and joining needs the game's ID and options.
void ZGLobbyCallback::RequestUnknownGames() {
  if (mode_ != kClient || !lobby_) return;
  for (const auto& p : lobby_->players) {
    // The local player's own game and games already being played are left out. One match is
    // enough, because the request covers the room's whole game list.
    if (p.get() != localPlayer_ && (p->status & lobby::kStatusHosting) &&
        !(p->status & lobby::kStatusPlaying) && !p->game) {
      RequestGameList();
      return;
    }
  }
}

void ZGLobbyCallback::HandlePlayerUpdate(int32_t id, int32_t update, uint16_t status) {
  if (!lobby_) return;
  auto request = [&](ZGLobbyPlayer& p) {
    LobbyMessage m(kPlayerDetailsRequest, kShort);
    m.Int(p.id);
    SendToServer(m, ZGConnectionManager::kOrdered);
    LogF(">>> Requesting player details. (PlayerID: %d, Update: %d/%d)", p.id, update,
         p.updateCount);
  };
  ZGLobbyPlayer* p = lobby_->FindPlayer(id);
  if (p) {
    // The incoming bit for missing details is ignored and the local one kept, since only this copy
    // knows whether it has fetched them. An offline player marked as missing who comes online ends
    // up with both bits, and that triggers the request below.
    const uint16_t keep = p->status & lobby::kStatusDetailsMissing;
    const uint16_t next = static_cast<uint16_t>((status & ~lobby::kStatusDetailsMissing) | keep);
    // The counter moves only on a real difference, so repeated notices with the same status do not
    // count as changes.
    if (next != p->status) ++lobby_->playerChanges;
    p->status = next;
    const bool neverFetched = (p->status & lobby::kStatusDetailsMissing) != 0;
    // A full update sends 0 for the count; only a known, different count asks again.
    if ((neverFetched && p->IsOnline()) ||
        (!neverFetched && update != 0 && update != p->updateCount)) {
      request(*p);
    }
    return;
  }
  LogF("<<< Recieved new player update. (PlayerID: %d, Update: %d, Status: %d)", id, update,
       status);
  auto fresh = lobby_->MakePlayer();
  fresh->id = id;
  // A placeholder until ClientPlayerDetails overwrites it with the real name.
  fresh->name = "New Player";
  fresh->status = status & static_cast<uint16_t>(~lobby::kStatusDetailsMissing);
  ZGLobbyPlayer* added = lobby_->AddPlayerKeepId(std::move(fresh));
  if (!added) return;
  // Details of an offline newcomer are put off. The mark makes the branch above fetch them when
  // the player is first reported online, which spares a request for each absent player in a long
  // list.
  if (added->IsOnline()) {
    request(*added);
  } else {
    added->status |= lobby::kStatusDetailsMissing;
  }
}

void ZGLobbyCallback::RequestPlayerUpdate(int32_t playerId, int32_t updateCount) {
  LobbyMessage m(kPlayerUpdateRequest, kShort);
  m.Int(playerId).Int(updateCount);
  SendToServer(m, ZGConnectionManager::kOrdered);
  LogF(">>> Requesting single player update. (PlayerID: %d)", playerId);
}

void ZGLobbyCallback::SendPlayerEdit(ZGLobbyPlayer& player, const std::string& password,
                                     const std::string& notes) {
  if (!PlayerDetailsMessage(player, notes).Ok()) {
    ui_->MessageBox("Your notes are too long to be sent.\r\nThey may be at most " +
                    std::to_string(MaxNotesFor(player)) + " characters long.");
    return;
  }
  LobbyMessage m(kPlayerEdit, kAnswer);
  m.Int(player.id).Text(password).Text(notes);
  if (!m.Ok()) {
    ui_->MessageBox("Your password and notes are too long to be sent together.");
    return;
  }
  SendToServer(m, ZGConnectionManager::kOrdered);
  Status("Sending player edit ...");
  LogF(">>> Sending player edit. (PlayerID: %d, Name: %s)", player.id, player.name.c_str());
}

// Only asks the room. The player stays in the local copy, and the outcome is not known when this
// returns.
void ZGLobbyCallback::SendPlayerDelete(int32_t playerId) {
  LobbyMessage m(kPlayerDelete, kShort);
  m.Int(playerId);
  SendToServer(m, ZGConnectionManager::kOrdered);
  Status("Sending player delete ...");
  LogF(">>> Sending player delete. (PlayerID: %d)", playerId);
}

void ZGLobbyCallback::ClientAdminResult(uint32_t type, LobbyReader& in) {
  // The first number is read only to reach the result behind it.
  in.Int();
  const uint32_t result = in.Bits(8);
  struct Texts {
    const char* ok;
    const char* unauthorizedBox;
    const char* unauthorizedStatus;
    const char* notFoundBox;
    const char* notFoundStatus;
  };
  static constexpr Texts kBan = {
      "Player Ban/Unban Successful.",
      "Player Ban/Unban Failed!\r\n\r\nYou are not authorized to ban/unban this player.\r\n"
      "Contact a game room administrator for more information.",
      "Player Ban/Unban Failed. Unauthorized.",
      "Player Ban/Unban Failed!\r\n\r\nPlayer could not be found.\r\nContact a game room "
      "administrator for more information.",
      "Player Ban/Unban Failed. Not Found."};
  static constexpr Texts kPermit = {
      "Player PERMIT/UnPERMIT Successful.",
      "Player Permissions Change Failed!\r\n\r\nYou are not authorized to change this player's "
      "permissions.\r\nContact a game room administrator for more information.",
      "Player Permissions Change Failed. Unauthorized.",
      "Player Permissions Change Failed!\r\n\r\nPlayer could not be found.\r\nContact a game "
      "room administrator for more information.",
      "Player Permissions Change Failed. Not Found."};
  static constexpr Texts kKick = {
      "Player Kick Successful.",
      "Player Kick Failed!\r\n\r\nYou are not authorized to cancel a game.\r\nContact a game "
      "room administrator for more information.",
      nullptr,
      "Player Kick Failed!\r\n\r\nPlayer or game could not be found.\r\nContact a game room "
      "administrator for more information.",
      "Player Kick Failed. Not Found."};
  // Any type other than ban and permit is reported with the kick texts, so a new kind of result
  // needs its own table and a case here.
  const Texts& t = type == kBanResult ? kBan : type == kPermitResult ? kPermit : kKick;
  // Success changes only the status line, while a refusal also opens a box. A result other than
  // these three shows nothing.
  if (result == kResultSuccess) {
    Status(t.ok);
  } else if (result == kResultNotAuthorized) {
    ui_->MessageBox(t.unauthorizedBox);
    if (t.unauthorizedStatus) Status(t.unauthorizedStatus);
  } else if (result == kResultNotFound) {
    ui_->MessageBox(t.notFoundBox);
    Status(t.notFoundStatus);
  }
}
