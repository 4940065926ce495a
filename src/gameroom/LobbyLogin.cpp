// The room engine's login ladder (server side). Password checks and hashes run on the
// room's password workers; the ladder goes on when their result comes back, so the room
// serves everyone else meanwhile. Every way of presenting a password is limited per
// connection and per address and backs off per name.
#include "gameroom/LobbyNames.h"
#include "gameroom/ZGLobbyCallback.h"
#include "net/ZGConnectionManager.h"

using namespace lobbymsg;

namespace {

// Tries that present the player's own installation code back off apart from the others.
std::string NameKey(const std::string& name, bool ownCode) {
  // Folding lets "Anna" and "ANNA" share one count. With the player's own code the key is
  // "ANNA\n1", otherwise "ANNA\n0".
  return lobbynames::Fold(name) + (ownCode ? "\n1" : "\n0");
}

// The comparison is exact, so the code must already be normalized. A player without a stored code
// never matches, nor does a login whose code was invalid.
bool OwnCode(const ZGLobbyPlayer* player, const std::string& code, bool codeValid) {
  return player && codeValid && !player->installationCode.empty() &&
         code == player->installationCode;
}

}  // namespace

// Logins from the host itself share the single key "local" instead of a network address.
std::string ZGLobbyCallback::AddressKey(int connection) const {
  if (connection == lobby::kLocalConnection || !env_.connections) return "local";
  return env_.connections->GetPeerAddressText(connection);
}

// Checks what needs no password work first: pending login, rate, room, version and name. Each path
// then either sends one answer or starts a worker job whose result arrives in FinishPasswordWork.
// Without a room, or when not a server, it returns with no answer.
void ZGLobbyCallback::HandleLogin(int connection, const ZGGuid& room, uint32_t version,
                                  const std::string& rawName, const std::string& password,
                                  const std::string& rawCode, bool newPlayer) {
  if (!lobby_ || mode_ != kServer) return;
  PendingPassword login;
  login.connection = connection;
  // The epoch tells apart successive users of the same connection number. The test for a pending
  // login compares both, so a check left over from an earlier epoch does not block the present
  // one.
  login.epoch = connectionEpoch_[connection];
  login.name = lobbynames::Trim(rawName);
  login.code = rawCode;
  // When this fails, login.code keeps the raw text assigned just before, which the later log lines
  // still print. codeValid must therefore be asked before the code is relied on.
  login.codeValid = lobbynames::NormalizeInstallationCode(rawCode, login.code);
  login.version = version;
  const char* nameC = login.name.c_str();
  const char* codeC = rawCode.c_str();
  const uint32_t now = NowMs();

  // The host's own login is exempt from the pending check and from both rate limits.
  if (connection != lobby::kLocalConnection) {
    for (const auto& [ticket, pending] : pendingPasswords_) {
      if (pending.connection == connection && pending.epoch == login.epoch) {
        ServeLoginAnswer(connection, kLoginError, 0,
                         "A login is already being checked. Wait for its answer.", false, true);
        LogF(">>> Login refused. One already being checked. (Name: %s, ClientID: %d)", nameC,
             connection);
        return;
      }
    }
    const uint32_t ip = env_.connections->GetPeerAddress(connection).ip;
    // The connection's allowance is asked first. If it refuses, the address's allowance is not
    // touched, so one eager connection does not use up what others at the same address share.
    if (!loginsByConnection_.Take(static_cast<uint32_t>(connection), now) ||
        !loginsByAddress_.Take(ip, now)) {
      ServeLoginAnswer(connection, kLoginError, 0, "Too many logins. Try again later.", false,
                       true);
      LogF(">>> Login refused. Too many logins. (Name: %s, ClientID: %d)", nameC, connection);
      return;
    }
  }
  // Versions up to 10 skip the room check and go straight to the version check below.
  if (version > 10 && room != lobby_->guid) {
    ServeLoginAnswer(connection, kLoginWrongRoom, 0, lobby_->name, false, true);
    Status("Client Login Failed - Wrong game room");
    LogF(">>> Login failed. Wrong game room. (Name: %s, RegCode: %s, Ver: %d/%d, ClientID: %d)",
         nameC, codeC, version, lobby::kProtocolVersion, connection);
    return;
  }
  if (version != lobby::kProtocolVersion) {
    ServeLoginAnswer(connection, kLoginWrongVersion, lobby::kProtocolVersion, {}, true, false);
    Status("Client Login Failed - Wrong version");
    LogF(">>> Login failed. Wrong Version. (Name: %s, RegCode: %s, Ver: %d/%d, ClientID: %d)",
         nameC, codeC, version, lobby::kProtocolVersion, connection);
    return;
  }

  ZGLobbyPlayer* player = lobby_->FindPlayerByName(login.name);
  if (newPlayer) {
    // No player record is involved yet, so the ban is checked on the code presented. For existing
    // players RefuseDeletedOrBanned checks the stored code instead.
    if (lobby_->IsCodeBanned(login.code)) {
      ServeLoginAnswer(connection, kLoginBanned, 0, {}, true, false);
      Status("Client Login Failed - Banned Regcode");
      LogF(">>> Login failed. Banned Redcode. (Name: %s, RegCode: %s, Ver: %d, ClientID: %d)",
           nameC, codeC, version, connection);
      return;
    }
    // A free name has no password to compare with, so this goes directly to the remaining checks
    // and then to hashing.
    if (!player) {
      ContinueNewPlayer(login, nullptr, password);
      return;
    }
    // A taken name: the right password logs in as that player, so the check counts as a
    // password try like any other.
    if (!LoginAllowed(login, player)) return;
    login.kind = PendingPassword::kNewTaken;
    // The ID is kept, not the pointer, because the player may be gone by the time the worker
    // answers. FinishPasswordWork looks it up again.
    login.playerId = player->id;
    ZGPasswordJob job;
    job.kind = ZGPasswordJob::kVerify;
    job.stored = player->password;
    job.password = password;
    StartPasswordWork(login, std::move(job));
    return;
  }
  if (!player) {
    // Guessing names counts like guessing passwords, against both address and name. With no record
    // to compare the code with, the name key is the one for foreign codes.
    loginFailuresByAddress_.Failed(AddressKey(connection), now);
    loginFailuresByName_.Failed(NameKey(login.name, false), now);
    ServeLoginAnswer(connection, kLoginUnknownPlayer, 0, {}, true, false);
    Status("Client Login Failed - Player not found");
    LogF(">>> Login failed. Unknown player. (Name: %s, RegCode: %s, Ver: %d, ClientID: %d)", nameC,
         codeC, version, connection);
    return;
  }
  login.kind = PendingPassword::kExisting;
  login.playerId = player->id;
  // Checked before any password work so that a refused player costs no worker job. LoginExisting
  // checks again afterwards.
  if (RefuseDeletedOrBanned(login, *player)) return;
  if (!LoginAllowed(login, player)) return;
  ZGPasswordJob job;
  job.kind = ZGPasswordJob::kVerify;
  job.stored = player->password;
  job.password = password;
  StartPasswordWork(login, std::move(job));
}

// Only asks whether a try may go ahead, and LoginFailed does the counting. A try with the player's
// own code needs just its own name count to allow it, while others need both the address and the
// name count. On false the answer has already been sent, so callers simply return.
bool ZGLobbyCallback::LoginAllowed(const PendingPassword& login, const ZGLobbyPlayer* player) {
  const int connection = login.connection;
  const std::string& name = login.name;
  const bool own = OwnCode(player, login.code, login.codeValid);
  const uint32_t now = NowMs();
  // The player's own tries skip the address's back-off: a stranger failing from the same
  // address (a shared network) must not keep the player out either.
  if ((own || loginFailuresByAddress_.Allowed(AddressKey(connection), now)) &&
      loginFailuresByName_.Allowed(NameKey(name, own), now)) {
    return true;
  }
  ServeLoginAnswer(connection, kLoginError, 0, "Too many failed logins. Try again later.", false,
                   true);
  LogF(">>> Login refused. Too many failures. (Name: %s, ClientID: %d)", name.c_str(), connection);
  return false;
}

void ZGLobbyCallback::LoginFailed(const PendingPassword& login) {
  const uint32_t now = NowMs();
  // The player is looked up again to choose the same name key that LoginAllowed asked about. If
  // the record is gone, the try counts under the key for foreign codes.
  const ZGLobbyPlayer* player = lobby_->FindPlayer(login.playerId);
  // A failure counts against the address even with the player's own code, although LoginAllowed
  // does not hold such a player to that count.
  loginFailuresByAddress_.Failed(AddressKey(login.connection), now);
  loginFailuresByName_.Failed(NameKey(login.name, OwnCode(player, login.code, login.codeValid)),
                              now);
}

// Continues a login or an edit when its worker job is done. The record may have changed in the
// meantime, so the player is fetched by ID and each kind decides anew what still holds.
void ZGLobbyCallback::FinishPasswordWork(const PendingPassword& pending,
                                         const ZGPasswordResult& result) {
  ZGLobbyPlayer* player = lobby_->FindPlayer(pending.playerId);
  switch (pending.kind) {
    case PendingPassword::kExisting:
      if (!player) {
        ServeLoginAnswer(pending.connection, kLoginUnknownPlayer, 0, {}, true, false);
        return;
      }
      LoginExisting(pending, *player, result.ok);
      return;
    case PendingPassword::kNewTaken:
      // The right password turns an attempt to create a taken name into an ordinary login as that
      // player.
      if (player && result.ok) {
        LoginExisting(pending, *player, true);
        return;
      }
      // The wrong password counts as a failed try. While the player is still on record,
      // ContinueNewPlayer cannot get past its name check and refuses the login.
      LoginFailed(pending);
      ContinueNewPlayer(pending, player, {});
      return;
    case PendingPassword::kNewPlayer:
      if (!result.ok) {
        ServeLoginAnswer(pending.connection, kLoginError, 0, "Server error.", false, true);
        return;
      }
      CreateNewPlayer(pending, result.hash);
      return;
    case PendingPassword::kEdit:
      // The new password is dropped without an answer if the player has left this connection since
      // asking for the edit, or if hashing failed.
      if (!player || player->connection != pending.connection || !result.ok) return;
      player->password = result.hash;
      // A failed save is only logged: the new hash stays in memory and is used for the logins that
      // follow.
      if (!lobby_->SaveRoomFile()) LogF("*** Cannot save the room file. (Player edit)");
      return;
  }
}

// Runs the checks that only apply to new players, then starts the hashing job that leads to
// CreateNewPlayer. Each refusal sends one answer and stops.
void ZGLobbyCallback::ContinueNewPlayer(const PendingPassword& login, ZGLobbyPlayer* existing,
                                        const std::string& password) {
  const int connection = login.connection;
  const char* nameC = login.name.c_str();
  const char* codeC = login.code.c_str();
  // An invalid code is not counted here, as the next check refuses it anyway.
  if (login.codeValid && lobby_->CountPlayersWithCode(login.code) >= lobby::kMaxPlayersPerCode) {
    ServeLoginAnswer(connection, kLoginTooManyLocal, 0, {}, true, false);
    Status("Client Login Failed - Too many local players");
    LogF(
        ">>> Login failed. Too many local players. (Name: %s, RegCode: %s, Ver: %d, "
        "ClientID: %d)",
        nameC, codeC, login.version, connection);
    return;
  }
  std::string refusal;
  // With an invalid code the name is not checked and refusal stays empty, so the answer below
  // picks its text by codeValid.
  if (!login.codeValid || !ValidatePlayerName(login.name, refusal)) {
    ServeLoginAnswer(connection, kLoginError, 0,
                     login.codeValid ? refusal : "Invalid installation code.", false, true);
    LogF(">>> Login failed. Invalid name or code. (Name: %s, RegCode: %s, ClientID: %d)", nameC,
         codeC, connection);
    return;
  }
  if (existing || !lobby_->NameIsFree(login.name)) {
    // The answer's text carries the offered name. It is empty if SuggestFreeName finds none.
    const std::string offer = lobbynames::SuggestFreeName(
        login.name, [this](const std::string& n) { return lobby_->NameIsFree(n); });
    ServeLoginAnswer(connection, kLoginNameTaken, 0, offer, true, true);
    Status("Client Login Failed - Name is not unique");
    LogF(">>> Login failed. Name not unique (Name: %s, RegCode: %s, Ver: %d, ClientID: %d)", nameC,
         codeC, login.version, connection);
    return;
  }
  // This allowance is taken last, so tries refused for their code or name do not use it up. The
  // host's own login does not draw on it.
  if (connection != lobby::kLocalConnection &&
      !newPlayersByAddress_.Take(env_.connections->GetPeerAddress(connection).ip, NowMs())) {
    ServeLoginAnswer(connection, kLoginError, 0,
                     "Too many new players from your address. Try again later.", false, true);
    LogF(">>> Login failed. Too many new players. (Name: %s, ClientID: %d)", nameC, connection);
    return;
  }
  // The copy keeps connection, epoch, name and code. Only the kind changes, which sends the result
  // to CreateNewPlayer.
  PendingPassword create = login;
  create.kind = PendingPassword::kNewPlayer;
  ZGPasswordJob job;
  job.kind = ZGPasswordJob::kHash;
  job.password = password;
  job.cost = env_.passwordCost;
  StartPasswordWork(std::move(create), std::move(job));
}

// Adds the player once the hash is ready, saves the room and only then answers.
void ZGLobbyCallback::CreateNewPlayer(const PendingPassword& login, const std::string& hash) {
  const int connection = login.connection;
  // The ladder is walked again: the room may have changed while the password was hashed.
  if (!lobby_->NameIsFree(login.name) ||
      lobby_->CountPlayersWithCode(login.code) >= lobby::kMaxPlayersPerCode) {
    ContinueNewPlayer(login, lobby_->FindPlayerByName(login.name), {});
    return;
  }
  ZGLobbyPlayer* own = nullptr;
  if (connection == lobby::kLocalConnection && localPlayer_ &&
      !lobby_->FindPlayer(localPlayer_->id)) {
    // The host's own record made before logging in takes the next ID.
    own = localPlayer_;
  }
  std::unique_ptr<ZGLobbyPlayer> fresh = lobby_->MakePlayer();
  fresh->name = login.name;
  fresh->installationCode = login.code;
  fresh->password = hash;
  fresh->connection = connection;
  if (connection != lobby::kLocalConnection) {
    fresh->ip = env_.connections->GetPeerAddress(connection).ip;
    fresh->port = env_.connections->GetPeerPort(connection);
  }
  fresh->status = lobby::kStatusOnline;
  fresh->lastLogin = ZGLobbyTime::Now();
  // The new record replaces the host's earlier one, so the rights and notes set there have to be
  // carried over.
  if (own) {
    fresh->rights = own->rights;
    fresh->notes = own->notes;
  }
  // fresh is empty after the move, so everything below works through the returned pointer.
  ZGLobbyPlayer* player = lobby_->AddPlayer(std::move(fresh));
  if (!lobby_->SaveRoomFile()) {
    // Nobody is told "created" for a player the room cannot keep.
    lobby_->TakeBackPlayer(player->id);
    // The player has just been taken back, so this branch reads the name from login and no longer
    // touches player.
    ServeLoginAnswer(connection, kLoginError, 0,
                     "Server error: the game room cannot save new players now.", false, true);
    Status("Client Login Failed - Room file cannot be written");
    LogF("*** Cannot save the room file: new player refused. (Name: %s, ClientID: %d)",
         login.name.c_str(), connection);
    return;
  }
  // Set only after the save succeeded, so a refused creation leaves the host's earlier record in
  // place.
  if (connection == lobby::kLocalConnection) localPlayer_ = player;
  lobby_->RankPlayers();
  loginFailuresByAddress_.Succeeded(AddressKey(connection));
  ServeLoginAnswer(connection, kLoginNew, player->id, player->name, true, true);
  Status(player->name + " logs in for the first time!");
  LogF(">>> Login new. (PlayerID: %d, Name: %s, RegCode: %s, Ver: %d, ClientID: %d)", player->id,
       login.name.c_str(), login.code.c_str(), login.version, connection);
}

// Returns true when it has already sent the refusal, and the caller must then stop without a
// second answer. It runs before the password job and again after it, since a player can be deleted
// or banned while the worker runs.
bool ZGLobbyCallback::RefuseDeletedOrBanned(const PendingPassword& login,
                                            const ZGLobbyPlayer& player) {
  const int connection = login.connection;
  if (player.IsDeleted()) {
    ServeLoginAnswer(connection, kLoginDeleted, 0, {}, false, false);
    Status("Can't login, player deleted.");
    LogF(
        ">>> Login failed. Player deleted. (PlayerID: %d, Name: %s, RegCode: %s, Ver: %d, "
        "ClientID: %d/%d)",
        player.id, login.name.c_str(), login.code.c_str(), login.version, connection,
        player.connection);
    return true;
  }
  if (lobby_->IsCodeBanned(player.installationCode)) {
    ServeLoginAnswer(connection, kLoginBanned, 0, {}, true, false);
    Status("Client Login Failed - Banned Regcode");
    LogF(">>> Login failed. Banned Redcode. (Name: %s, RegCode: %s, Ver: %d, ClientID: %d)",
         login.name.c_str(), login.code.c_str(), login.version, connection);
    return true;
  }
  return false;
}

// Finishes a login for a known player. The order matters: deletion and ban come first, then the
// password, then whether the player is already on, and only after these is anything changed in the
// records.
void ZGLobbyCallback::LoginExisting(const PendingPassword& login, ZGLobbyPlayer& player,
                                    bool passwordOk) {
  const int connection = login.connection;
  const std::string& name = login.name;
  const std::string& code = login.code;
  const uint32_t version = login.version;
  if (RefuseDeletedOrBanned(login, player)) return;
  if (!passwordOk) {
    LoginFailed(login);
    ServeLoginAnswer(connection, kLoginWrongPassword, player.id, {}, true, false);
    Status("Client Login Failed - Incorrect login data");
    LogF(
        ">>> Login failed. Incorrect info. (PlayerID: %d, Name: %s/%s, RegCode: %s/%s, Ver: "
        "%d, ClientID: %d)",
        player.id, name.c_str(), player.name.c_str(), code.c_str(), player.installationCode.c_str(),
        version, connection);
    return;
  }
  // Both -1 and kNoConnection mean that nobody is on. The player's present connection also counts
  // as free, so logging in again on it works. A login from elsewhere is refused and the running
  // session stays.
  const bool free = player.connection == -1 || player.connection == lobby::kNoConnection ||
                    player.connection == connection;
  if (!free) {
    ServeLoginAnswer(connection, kLoginAlreadyOn, 0, {}, false, false);
    Status("Someone already logged on as player ...");
    LogF(
        ">>> Login failed. Already on. (PlayerID: %d, Name: %s, RegCode: %s, Ver: %d, "
        "ClientID: %d/%d)",
        player.id, name.c_str(), code.c_str(), version, connection, player.connection);
    return;
  }
  // A connection holds one player: whoever was logged in on it before is logged out.
  if (ZGLobbyPlayer* previous = PlayerOn(connection); previous && previous != &player) {
    // This must happen before player.connection is set below, otherwise PlayerOn could find the
    // new player instead of the previous one.
    LeaveAnyChatRoom(*previous);
    previous->connection = lobby::kNoConnection;
    // Clears just the transient bits and leaves the other status bits as they were. The complement
    // is an int, hence the cast back to 16 bits.
    previous->status &= static_cast<uint16_t>(~lobby::kStatusTransient);
  }
  loginFailuresByAddress_.Succeeded(AddressKey(connection));
  // Clears only the count for the kind of code used. A login with the player's own code leaves the
  // failures under foreign codes standing.
  loginFailuresByName_.Succeeded(NameKey(name, OwnCode(&player, code, login.codeValid)));
  player.BumpUpdateCount();
  player.lastLogin = ZGLobbyTime::Now();
  player.status |= lobby::kStatusOnline;
  player.connection = connection;
  if (connection == lobby::kLocalConnection) {
    // The host's player has no peer address, so ip and port keep their earlier values.
    localPlayer_ = &player;
  } else {
    player.ip = env_.connections->GetPeerAddress(connection).ip;
    player.port = env_.connections->GetPeerPort(connection);
  }
  ++lobby_->playerChanges;
  ServeLoginAnswer(connection, kLoginExisting, player.id, player.name, true, true);
  Status(player.name + " logs in!");
  LogF(">>> Login Success. (PlayerID: %d, Name: %s, RegCode: %s, Ver: %d, ClientID: %d)", player.id,
       player.name.c_str(), code.c_str(), version, connection);
}
