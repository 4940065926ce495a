// Hosted games, first half: hosting, listing and cancelling games, the join handshake and
// the start of a game.
#include <algorithm>
#include <cstdio>

#include "gameplay/CVGameSession.h"
#include "gameplay/CVGameplayNet.h"
#include "gameroom/ZGLobbyCallback.h"
#include "net/ZGConnectionManager.h"

using namespace lobbymsg;

namespace {
// Given to activity_ in SendJoinRequest as the limit on waiting for the host's answer, 20 seconds
// in all.
constexpr int kJoinWaitMs = 20000;
constexpr int kStartWaitMs = 20000;
// Loaded into startCountdown_ once the start message is accepted, so 5 seconds; a float because it
// is a running time and not a fixed limit.
constexpr float kStartCountdownMs = 5000.0f;
}  // namespace

// The null test comes first because a game nobody has joined has a null opponent, and a null
// player would otherwise match it. ServerGameInit relies on this when it passes on whatever
// PlayerOn returned.
bool ZGLobbyCallback::IsGamePlayer(const ZGLobbyGame& game, const ZGLobbyPlayer* player) const {
  return player && (game.host == player || game.opponent == player);
}

void ZGLobbyCallback::QueueScene(const std::string& className, const std::string& typeName) {
  if (switchScene_) switchScene_(className, typeName);
}

// Without a net view the text falls back to a plain message box, and the id, the yes/no choice and
// the time limit are dropped.
void ZGLobbyCallback::ShowGameBox(int32_t id, const std::string& text, bool yesNo,
                                  int32_t timeOutMs) {
  if (netView_) {
    netView_->ShowGameBox(id, text, yesNo, timeOutMs);
  } else {
    ui_->MessageBox(text);
  }
}

// The gameplay object can be attached before or after the start message comes in. HandleStartGame
// keeps the seed in boardOrderSeed_ and this method passes it on, so either order ends with the
// seed delivered. The pointers are stored as given, and null detaches.
void ZGLobbyCallback::SetNetGame(ZGNetGameView* view, CVGameplayNet* gameplay) {
  netView_ = view;
  netGameplay_ = gameplay;
  if (gameplay) {
    gameplay->SetLink(this);
    gameplay->SetBoardOrderSeed(boardOrderSeed_);
  }
}

// The room uses this to tell one connection about a game, above all the id the game has in the
// room. The layout must match SendGameInfo: host id, game id, then options, with -1 for a game
// without a host.
void ZGLobbyCallback::SendGameInfoTo(int connection, const ZGLobbyGame& game) {
  LobbyMessage m(kGameInfo, kShort);
  m.Int(game.host ? game.host->id : -1).Int(game.id);
  if (!game.WriteOptions(m.Stream())) m.MarkOverflow();
  SendOrdered(connection, m);
}

// ---- hosting, listing, cancelling ------------------------------------------------------

ZGLobbyGame* ZGLobbyCallback::HostGame(int32_t difficulty, bool randomBoards, int32_t timeLimit,
                                       int32_t boardSetNumber) {
  if (!lobby_ || !localPlayer_) return nullptr;
  // A game of ours still open is withdrawn before the new record is made. The order matters,
  // because RequestCancelGame also resets ownGame_ and would throw the new record away.
  if (currentGame_ && currentGame_->host == localPlayer_ && currentGame_->state == lobbygame::kOpen)
    RequestCancelGame();
  ownGame_ = CreateGameRecord();
  if (auto* options = dynamic_cast<CVLobbyGame*>(ownGame_.get())) {
    // Out-of-range choices are pulled to the nearest limit instead of being refused: a difficulty
    // of 7 becomes 3, a time limit of -2 becomes 0 and a board set number of 300 becomes 255.
    options->difficulty = std::clamp(difficulty, 0, 3);
    options->randomBoards = randomBoards;
    options->timeLimit = std::clamp(timeLimit, 0, 5);
    options->boardSet = std::clamp(boardSetNumber, 0, 255);
  }
  // An id of -1 tells ServerGameInfo to create a new game. Until the room answers, the record
  // lives in ownGame_ and is not part of the lobby's list.
  ownGame_->id = -1;
  ownGame_->host = localPlayer_;
  ZGLobbyGame* pending = ownGame_.get();
  // On the room's own host, ServerGameInfo moves ownGame_ into the model and sets currentGame_,
  // which is why the return value below prefers currentGame_. On a client the record is still
  // pending in ownGame_ at this point.
  SendGameInfo(*pending);
  // On the room's own host the game is in the model now.
  return currentGame_ ? currentGame_ : ownGame_.get();
}

void ZGLobbyCallback::SendGameInfo(ZGLobbyGame& game) {
  if (!lobby_) return;
  LobbyMessage m(kGameInfo, kShort);
  m.Int(game.host ? game.host->id : -1).Int(game.id);
  if (!game.WriteOptions(m.Stream())) m.MarkOverflow();
  Status("Sending game info ...");
  LogF(">>> Sending game info. (HostID: %d, GameID: %d, Client: %d)",
       game.host ? game.host->id : -1, game.id, serverSlot_);
  SendToServer(m, ZGConnectionManager::kOrdered);
}

// Handles three cases by game id: -1 creates a game, a known id updates its options, and an
// unknown id adds a game under the id given. They meet again at the end, where the host's status
// and game pointer are brought into line.
void ZGLobbyCallback::ServerGameInfo(int connection, LobbyReader& in) {
  const int32_t hostId = in.Int();
  const int32_t gameId = in.Int();
  ZGLobbyPlayer* host = lobby_->FindPlayer(hostId);
  if (!host) {
    LogF("Received Game Information from Unknown Player (PlayerID: %d, GameID: %d)", hostId,
         gameId);
    return;
  }
  // Only the host itself describes its game.
  if (!Bound(connection, hostId, "game info")) return;
  ZGLobbyGame* game = nullptr;
  if (gameId == -1) {
    // One hosted game a player: an older one not yet started gives way.
    if (host->game && host->game->host == host && host->game->state == lobbygame::kOpen)
      lobby_->RemoveGame(host->game->id);
    std::unique_ptr<ZGLobbyGame> fresh;
    // For the room's own host the pending record itself goes into the model, so no second copy of
    // the game exists. Other connections get a newly made record.
    if (connection == lobby::kLocalConnection && ownGame_) fresh = std::move(ownGame_);
    if (!fresh) fresh = CreateGameRecord();
    // Options that cannot be read end the request before anything is added, and the record is
    // destroyed with its unique_ptr.
    if (!fresh->ReadOptions(in.Stream())) return;
    fresh->host = host;
    fresh->state = lobbygame::kOpen;
    game = lobby_->AddGame(std::move(fresh));
    if (!game) return;
    LogF("<<< Received game info. Created new game. (HostID: %d, GameID: %d, Client: %d)", hostId,
         game->id, connection);
    if (connection == lobby::kLocalConnection) currentGame_ = game;
    // Sent after AddGame, because the reply takes its id from the added record. The sender sent -1
    // and learns the real id here; ClientGameInfo then files its pending game under it.
    SendGameInfoTo(connection, *game);
  } else if ((game = lobby_->FindGame(gameId)) != nullptr) {
    // Bound ties the host id to the connection but says nothing about the game. This test keeps a
    // player from changing the options of a game that belongs to somebody else.
    if (game->host != host) {
      LogF("*** Refused game info for another host's game. (HostID: %d, GameID: %d, Client: %d)",
           hostId, gameId, connection);
      return;
    }
    game->ReadOptions(in.Stream());
  } else {
    auto fresh = CreateGameRecord();
    if (!fresh->ReadOptions(in.Stream())) return;
    fresh->id = gameId;
    fresh->host = host;
    game = lobby_->AddGameKeepId(std::move(fresh));
    if (!game) return;
    LogF("<<< Received game info for unknown game (HostID: %d, Given ID: %d, Client: %d)", hostId,
         gameId, connection);
    SendGameInfoTo(connection, *game);
  }
  // A game that is not over marks its host as hosting. For a finished one the pointer is cleared
  // only if it still leads to this game, so a newer game of the same host is left alone.
  if (game->state != lobbygame::kOver) {
    host->status |= lobby::kStatusHosting;
    host->game = game;
  } else if (host->game == game) {
    host->game = nullptr;
  }
  host->BumpUpdateCount();
  ++lobby_->gameChanges;
}

// Client side of the game info message: updates a known game or adds it under the room's id, so
// ids agree on both sides.
void ZGLobbyCallback::ClientGameInfo(LobbyReader& in) {
  const int32_t hostId = in.Int();
  const int32_t gameId = in.Int();
  if (mode_ == kServer) return;  // the room's own host shares the room's model
  ZGLobbyPlayer* host = lobby_->FindPlayer(hostId);
  ZGLobbyGame* game = lobby_->FindGame(gameId);
  if (game) {
    game->ReadOptions(in.Stream());
  } else {
    std::unique_ptr<ZGLobbyGame> fresh;
    // When the room answers our own HostGame, the pending record is moved into the model instead
    // of being built anew. Another host's game must not use it up, hence the comparison with
    // localPlayer_.
    if (host && host == localPlayer_ && ownGame_) fresh = std::move(ownGame_);
    if (!fresh) fresh = CreateGameRecord();
    if (!fresh->ReadOptions(in.Stream())) return;
    fresh->id = gameId;
    fresh->host = host;
    game = lobby_->AddGameKeepId(std::move(fresh));
    if (!game) return;
  }
  // The host may be unknown here. The game is then still listed, with a null host, so code that
  // reads game->host has to check it first.
  if (host) {
    host->status |= lobby::kStatusHosting;
    host->game = game;
    if (host == localPlayer_) currentGame_ = game;
  }
  ++lobby_->gameChanges;
}

// Withdraws the local player's hosted game. If the current game belongs to someone else, only the
// pending ownGame_ is dropped and currentGame_ stays as it is.
void ZGLobbyCallback::RequestCancelGame() {
  if (!lobby_ || !localPlayer_) return;
  ZGLobbyGame* game = currentGame_;
  if (!game || game->host != localPlayer_) {
    ownGame_.reset();
    return;
  }
  // The id is copied now because the record may be gone before the last use of it: the removal
  // takes place further down, here or in ServerCancelGame.
  const int32_t gameId = game->id;
  if (mode_ == kClient) {
    LobbyMessage m(kCancelGame, kShort);
    m.Int(localPlayer_->id).Int(gameId);
    SendToServer(m, ZGConnectionManager::kOrdered);
    LogF(">>> Request cancel game. (HostID: %d, GameID: %d)", localPlayer_->id, gameId);
    // A client removes its own copy at once, without waiting for a reply. In the other branch the
    // model is the room's, so the removal is left to ServerCancelGame, which checks the sender and
    // the state first.
    lobby_->RemoveGame(gameId);
  } else {
    LobbyMessage m(kCancelGame, kShort);
    m.Int(localPlayer_->id).Int(gameId);
    SendToServer(m, ZGConnectionManager::kOrdered);
  }
  // The complement is computed as an int, so the cast brings the mask back to the 16 bits of the
  // status field.
  localPlayer_->status &= static_cast<uint16_t>(~lobby::kStatusHosting);
  currentGame_ = nullptr;
  ownGame_.reset();
  ++lobby_->updateNumber;
}

// Removes a game only for its own host and only while it is open. A refusal is logged and changes
// nothing, and no reply is sent in either case.
void ZGLobbyCallback::ServerCancelGame(int connection, LobbyReader& in) {
  const int32_t hostId = in.Int();
  const int32_t gameId = in.Int();
  ZGLobbyGame* game = lobby_->FindGame(gameId);
  // The value -1 stands for a game that was not found, so the log lines below can print a state
  // without touching a null game.
  const int32_t state = game ? game->state : -1;
  ZGLobbyPlayer* sender = PlayerOn(connection);
  // The sender is taken from the connection and must match both the id in the message and the
  // game's host. Past this test game->host is known to be non-null.
  if (game && (!sender || sender->id != hostId || game->host != sender)) {
    LogF("<<< Received cancel game request. Not from host. (HostID: %d, GameID: %d, State: %d)",
         hostId, gameId, state);
    return;
  }
  if (!game || game->state != lobbygame::kOpen) {
    LogF(
        "<<< Received cancel game request. Not found or can't cancel. (HostID: %d, GameID: %d, "
        "State: %d)",
        hostId, gameId, state);
    return;
  }
  // The host is fetched before RemoveGame, since the game record must not be read after it.
  ZGLobbyPlayer* host = game->host;
  lobby_->RemoveGame(gameId);
  host->status &= static_cast<uint16_t>(~lobby::kStatusHosting);
  host->BumpUpdateCount();
  LogF("<<< Received cancel game request. Success. (HostID: %d, GameID: %d, State: %d)", hostId,
       gameId, state);
}

// Sends the ids of the games already known here along with the request. At most 100 go out: with
// 130 games the count written is 100 and the first 100 ids follow, so count and ids agree.
void ZGLobbyCallback::RequestGameList() {
  if (!lobby_) return;
  LobbyMessage m(kGameList, kList);
  const size_t count = std::min<size_t>(lobby_->games.size(), 100);
  m.Bits(static_cast<uint32_t>(count), 16);
  for (size_t i = 0; i < count; ++i) m.Int(lobby_->games[i]->id);
  Status("Requesting Game List ...");
  LogF(">>> Requesting Game List. (Num Games: %d)", static_cast<int>(count));
  SendToServer(m, ZGConnectionManager::kOrdered);
}

void ZGLobbyCallback::RequestGameInfo(int32_t gameId) {
  LobbyMessage m(kGameInfoRequest, kShort);
  m.Int(gameId);
  SendToServer(m, ZGConnectionManager::kOrdered);
}

// ---- join handshake --------------------------------------------------------------------

void ZGLobbyCallback::SendJoinRequest(int32_t ownId, int32_t hostId, int32_t gameId) {
  if (!lobby_) return;
  // The state is set before the message goes out, because HandleJoinAnswer drops an answer that
  // arrives in any state but kAwaitingJoin.
  activity_.Set(kAwaitingJoin, kJoinWaitMs);
  // Throughout the handshake slot 5 holds the host id, slot 6 the opponent id and slot 7 the game
  // id. HandleJoinRequest, SendJoinAnswer and HandleJoinAnswer read them by these numbers.
  activity_.ints[6] = ownId;
  activity_.ints[5] = hostId;
  activity_.ints[7] = gameId;
  joiningGame_ = lobby_->FindGame(gameId);
  LobbyMessage m(kJoinRequest, kShort);
  m.Int(ownId).Int(hostId).Int(gameId);
  Status("Sending join request ...");
  LogF(">>> Sending join request. (OpponentID: %d, HostID: %d, GameID: %d)", ownId, hostId, gameId);
  SendToServer(m, ZGConnectionManager::kOrdered);
}

// Passes a join request on to the game's host. The room decides nothing about the answer; it
// checks that the ids exist and that the sender speaks for itself, then relays or handles the
// request locally.
void ZGLobbyCallback::ServerJoinRequest(int connection, LobbyReader& in) {
  const int32_t opponentId = in.Int();
  const int32_t hostId = in.Int();
  const int32_t gameId = in.Int();
  LogF("<<< Received join request. (OpponentID: %d, HostID: %d, GameID: %d)", opponentId, hostId,
       gameId);
  ZGLobbyPlayer* opponent = lobby_->FindPlayer(opponentId);
  ZGLobbyPlayer* host = lobby_->FindPlayer(hostId);
  ZGLobbyGame* game = lobby_->FindGame(gameId);
  if (!opponent || !host || !game) {
    Status("Could not find opponent, host or game for join request");
    LogF(
        ">>> Forwarding join request. Cound not find opp, host or game. (OpponentID: %d, HostID: "
        "%d, GameID: %d)",
        opponentId, hostId, gameId);
    return;
  }
  // A join request speaks for the player on the connection it came from only.
  if (!Bound(connection, opponentId, "join request") || !RelayAllowed(connection)) return;
  // The host sits on this machine, so its handler is called directly and no message is sent.
  if (host->connection == lobby::kLocalConnection) {
    HandleJoinRequest(opponentId, hostId, gameId);
    return;
  }
  if (!IsConnected(host->connection)) {
    Status("Host not found ...");
    LogF(
        ">>> Forwarding join request. Host not found or not connected. (OpponentID: %d, HostID: "
        "%d, GameID: %d, Client: %d)",
        opponentId, hostId, gameId, host->connection);
    return;
  }
  LobbyMessage m(kJoinRequest, kShort);
  m.Int(opponentId).Int(hostId).Int(gameId);
  Relay(connection, host->connection, ZGConnectionManager::kOrdered, m);
  Status("Forwarding join request ...");
  LogF(">>> Forwarding join request. (OpponentID: %d, HostID: %d, GameID: %d, Client: %d)",
       opponentId, hostId, gameId, host->connection);
}

// Both routes end in ForwardJoinAnswer's checks. The room's own host calls it as the local
// connection, while a client sends the same four values as a message.
void ZGLobbyCallback::ReplyToJoin(uint32_t answer, int32_t opponentId, int32_t hostId,
                                  int32_t gameId) {
  if (mode_ == kServer) {
    ForwardJoinAnswer(lobby::kLocalConnection, answer, opponentId, hostId, gameId);
    return;
  }
  LobbyMessage m(kJoinAnswer, kShort);
  m.Id(answer).Int(opponentId).Int(hostId).Int(gameId);
  SendToServer(m, ZGConnectionManager::kOrdered);
}

// Runs on the machine of the game's host. It either asks the player, which leads to SendJoinAnswer
// later, or replies at once with a host error or a busy answer.
void ZGLobbyCallback::HandleJoinRequest(int32_t opponentId, int32_t hostId, int32_t gameId) {
  if (!lobby_) return;
  ZGLobbyGame* game = lobby_->FindGame(gameId);
  if (!localPlayer_ || localPlayer_->id != hostId || !game || game->host != localPlayer_) {
    LogF(">>> Sending join response. Host error. (OpponentID: %d, HostID: %d, GameID: %d)",
         opponentId, hostId, gameId);
    ReplyToJoin(kJoinHostError, opponentId, hostId, gameId);
    return;
  }
  const int state = activity_.State();
  // A repeat of the request now on screen is ignored. Without this it would fall through to the
  // busy reply and turn away the very player being asked about.
  if (state == kAnsweringJoin && activity_.ints[6] == opponentId && activity_.ints[7] == gameId)
    return;  // the same request again
  // Waiting for a verdict on the last game counts as free, just like being in the lobby. Every
  // other state leads to the busy reply.
  if (state == kInLobby || state == kAwaitingVerdict) {
    activity_.Set(kAnsweringJoin);
    activity_.ints[6] = opponentId;
    activity_.ints[5] = hostId;
    activity_.ints[7] = gameId;
    ZGLobbyPlayer* opponent = lobby_->FindPlayer(opponentId);
    ui_->YesNoBox(ZGLobbyUi::kJoinRequest,
                  opponent ? opponent->name + " would like to join your game.\r\nDo you accept?"
                           : "An unrecognized player would like to join your game.\r\nDo you "
                             "accept?");
    return;
  }
  if (state == kAnsweringJoin) {
    Status(
        "Second join request received. Replied with busy message. You must answer the current "
        "request before new requests can be processed.");
  } else if (state == kAwaitingJoin) {
    Status(
        "Join request received. Replied with busy message. Cannot process join requests while "
        "waiting for join response.");
  } else {
    char text[128];
    std::snprintf(text, sizeof text, "Join request received. Replied with busy message. State = %d",
                  state);
    Status(text);
  }
  LogF(">>> Sending join response. Host busy. (OpponentID: %d, HostID: %d, GameID: %d, State: %d)",
       opponentId, hostId, gameId, state);
  ReplyToJoin(kJoinBusy, opponentId, hostId, gameId);
}

// Answers the request stored by HandleJoinRequest. The state test makes a second answer to the
// same question a no-op, since the first one already put the state back to kInLobby.
void ZGLobbyCallback::SendJoinAnswer(uint32_t answer) {
  if (!lobby_ || activity_.State() != kAnsweringJoin) return;
  const int32_t opponentId = activity_.ints[6];
  const int32_t hostId = activity_.ints[5];
  const int32_t gameId = activity_.ints[7];
  activity_.Set(kInLobby);
  if (answer == kJoinAccepted) {
    LogF(">>> Sending join response. Success. (OpponentID: %d, HostID: %d, GameID: %d)", opponentId,
         hostId, gameId);
  } else if (answer == kJoinNoAnswer) {
    LogF(">>> Sending join response. Timeout. (OpponentID: %d, HostID: %d, GameID: %d)", opponentId,
         hostId, gameId);
  } else {
    LogF(">>> Sending join response. Refused. (OpponentID: %d, HostID: %d, GameID: %d, Answer %d)",
         opponentId, hostId, gameId, answer);
  }
  // The answer must leave before InitGame sends its kGameInit. ForwardJoinAnswer fills in
  // game->opponent, and ServerGameInit turns away a game that has no opponent yet.
  ReplyToJoin(answer, opponentId, hostId, gameId);
  if (answer == kJoinAccepted) {
    if (chatState_.State() == kInChatRoom) LeaveChatRoom();
    InitGame(opponentId, hostId, gameId);
  }
}

void ZGLobbyCallback::ForwardJoinAnswer(int connection, uint32_t answer, int32_t opponentId,
                                        int32_t hostId, int32_t gameId) {
  // Repairs an answer whose first two values arrived in the wrong order. With answer 1042 and
  // opponent 2, the answer becomes 2 and the opponent 1042. This has to happen before the
  // acceptance check, which would otherwise look at the wrong value.
  if (answer > 6 && opponentId >= 0 && opponentId <= 6) {
    Status("Swapping response/opponentID");
    LogF(
        "*** Invalid join response detected. Swapping response and opponentid (Response: %d, "
        "OpponentID: %d, HostID: %d, GameID: %d)",
        answer, opponentId, hostId, gameId);
    const uint32_t swapped = answer;
    answer = static_cast<uint32_t>(opponentId);
    opponentId = static_cast<int32_t>(swapped);
  }
  // Only the host itself accepts a player into its game.
  if (answer == kJoinAccepted && !Bound(connection, hostId, "join answer")) return;
  if (!RelayAllowed(connection)) return;
  ZGLobbyPlayer* opponent = lobby_->FindPlayer(opponentId);
  if (!opponent) {
    Status("Unknown opponent for join response");
    LogF(
        ">>> Forwarding join response. Unknown opponent. (Response: %d, OpponentID: %d, HostID: "
        "%d, GameID: %d)",
        answer, opponentId, hostId, gameId);
    return;
  }
  if (!IsConnected(opponent->connection)) {
    Status("Opponent not connected ...");
    LogF(
        ">>> Forwarding join response. Opponent not connected. (Response: %d, OpponentID: %d, "
        "HostID: %d, GameID: %d, Client: %d)",
        answer, opponentId, hostId, gameId, opponent->connection);
    return;
  }
  ZGLobbyGame* game = lobby_->FindGame(gameId);
  // The opponent is recorded only for an accepted answer that names the right host and a game
  // still open. ServerGameInit later compares its ids with this field.
  if (answer == kJoinAccepted && game && game->host && game->host->id == hostId &&
      game->state == lobbygame::kOpen) {
    game->opponent = opponent;  // the game's second player from now on
  }
  LobbyMessage m(kJoinAnswer, kShort);
  m.Id(answer).Int(opponentId).Int(hostId).Int(gameId);
  Relay(connection, opponent->connection, ZGConnectionManager::kOrdered, m);
  Status("Forwarding join response ...");
  LogF(
      ">>> Forwarding join response. (Response: %d, OpponentID: %d, HostID: %d, GameID: %d, "
      "Client: %d)",
      answer, opponentId, hostId, gameId, opponent->connection);
}

// Runs on the joining player's side. An answer counts only while one is awaited and only for the
// game that was asked for, so late or mismatched answers leave the state untouched.
void ZGLobbyCallback::HandleJoinAnswer(uint32_t answer, int32_t opponentId, int32_t hostId,
                                       int32_t gameId) {
  if (!lobby_) return;
  LogF("<<< Received join response. (Response: %d, OpponentID: %d, HostID: %d, GameID: %d)", answer,
       opponentId, hostId, gameId);
  if (activity_.State() != kAwaitingJoin) {
    Status("Unexpected join response received");
    Log("*** Not expecting join response");
    return;
  }
  if (activity_.ints[7] != gameId) {
    Status("Incorrect join response received");
    Log("*** Incorrect join response");
    return;
  }
  ZGLobbyPlayer* host = lobby_->FindPlayer(hostId);
  const std::string hostName = host ? host->name : std::string("The host");
  if (answer == kJoinAccepted) {
    // A player cannot go on hosting while joining another game. The cancel must come before
    // InitGame, which points currentGame_ at the joined game and so loses track of the hosted one.
    if (currentGame_ && localPlayer_ && currentGame_->host == localPlayer_) RequestCancelGame();
    if (chatState_.State() == kInChatRoom) LeaveChatRoom();
    InitGame(localPlayer_ ? localPlayer_->id : opponentId, hostId, gameId);
    Status("Join request accepted ...");
    return;
  }
  // The player is back in the lobby state before any message box appears, whatever the reason for
  // the refusal.
  activity_.Set(kInLobby);
  Status("Join request unsuccessful ...");
  switch (answer) {
    case kJoinDeclined:
      ui_->MessageBox(hostName + " declined your request\r\nto join this game.");
      break;
    case kJoinHostError:
      ui_->MessageBox("There was a host side error\r\nprocessing your join request.");
      break;
    case kJoinServerError:
      ui_->MessageBox("There was a server side error\r\nprocessing your join request.");
      break;
    case kJoinNoAnswer:
      ui_->MessageBox(hostName + " did not respond to\r\nyour request to join this game.");
      break;
    case kJoinBusy:
      ui_->MessageBox(hostName +
                      " is presently busy with\r\nanother request and cannot answer "
                      "yours.\r\nTry again later.");
      break;
    default:
      Status("Unrecognized join response ...");
      break;
  }
}

// ---- starting --------------------------------------------------------------------------

void ZGLobbyCallback::InitGame(int32_t opponentId, int32_t hostId, int32_t gameId) {
  if (!lobby_ || !localPlayer_) return;
  const int state = activity_.State();
  if (state == kPlaying || state == kAwaitingEnd) return;
  verdictHeardFor_ = -1;  // a new game waits for its own verdict
  ZGLobbyGame* game = lobby_->FindGame(gameId);
  // A client may not have the game listed yet, so it makes a bare record with the right id. The
  // options arrive with the start message. In server mode the model is the room's own, and a
  // missing game ends the attempt.
  if (!game && mode_ == kClient) {
    auto fresh = CreateGameRecord();
    fresh->id = gameId;
    game = lobby_->AddGameKeepId(std::move(fresh));
  }
  if (!game) return;
  ZGLobbyPlayer* host = lobby_->FindPlayer(hostId);
  ZGLobbyPlayer* opponent = lobby_->FindPlayer(opponentId);
  game->host = host;
  game->opponent = opponent;
  game->state = lobbygame::kStarting;
  const bool localHosts = localPlayer_->id == hostId;
  ZGLobbyPlayer* remote = localHosts ? opponent : host;
  // Holds the id of the other side, not of the joiner. With host 3 and joiner 8 it is 8 on the
  // host's machine and 3 on the joiner's.
  opponentId_ = localHosts ? opponentId : hostId;
  localName_ = localPlayer_->name;
  opponentName_ = remote ? remote->name : std::string(localHosts ? "Opponent" : "Host");
  currentGame_ = game;
  LogF(">>> Initializing game. (HostID: %d, OppID: %d, GameID: %d)", hostId, opponentId, gameId);
  // State and currentGame_ are in place before kGameInit is sent, because HandleStartGame ignores
  // a start message without them.
  activity_.Set(kAwaitingStart, kStartWaitMs);
  activity_.ints[7] = gameId;
  activity_.ints[5] = hostId;
  activity_.ints[6] = opponentId;
  LobbyMessage m(kGameInit, kShort);
  m.Int(opponentId).Int(hostId).Int(gameId);
  SendToServer(m, ZGConnectionManager::kOrdered);
  QueueScene("CVNetGame", "netgame");
}

// Gathers the ready reports of the two players and starts the game when both are in. The first
// report only sets a flag and returns; the second one moves the game to kStarted and sends the
// start messages.
void ZGLobbyCallback::ServerGameInit(int connection, LobbyReader& in) {
  const int32_t opponentId = in.Int();
  const int32_t hostId = in.Int();
  const int32_t gameId = in.Int();
  ZGLobbyGame* game = lobby_->FindGame(gameId);
  ZGLobbyPlayer* sender = PlayerOn(connection);
  if (!game || !game->host || !game->opponent || game->host->id != hostId ||
      game->opponent->id != opponentId) {
    LogF(
        "<<< Received Game Init. Game not found. (OpponentID: %d, HostID: %d, GameID: %d, "
        "Client: %d)",
        opponentId, hostId, gameId, connection);
    return;
  }
  // Only the game's own two players get it going.
  if (!IsGamePlayer(*game, sender)) {
    LogF("*** Refused game init from outside the game. (GameID: %d, Client: %d)", gameId,
         connection);
    return;
  }
  // A late repeat of the report stops here, so gamesStarted_ is not raised twice and no second
  // start message goes out.
  if (game->state == lobbygame::kStarted || game->state == lobbygame::kPlaying) {
    LogF(
        "<<< Received Game Init. Already playing. (OpponentID: %d, HostID: %d, GameID: %d, "
        "GameState: %d, Client: %d)",
        opponentId, hostId, gameId, game->state, connection);
    return;
  }
  game->state = lobbygame::kStarting;
  // The flag follows the sender and not the ids in the message, so one player reporting twice
  // cannot stand in for the other.
  if (sender == game->host) game->hostReady = true;
  if (sender == game->opponent) game->opponentReady = true;
  LogF(
      "<<< Received Game Init. (OpponentID: %d, HostID: %d, GameID: %d, GameState: %d, Client: "
      "%d)",
      opponentId, hostId, gameId, game->state, connection);
  if (!game->hostReady || !game->opponentReady) return;
  ++gamesStarted_;
  game->state = lobbygame::kStarted;
  // Both players are marked as playing and out of the chat room before either is told to start;
  // the sending is a separate loop below.
  for (ZGLobbyPlayer* p : {game->host, game->opponent}) {
    p->status |= lobby::kStatusPlaying;
    p->status &= static_cast<uint16_t>(~lobby::kStatusInChatRoom);
    p->game = game;
    p->BumpUpdateCount();
  }
  ++lobby_->gameChanges;
  for (ZGLobbyPlayer* p : {game->host, game->opponent}) {
    LobbyMessage m(kStartGame, kShort);
    m.Int(game->id);
    // The options travel with the start message, so a client that holds just a bare record from
    // InitGame still gets the full settings.
    if (!game->WriteOptions(m.Stream())) m.MarkOverflow();
    LogF(">>> Sending start game. (GameID: %d, Client: %d)", game->id, p->connection);
    SendOrdered(p->connection, m);
  }
}

void ZGLobbyCallback::HandleStartGame(LobbyReader& in) {
  const int32_t gameId = in.Int();
  // Accepts the start only for the game InitGame prepared. A repeat is ignored too, because the
  // state is kPlaying by then.
  if (activity_.State() != kAwaitingStart || !currentGame_ || currentGame_->id != gameId) return;
  ZGLobbyGame* game = currentGame_;
  // The room's own host shares the server's record, whose options are already there.
  if (mode_ == kClient) game->ReadOptions(in.Stream());
  game->state = lobbygame::kStarted;
  activity_.Set(kPlaying);
  activity_.ints[7] = gameId;
  auto* options = dynamic_cast<CVLobbyGame*>(game);
  const int32_t setNumber = options ? options->boardSet : 0;
  // Game id and set number are the same on both machines, so both compute the seed from equal
  // inputs without sending it.
  boardOrderSeed_ = CVGameplayNet::BoardOrderSeed(gameId, setNumber);
  if (netGameplay_) netGameplay_->SetBoardOrderSeed(boardOrderSeed_);
  if (playSession_ && options) {
    CVGameOptions& o = playSession_->options;
    // The game carries the id of a board set, while selectedBoardSet is a position in the local
    // list, which can differ between machines. If the set is not found, the position keeps its
    // former value and the other options are still applied.
    const int index = boardSets_ ? FindBoardSetById(*boardSets_, setNumber) : -1;
    if (index < 0) {
      LogF("*** Board set %d of the game is not installed here.", setNumber);
    } else {
      o.selectedBoardSet = index;
    }
    o.difficulty = options->difficulty;
    o.randomBoards = options->randomBoards;
    o.timeLimit = options->timeLimit;
    o.repeatBoards = false;
    playSession_->players.clear();
    CVPlayerState local, remote;
    local.name = localName_;
    remote.name = opponentName_;
    // The local player goes in first, so index 0 means the player at this machine and the two
    // machines hold the list in opposite order. currentPlayer is 0 on both for that reason.
    playSession_->players.push_back(local);
    playSession_->players.push_back(remote);
    playSession_->currentPlayer = 0;
  }
  startCountdown_ = kStartCountdownMs;
  LogF("<<< Processing start game. (GameID: %d)", gameId);
}
