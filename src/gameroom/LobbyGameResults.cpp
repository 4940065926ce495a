// Hosted games, second half: the in-game messages and their relay, the end of a game, the
// final scores, the verdict and the countdowns of a running game.
#include <cstdio>

#include "gameplay/CVGameplayNet.h"
#include "gameroom/ZGLobbyCallback.h"
#include "net/ZGConnectionManager.h"

using namespace lobbymsg;

namespace {
// Carries a hosted game from its in-game messages to its verdict, for the server and for the
// players' own side. An end passes from FinishGame to ServerFinishGame, which tells both players;
// HandleFinishGame and EndLocalGame then send the final score back, and JudgeGame runs once the
// game is over and both scores are in, or when GamePulse's wait runs out. The local side tracks
// its step in activity_, whose countdowns end in OnGameStateExpired. JudgeGame takes the game off
// the lobby's list, so nothing may use the game after it.
constexpr int kEndWaitMs = 20000;
constexpr int kVerdictWaitMs = 10000;
// Three times the 10000 ms the other side may keep its box pending before it goes on, so a slow
// answer still arrives in time.
constexpr int kAcknowledgeWaitMs = 30000;
constexpr int kBoardBoxWaitMs = 10000;
// Half of kBoardBoxWaitMs: the box is due to close by itself first, and the countdown of
// kBoardChangeShown is the fallback.
constexpr int kBoardBoxCloseMs = 5000;
constexpr int kBoardStateBuffer = 256;
}  // namespace

// ---- dispatch --------------------------------------------------------------------------

void ZGLobbyCallback::DispatchGameServer(int connection, LobbyReader& in) {
  switch (in.Type()) {
    case kGameInfo:
      ServerGameInfo(connection, in);
      break;
    case kCancelGame:
      ServerCancelGame(connection, in);
      break;
    case kJoinRequest:
      ServerJoinRequest(connection, in);
      break;
    case kJoinAnswer: {
      const uint32_t answer = in.Id();
      const int32_t opponentId = in.Int();
      const int32_t hostId = in.Int();
      // The three reads above are locals to fix their order; the one left in the call can't be
      // reordered against another read.
      ForwardJoinAnswer(connection, answer, opponentId, hostId, in.Int());
      break;
    }
    case kGameInfoRequest: {
      const int32_t id = in.Int();
      if (ZGLobbyGame* game = lobby_->FindGame(id)) {
        SendGameInfoTo(connection, *game);
      } else {
        // An unknown id is answered too, so that the client can drop the game from its own list
        // when kGameGone arrives.
        LobbyMessage gone(kGameGone, kShort);
        gone.Int(id);
        SendOrdered(connection, gone);
      }
      break;
    }
    case kGameList: {
      // The client lists the game ids it knows. If it sends 3, 5 and 8, where 3 no longer exists,
      // 5 is over and 8 is open, it gets kGameGone for 3 and the details of 5 here; 8 is left to
      // the second loop, which sends every game that isn't over, known to the client or not.
      const uint32_t count = in.Bits(16);
      // The count comes from the message, so the loop also stops once the reader runs out: a count
      // of 500 followed by two ids handles two.
      for (uint32_t i = 0; i < count && in.Complete(); ++i) {
        const int32_t id = in.Int();
        if (!in.Complete()) break;
        ZGLobbyGame* game = lobby_->FindGame(id);
        if (!game) {
          LobbyMessage gone(kGameGone, kShort);
          gone.Int(id);
          SendOrdered(connection, gone);
        } else if (game->state == lobbygame::kOver) {
          SendGameInfoTo(connection, *game);
        }
      }
      for (const auto& game : lobby_->games) {
        if (game->state != lobbygame::kOver) SendGameInfoTo(connection, *game);
      }
      break;
    }
    case kGameInit:
      ServerGameInit(connection, in);
      break;
    case kEndGame:
      ServerEndGame(connection, in);
      break;
    case kEndStats:
      ServerEndStats(connection, in);
      break;
    default:
      break;
  }
}

// Reached from DispatchClient for the room's game messages and from ProcessInGame for verdicts.
// Fields are unpacked into locals first where a handler takes several, to keep their order on the
// wire.
void ZGLobbyCallback::DispatchGameClient(LobbyReader& in) {
  switch (in.Type()) {
    case kGameInfo:
      ClientGameInfo(in);
      break;
    case kGameGone: {
      const int32_t id = in.Int();
      // A server's lobby_ is the room's own list, so removal on this notice is limited to clients,
      // whose list is a copy.
      if (mode_ == kClient && lobby_->FindGame(id)) lobby_->RemoveGame(id);
      break;
    }
    case kJoinRequest: {
      const int32_t opponentId = in.Int();
      const int32_t hostId = in.Int();
      HandleJoinRequest(opponentId, hostId, in.Int());
      break;
    }
    case kJoinAnswer: {
      const uint32_t answer = in.Id();
      const int32_t opponentId = in.Int();
      const int32_t hostId = in.Int();
      HandleJoinAnswer(answer, opponentId, hostId, in.Int());
      break;
    }
    case kStartGame:
      HandleStartGame(in);
      break;
    case kEndGame: {
      const int32_t playerId = in.Int();
      const int32_t gameId = in.Int();
      HandleFinishGame(playerId, gameId, in.Int());
      break;
    }
    case kVerdict:
      HandleVerdict(in);
      break;
    default:
      if (IsInGame(in.Type())) HandleInGame(in);
      break;
  }
}

// ---- in-game messages ------------------------------------------------------------------

void ZGLobbyCallback::SendInGame(int32_t receiverId, int channel, const LobbyMessage& message) {
  if (!lobby_) return;
  // The server looks up the receiver's connection itself. A client has just the server to send to,
  // so there receiverId goes unused and the id written in the message does the routing.
  if (mode_ == kServer) {
    ZGLobbyPlayer* receiver = lobby_->FindPlayer(receiverId);
    // A player on the local connection has no remote end, so nothing is sent for them.
    if (receiver && receiver->connection != lobby::kLocalConnection)
      Send(receiver->connection, channel, message);
    return;
  }
  Send(serverSlot_, channel, message);
}

// Every in-game message but END_STATS and VERDICT names its receiver first. The server
// handles those for its own player and relays the rest, unchanged, but only between the two
// players of one running game.
void ZGLobbyCallback::ProcessInGame(int connection, const uint8_t* bytes, int length) {
  LobbyReader in(bytes, length);
  const uint32_t type = in.Type();
  // These two start with a game id, not a receiver's id, so they must branch off before the
  // receiver is read below.
  if (type == kEndStats || type == kVerdict) {
    if (mode_ == kServer) {
      if (type == kEndStats && lobby_) ServerEndStats(connection, in);
    } else if (connection == serverSlot_) {
      DispatchGameClient(in);
    }
    return;
  }
  // A client is an end point: it handles what the server sent and relays nothing.
  if (mode_ == kClient) {
    if (connection == serverSlot_) HandleInGame(in);
    return;
  }
  if (!lobby_) return;
  const int32_t receiverId = in.Int();
  ZGLobbyPlayer* sender = PlayerOn(connection);
  ZGLobbyPlayer* receiver = lobby_->FindPlayer(receiverId);
  ZGLobbyGame* game = sender ? sender->game : nullptr;
  // Both must point to the same game and be its host or opponent. A player of game 12 naming a
  // player of game 13 is dropped here, and so is a message after the end, because ServerFinishGame
  // clears both players' game pointers.
  if (!sender || !receiver || receiver == sender || !game || receiver->game != game ||
      !IsGamePlayer(*game, sender) || !IsGamePlayer(*game, receiver) ||
      (game->state != lobbygame::kStarted && game->state != lobbygame::kPlaying)) {
    LogF("*** In-game message 0x%08X outside a running game dropped. (To: %d, Client: %d)", type,
         receiverId, connection);
    return;
  }
  // A report names its sender too; it must be the player on the connection.
  if (type == kScoreUpdate || type == kBoardState) {
    const int32_t senderId = in.Int();
    if (senderId != sender->id) {
      LogF("*** In-game message 0x%08X naming another sender dropped. (Claimed: %d, Client: %d)",
           type, senderId, connection);
      return;
    }
    if (type == kScoreUpdate) {
      const uint32_t score = in.Id();
      // The running score is kept on the server so that JudgeGame has the latest reported value if
      // a final score never arrives; ServerEndStats overwrites it with the final one.
      if (auto* g = dynamic_cast<CVLobbyGame*>(game)) {
        if (sender == game->host) g->hostScore = static_cast<int32_t>(score);
        if (sender == game->opponent) g->opponentScore = static_cast<int32_t>(score);
      }
    }
  }
  if (receiver->connection == lobby::kLocalConnection) {
    // A fresh reader is needed because HandleInGame starts at the receiver's id, which the first
    // reader has already passed.
    LobbyReader local(bytes, length);
    HandleInGame(local);
    return;
  }
  ZGConnectionManager* cm = env_.connections;
  // relayFrom_ is set for the length of the RelayFits call and cleared at once, so that no later
  // call finds this connection still in it.
  relayFrom_ = connection;
  const bool fits = RelayFits(receiver->connection, length);
  relayFrom_ = lobby::kNoConnection;
  if (cm && fits && IsConnected(receiver->connection) &&
      length <= ZGConnectionManager::MaxPayload(ZGConnectionManager::kOrdered)) {
    // The second leg goes out on the ordered channel even for scores and board states, which their
    // senders put on the unreliable one.
    cm->QueueMessage(receiver->connection, ZGConnectionManager::kOrdered, bytes, length);
  }
}

// Handles an in-game message meant for the local player, coming from the server or, on the server,
// straight from ProcessInGame. The cases read their fields and check them before changing
// anything, so a short message or one for another game leaves the state as it was.
void ZGLobbyCallback::HandleInGame(LobbyReader& in) {
  if (!lobby_ || !localPlayer_) return;
  const uint32_t type = in.Type();
  const int32_t receiverId = in.Int();
  if (receiverId != localPlayer_->id || !currentGame_) return;
  switch (type) {
    case kScoreUpdate: {
      const int32_t senderId = in.Int();
      const uint32_t score = in.Id();
      const int32_t gameId = in.Int();
      if (!in.Complete() || gameId != currentGame_->id || senderId != opponentId_) return;
      if (auto* g = dynamic_cast<CVLobbyGame*>(currentGame_)) {
        // The sender is the opponent, who may be either side of the game: if the local player
        // joined, the opponent is the host and the score belongs in hostScore.
        if (currentGame_->host && currentGame_->host->id == senderId)
          g->hostScore = static_cast<int32_t>(score);
        else
          g->opponentScore = static_cast<int32_t>(score);
      }
      if (netGameplay_) netGameplay_->SetOpponentScore(score);
      break;
    }
    case kBoardState: {
      const int32_t senderId = in.Int();
      const int32_t gameId = in.Int();
      const int32_t number = static_cast<int32_t>(in.Bits(8));
      const uint32_t columns = in.Bits(8);
      const uint32_t rows = in.Bits(8);
      if (!in.Complete() || gameId != currentGame_->id || senderId != opponentId_) return;
      std::vector<uint8_t> present;
      // Just the lower half of the board is sent, with the middle row included when the count is
      // odd: 15 rows and 20 columns give 15 - 7 = 8 rows, or 160 flags. This must match the loop
      // in SendBoardState, which starts at rows / 2.
      present.reserve(static_cast<size_t>(rows - rows / 2) * columns);
      for (uint32_t i = 0; i < (rows - rows / 2) * columns; ++i) {
        present.push_back(static_cast<uint8_t>(in.Bits(1)));
        // Stops at the first missing bit, so a partly received board is never applied.
        if (!in.Complete()) return;
      }
      const int32_t local = netGameplay_ ? netGameplay_->LoadedBoardIndex() : -1;
      if (!netGameplay_ || !netGameplay_->ApplyOpponentBoardState(number, columns, rows, present))
        LogF("Brick Update Discarded (%d/%d)", number, local);
      break;
    }
    case kBoardFinished: {
      const uint32_t position = in.Id();
      if (!in.Complete()) return;
      // Also accepted while waiting for an acknowledgement of our own, which happens when both
      // players finish a board at about the same time.
      if (activity_.State() != kPlaying && activity_.State() != kBoardChangeSent) return;
      activity_.Set(kBoardChangeShown, kBoardBoxWaitMs);
      // Slot 7 of the timed state holds the game's id; ContinueAfterOpponentLeft and
      // OnGameStateExpired read it back.
      activity_.ints[7] = currentGame_->id;
      if (netGameplay_) netGameplay_->OpponentFinishedBoard(position);
      if (netView_) {
        netView_->ShowGameBox(ZGNetGameView::kBoxOpponentFinished,
                              "Your opponent has completed the board!\r\n\r\nClick 'OK' to "
                              "proceed to the next board.",
                              false, kBoardBoxCloseMs);
      } else if (netGameplay_) {
        // Without a view there is no box whose closing could acknowledge the change, so it is
        // acknowledged at once.
        netGameplay_->AcknowledgeBoardChange();
      }
      break;
    }
    case kBoardAck: {
      const uint32_t position = in.Id();
      // An acknowledgement counts only while one is awaited. The first sets kPlaying, so a
      // repeated one is ignored.
      if (!in.Complete() || activity_.State() != kBoardChangeSent) return;
      activity_.Set(kPlaying);
      activity_.ints[7] = currentGame_->id;
      if (netGameplay_) netGameplay_->OpponentAcknowledged(position);
      break;
    }
    default:
      break;
  }
}

// ---- the running game's reports (CVNetGameLink) ------------------------------------------

void ZGLobbyCallback::SendScoreUpdate(uint32_t score) {
  if (!currentGame_ || !localPlayer_) return;
  LobbyMessage m(kScoreUpdate, kShort);
  // The order receiver, sender, score, game is what ProcessInGame and HandleInGame read. The
  // message carries the whole score, not the gain, so an update lost on the unreliable channel is
  // made good by the next.
  m.Int(opponentId_).Int(localPlayer_->id).Id(score).Int(currentGame_->id);
  SendInGame(opponentId_, ZGConnectionManager::kUnreliable, m);
}

// Sends which cells in the lower half of the board are occupied, one flag per cell and row by row.
// Columns and rows travel in 8 bits each, so a board with more than 255 of either is not sent at
// all.
void ZGLobbyCallback::SendBoardState(int32_t boardNumber, const CVBoard& board) {
  if (!currentGame_ || !localPlayer_ || board.columns > 255 || board.rows > 255) return;
  LobbyMessage m(kBoardState, kBoardStateBuffer);
  m.Int(opponentId_).Int(localPlayer_->id).Int(currentGame_->id);
  // The board number is cut to its low 8 bits, so 300 arrives as 44.
  m.Bits(static_cast<uint32_t>(boardNumber) & 0xFF, 8).Bits(board.columns, 8).Bits(board.rows, 8);
  for (uint32_t r = board.rows / 2; r < board.rows; ++r) {
    for (uint32_t c = 0; c < board.columns; ++c) {
      m.Flag(board.At(static_cast<int32_t>(c), static_cast<int32_t>(r)) != 0);
    }
  }
  SendInGame(opponentId_, ZGConnectionManager::kUnreliable, m);
}

// Tells the opponent that this player finished the board, and starts the wait for the answer.
// HandleInGame ends that wait when kBoardAck arrives; otherwise the countdown ends in
// OnGameStateExpired. It uses the ordered channel because, unlike a score, this message is not
// followed by a newer one that would replace it.
void ZGLobbyCallback::SendBoardFinished(uint32_t newPosition) {
  if (!currentGame_ || !localPlayer_) return;
  activity_.Set(kBoardChangeSent, kAcknowledgeWaitMs);
  activity_.ints[7] = currentGame_->id;
  LobbyMessage m(kBoardFinished, kShort);
  m.Int(opponentId_).Id(newPosition);
  SendInGame(opponentId_, ZGConnectionManager::kOrdered, m);
}

// Answers the opponent's kBoardFinished and returns to kPlaying, which also ends the countdown of
// the box shown for it.
void ZGLobbyCallback::SendBoardAck(uint32_t position) {
  if (!currentGame_ || !localPlayer_) return;
  LobbyMessage m(kBoardAck, kShort);
  m.Int(opponentId_).Id(position);
  SendInGame(opponentId_, ZGConnectionManager::kOrdered, m);
  activity_.Set(kPlaying);
  activity_.ints[7] = currentGame_->id;
}

// ---- ending ----------------------------------------------------------------------------

void ZGLobbyCallback::FinishGame(int32_t playerId, int32_t gameId, int32_t reason) {
  if (!lobby_) return;
  ZGLobbyGame* game = lobby_->FindGame(gameId);
  ZGLobbyPlayer* player = lobby_->FindPlayer(playerId);
  // A kick may come without a known player; the other reasons need one, to check and name who
  // ended the game.
  if (!game || (!player && reason != kEndKicked)) {
    LogF(">>> Sending end game. Unknown game/sender (PlayerID: %d, GameID: %d, Reason: %d)",
         playerId, gameId, reason);
    return;
  }
  // A game ends once. Without this check a second request would count a quit twice and send the
  // end messages again.
  if (game->state == lobbygame::kOver) {
    LogF(">>> Sending end game. Already over. (PlayerID: %d, GameID: %d, Reason: %d)", playerId,
         gameId, reason);
    return;
  }
  if (reason != kEndKicked && !IsGamePlayer(*game, player)) {
    LogF(
        ">>> Sending end game. Not host/opponent. (PlayerID: %d, GameID: %d, Reason: %d, Host: %d, "
        "Opp: %d)",
        playerId, gameId, reason, game->host ? game->host->id : -1,
        game->opponent ? game->opponent->id : -1);
    return;
  }
  if (game == currentGame_) {
    // A repeated request must not restart the countdown, so Set is skipped when the wait is
    // already running; the slots are still refreshed.
    if (activity_.State() != kAwaitingEnd) activity_.Set(kAwaitingEnd, kEndWaitMs);
    activity_.ints[7] = gameId;
    activity_.ints[1] = playerId;
    activity_.ints[8] = reason;
  }
  if (mode_ == kServer) {
    // The server ends the game right away. A client just asks, and keeps its game until kEndGame
    // comes back or the kAwaitingEnd countdown runs out.
    ServerFinishGame(*game, player, reason);
    return;
  }
  LobbyMessage m(kEndGame, kShort);
  m.Int(playerId).Int(gameId).Int(reason);
  LogF(">>> Sending end game to server. (PlayerID: %d, GameID: %d, Reason: %d)", playerId, gameId,
       reason);
  SendToServer(m, ZGConnectionManager::kOrdered);
}

// Applies a client's request to end a game. The sender is found by the connection, not by the id
// in the message; FinishGame then checks the named player and whether the game is already over.
void ZGLobbyCallback::ServerEndGame(int connection, LobbyReader& in) {
  const int32_t playerId = in.Int();
  const int32_t gameId = in.Int();
  const int32_t reason = in.Int();
  ZGLobbyGame* game = lobby_->FindGame(gameId);
  ZGLobbyPlayer* sender = PlayerOn(connection);
  // Only the game's two players end it, and only an administrator's kick ends it by force.
  if (!game || !IsGamePlayer(*game, sender) || reason < kEndNormal || reason > kEndQuit) {
    LogF("*** Refused end game. (PlayerID: %d, GameID: %d, Reason: %d, Client: %d)", playerId,
         gameId, reason, connection);
    return;
  }
  FinishGame(playerId, gameId, reason);
}

// Ends the game on the server: frees both players, records why it ended, tells them, and starts
// the wait for their final scores. The game itself stays on the list with its host and opponent
// set, because the scores are still to be matched to them; a cancelled game is the exception.
void ZGLobbyCallback::ServerFinishGame(ZGLobbyGame& game, ZGLobbyPlayer* player, int32_t reason) {
  const int32_t playerId = player ? player->id : -1;
  auto* g = dynamic_cast<CVLobbyGame*>(&game);
  game.state = lobbygame::kOver;
  ZGLobbyPlayer* players[2] = {game.host, game.opponent};
  for (ZGLobbyPlayer* p : players) {
    if (!p) continue;
    p->status &= static_cast<uint16_t>(~(lobby::kStatusHosting | lobby::kStatusPlaying));
    // From here on ProcessInGame finds no game for these players and drops their in-game messages.
    p->game = nullptr;
    p->BumpUpdateCount();
  }
  game.hostReady = game.opponentReady = false;
  const bool quit = reason == kEndQuit || reason == kEndDisconnected;
  switch (reason) {
    case kEndNormal:
      ++gamesFinished_;
      break;
    case kEndCancelled:
      game.endReason = 1;
      break;
    case kEndDisconnected:
      game.state = lobbygame::kDisconnectedEnd;
      break;
    case kEndKicked:
      game.endReason = 10;
      break;
    default:
      break;
  }
  // The quit is charged now, before any score arrives. End reason 5 marks the host as the one who
  // left and 6 the opponent, and quitterId later makes JudgeGame give the win to the other side
  // without adding a loss.
  if (quit && player) {
    ++player->quits;
    player->BumpUpdateCount();
    game.endReason = player == game.host ? 5 : 6;
    if (g) g->quitterId = player->id;
    lobby_->RankPlayers();
  }
  ++lobby_->gameChanges;
  Status("Sending end game messages ...");
  for (ZGLobbyPlayer* p : players) {
    if (!p) continue;
    LobbyMessage m(kEndGame, kShort);
    m.Int(playerId).Int(game.id).Int(reason);
    LogF(
        ">>> Sending end game to client. (FromPlayerID: %d, ToPlayerID: %d, GameID: %d, Reason: "
        "%d, Client: %d)",
        playerId, p->id, game.id, reason, p->connection);
    // The player who asked for the end gets the message too: a client leaves its game on this
    // answer, not on its own request.
    SendOrdered(p->connection, m);
  }
  // The disconnect case set another state for the time of the sends. ServerEndStats and GamePulse
  // act on kOver alone, so without this line such a game would not be judged by either.
  game.state = lobbygame::kOver;
  if (reason == kEndCancelled) {
    // Nobody reports a score for a game that never started.
    lobby_->RemoveGame(game.id);
    // The game is off the list now, so the code below must not touch the reference.
    return;
  }
  // A negative value means that no wait is running. GamePulse counts it down from 15000 ms.
  if (g && g->statsWaitMs < 0) g->statsWaitMs = lobbygame::kStatsWaitMs;
  // Scores that arrived before the end (the room's own host reports at once) are judged now.
  if (g && g->hostScoreArrived && g->opponentScoreArrived) JudgeGame(game);
}

// Acts on the server's word that the local game is over. If the opponent quit or dropped out and
// there is a view, a box is shown and ContinueAfterOpponentLeft finishes the job; in the other
// cases the game ends here at once.
void ZGLobbyCallback::HandleFinishGame(int32_t playerId, int32_t gameId, int32_t reason) {
  if (!lobby_ || !currentGame_ || currentGame_->id != gameId) return;
  LogF("<<< Processing end game. (PlayerID: %d, GameID: %d, ReasonID: %d)", playerId, gameId,
       reason);
  const bool otherPlayer = localPlayer_ && playerId != localPlayer_->id;
  if ((reason == kEndQuit || reason == kEndDisconnected) && otherPlayer && netView_) {
    activity_.ints[1] = playerId;
    activity_.ints[7] = gameId;
    activity_.ints[8] = reason;
    // Stops the running countdown, which could otherwise expire while the box is still open.
    activity_.Stop();
    netView_->ShowGameBox(ZGNetGameView::kBoxOpponentLeft,
                          reason == kEndQuit ? "Your opponent forfeits the game."
                                             : "Your opponent disconnected from the server.",
                          false, 0);
    return;
  }
  // The server removes a cancelled game without judging it, so no score is sent and no verdict
  // awaited.
  EndLocalGame(gameId, reason != kEndCancelled);
}

// The box's close ends the game here as any other end does: with the final score sent.
void ZGLobbyCallback::ContinueAfterOpponentLeft() {
  // The game may have ended or changed while the box was open; slot 7 still names the game the box
  // was about.
  if (!currentGame_ || currentGame_->id != activity_.ints[7]) return;
  EndLocalGame(currentGame_->id, true);
}

// Leaves without sending a score, so the state goes straight to kInLobby with no wait for a
// verdict.
void ZGLobbyCallback::LeaveGame() {
  if (!currentGame_) return;
  EndLocalGame(currentGame_->id, false);
}

// Takes the local player out of the game and back to the lobby scene, sending the final score
// first if asked. The id is passed by value, so it stays usable after the game is removed.
void ZGLobbyCallback::EndLocalGame(int32_t gameId, bool sendStats) {
  const uint32_t score = netGameplay_ ? netGameplay_->Score() : 0;
  // A verdict that came already (the room judged while a box of the game was still open)
  // is not waited for again.
  const bool verdictHeard = gameId == verdictHeardFor_;
  if (!sendStats || verdictHeard) activity_.Set(kInLobby);
  if (sendStats) {
    if (!verdictHeard) {
      // Set before the score goes out, so that the verdict that follows finds the waiting state it
      // has to clear.
      activity_.Set(kAwaitingVerdict, kVerdictWaitMs);
      activity_.ints[7] = gameId;
    }
    if (localPlayer_) {
      LogF(">>> Sending end stats (PlayerID: %d, GameID: %d, Score: %d)", localPlayer_->id, gameId,
           score);
      LobbyMessage m(kEndStats, kShort);
      m.Int(gameId).Int(localPlayer_->id).Id(score);
      SendToServer(m, ZGConnectionManager::kOrdered);
    }
  }
  if (localPlayer_) {
    localPlayer_->status &= static_cast<uint16_t>(~(lobby::kStatusHosting | lobby::kStatusPlaying));
    localPlayer_->game = nullptr;
  }
  // Only a client drops the game here. The server still needs it to collect the scores and judge
  // them.
  if (mode_ == kClient && lobby_ && lobby_->FindGame(gameId)) lobby_->RemoveGame(gameId);
  currentGame_ = nullptr;
  QueueScene("CVNetLobby", "CVNetLobby");
}

// ---- final scores and the verdict -------------------------------------------------------

void ZGLobbyCallback::ServerEndStats(int connection, LobbyReader& in) {
  const int32_t gameId = in.Int();
  const int32_t playerId = in.Int();
  const uint32_t score = in.Id();
  if (!in.Complete()) return;
  LogF(">>> Received End Stats (GameID: %d, PlayerID: %d, Score: %d)", gameId, playerId, score);
  auto* game = dynamic_cast<CVLobbyGame*>(lobby_->FindGame(gameId));
  ZGLobbyPlayer* player = lobby_->FindPlayer(playerId);
  // Besides being one of the game's players, the reported player must pass the Bound check against
  // the connection the score came on.
  if (!game || !player || !IsGamePlayer(*game, player) || !Bound(connection, playerId, "end stats"))
    return;
  // The first final score of each player stands; a second one changes nothing.
  if (player == game->host && !game->hostScoreArrived) {
    game->hostScore = static_cast<int32_t>(score);
    game->hostScoreArrived = true;
  } else if (player == game->opponent && !game->opponentScoreArrived) {
    game->opponentScore = static_cast<int32_t>(score);
    game->opponentScoreArrived = true;
  }
  // Scores may arrive before the end is processed. Then nothing is judged here, and
  // ServerFinishGame does it once the state is kOver.
  if (game->state == lobbygame::kOver && game->hostScoreArrived && game->opponentScoreArrived)
    JudgeGame(*game);
}

// Decides the winner, updates the records and ranks, sends both players the verdict and removes
// the game. The removal also keeps a game from being judged twice, since a later score finds no
// game.
void ZGLobbyCallback::JudgeGame(ZGLobbyGame& base) {
  auto* game = dynamic_cast<CVLobbyGame*>(&base);
  if (!game) return;
  ZGLobbyPlayer* host = game->host;
  ZGLobbyPlayer* opponent = game->opponent;
  // Scores are stored signed but compared unsigned, as they are sent. A score of 3000000000 is
  // stored as -1294967296 and would lose to 5 without the cast.
  const uint32_t hostScore = static_cast<uint32_t>(game->hostScore);
  const uint32_t opponentScore = static_cast<uint32_t>(game->opponentScore);
  uint8_t verdict = hostScore > opponentScore   ? kVerdictHost
                    : opponentScore > hostScore ? kVerdictOpponent
                                                : kVerdictTie;
  // Whoever quit, forfeited or dropped out loses, whatever the scores (the quit is already
  // counted against them).
  const bool quitByHost = host && game->quitterId == host->id;
  const bool quitByOpponent = opponent && game->quitterId == opponent->id;
  // If the host quit leading 900 to 400, the opponent still wins. With no quitter both flags are
  // false and the scores decide.
  if (quitByHost != quitByOpponent) verdict = quitByHost ? kVerdictOpponent : kVerdictHost;
  ZGLobbyPlayer* winner = verdict == kVerdictHost       ? host
                          : verdict == kVerdictOpponent ? opponent
                                                        : nullptr;
  ZGLobbyPlayer* loser = verdict == kVerdictHost       ? opponent
                         : verdict == kVerdictOpponent ? host
                                                       : nullptr;
  if (winner) ++winner->wins;
  // A quitter already has the quit on record, so no loss is added to it.
  if (loser && loser->id != game->quitterId) ++loser->losses;
  for (ZGLobbyPlayer* p : {host, opponent}) {
    if (p) p->BumpUpdateCount();
  }
  lobby_->RankPlayers();
  for (ZGLobbyPlayer* p : {host, opponent}) {
    if (!p) continue;
    LobbyMessage m(kVerdict, kShort);
    // HandleVerdict reads these fields in the same order. A missing player is sent as id -1 with
    // the score kept.
    m.Int(game->id).Int(host ? host->id : -1).Id(hostScore).Int(opponent ? opponent->id : -1);
    m.Id(opponentScore).Bits(verdict, 8);
    LogF(
        ">>> Sending verdict. (GameID: %d, HostID: %d, HostScore: %d, OppID: %d, OppScore: %d, "
        "Verdict: %d, Client: %d)",
        game->id, host ? host->id : -1, hostScore, opponent ? opponent->id : -1, opponentScore,
        verdict, p->connection);
    SendOrdered(p->connection, m);
  }
  lobby_->RemoveGame(game->id);
  Status("Sending verdict ...");
}

// Shows the result of a game. It works from the message and not from currentGame_, which
// EndLocalGame has usually cleared by the time the verdict arrives.
void ZGLobbyCallback::HandleVerdict(LobbyReader& in) {
  const int32_t gameId = in.Int();
  const int32_t hostId = in.Int();
  const uint32_t hostScore = in.Id();
  const int32_t opponentId = in.Int();
  const uint32_t opponentScore = in.Id();
  const uint32_t verdict = in.Bits(8);
  if (!in.Complete() || !lobby_) return;
  ZGLobbyPlayer* host = lobby_->FindPlayer(hostId);
  ZGLobbyPlayer* opponent = lobby_->FindPlayer(opponentId);
  const std::string hostName = host ? host->name : "Host";
  const std::string opponentName = opponent ? opponent->name : "Opponent";
  char lines[200];
  // snprintf cuts the text to the buffer, so very long names shorten these two lines and don't
  // overrun them.
  std::snprintf(lines, sizeof lines, "%s : %u\r\n%s : %u", hostName.c_str(), hostScore,
                opponentName.c_str(), opponentScore);
  std::string text = std::string("Results\r\n\r\n") + lines + "\r\n\r\n";
  if (verdict == kVerdictHost) {
    text += hostName + " Wins!!";
  } else if (verdict == kVerdictOpponent) {
    text += opponentName + " Wins!!";
  } else {
    text += "It's a tie!";
  }
  ui_->MessageBox(text);
  LogF(
      ">>> Processing verdict. (GameID: %d, HostID: %d, HostScore: %d, OppID: %d, OppScore: %d, "
      "Verdict: %d)",
      gameId, hostId, hostScore, opponentId, opponentScore, verdict);
  // Remembered for the case where a box of the game is still open: EndLocalGame then sees that the
  // verdict has come and goes to kInLobby without waiting for it.
  verdictHeardFor_ = gameId;
  if (activity_.State() == kAwaitingVerdict) activity_.Set(kInLobby);
  // The verdict moved wins, losses and ranks: the lobby shows them as the room has them now
  // rather than at the next round of updates.
  if (mode_ == kClient) {
    for (const int32_t id : {hostId, opponentId}) {
      if (!lobby_->FindPlayer(id)) continue;
      LobbyMessage request(kPlayerDetailsRequest, kShort);
      request.Int(id);
      SendToServer(request, ZGConnectionManager::kOrdered);
    }
  }
}

// ---- countdowns ------------------------------------------------------------------------

void ZGLobbyCallback::OnGameStateExpired(ZGTimedState& state) {
  switch (state.State()) {
    case kAwaitingJoin:
      ui_->YesNoBox(ZGLobbyUi::kResendJoin,
                    "Your join request has timed out without a response.\r\nWould you like to "
                    "resend your request?");
      break;
    case kAwaitingStart: {
      Status("Timed out initializing game. Game cancelled.");
      Log("*** Timed out waiting for game start cue from server. Cancelling game.");
      ZGLobbyGame* game = lobby_ ? lobby_->FindGame(state.ints[7]) : nullptr;
      if (game) game->state = lobbygame::kStartTimedOut;
      // With a view, the box reports the failure; without one, the cancellation has to be sent
      // from here.
      if (netView_) {
        ShowGameBox(ZGNetGameView::kBoxStartTimedOut,
                    "Timed out initializing game.\r\nCancelling game ...", false, 0);
      } else if (localPlayer_) {
        ui_->MessageBox("Timed out initializing game.\r\nCancelling game ...");
        FinishGame(localPlayer_->id, state.ints[7], kEndCancelled);
      }
      break;
    }
    case kAwaitingEnd:
      Status("Timed out ending game.");
      Log("*** Timed out waiting for end game from server. Ending game.");
      ui_->MessageBox("Server connection timed out.\r\nEnding game.");
      // The wait is over, so the stored game, player and reason are cleared before LeaveGame ends
      // the game locally, without word from the server.
      state.ints[7] = -1;
      state.ints[1] = -1;
      state.ints[8] = 0;
      LeaveGame();
      break;
    case kAwaitingVerdict:
      ui_->MessageBox("Timed out waiting for game results.");
      Status("Timed out waiting for verdict ...");
      Log("*** Timed out waiting for verdict from server.");
      // This ends just the wait. A verdict that arrives later is still shown, because
      // HandleVerdict doesn't ask for the waiting state.
      state.Set(kInLobby);
      break;
    case kBoardChangeSent:
      if (netView_) {
        ShowGameBox(ZGNetGameView::kBoxNoAcknowledgement,
                    "Connection timed out waiting for\r\nlevel change acknowledgement.\r\n"
                    "Cancelling game.",
                    false, 0);
      } else if (currentGame_) {
        // Reported in the opponent's name, since it was the opponent who didn't answer:
        // ServerFinishGame counts the quit against that player.
        FinishGame(opponentId_, currentGame_->id, kEndQuit);
      }
      break;
    case kBoardChangeShown:
      if (netView_) {
        // The box has stayed open for the whole countdown, so it is closed for the player; without
        // a view the board change is acknowledged directly.
        netView_->CloseGameBox(ZGNetGameView::kBoxOpponentFinished);
      } else if (netGameplay_) {
        netGameplay_->AcknowledgeBoardChange();
      }
      state.Set(kPlaying);
      break;
    default:
      break;
  }
}

// A game whose players never both report is judged anyway once the wait is over: a player
// who stays silent counts as having dropped out.
void ZGLobbyCallback::GamePulse(float elapsedMs) {
  if (!lobby_ || mode_ != kServer) return;
  // Due games are collected first and judged afterwards, because JudgeGame removes them from the
  // list this loop walks.
  std::vector<CVLobbyGame*> due;
  for (const auto& g : lobby_->games) {
    auto* game = dynamic_cast<CVLobbyGame*>(g.get());
    if (!game || game->state != lobbygame::kOver || game->statsWaitMs < 0) continue;
    // With pulses of 100 ms, a wait of 15000 reaches 0 on the 150th pulse, and the game is judged
    // in that same call.
    game->statsWaitMs -= elapsedMs;
    if (game->statsWaitMs <= 0) due.push_back(game);
  }
  for (CVLobbyGame* game : due) {
    const bool hostSilent = !game->hostScoreArrived;
    const bool opponentSilent = !game->opponentScoreArrived;
    LogF("*** Final score missing, judging without it. (GameID: %d, Host: %d, Opp: %d)", game->id,
         hostSilent, opponentSilent);
    // Set only if exactly one score is missing. If both are, nobody is charged here and the last
    // scores known to the server decide, unless a quitter is on record.
    ZGLobbyPlayer* silent = hostSilent && !opponentSilent   ? game->host
                            : opponentSilent && !hostSilent ? game->opponent
                                                            : nullptr;
    // A quitterId of 0 means nobody has been charged yet, so a player who quit earlier isn't
    // counted again. Setting it makes JudgeGame rule against the silent player, even one whose
    // running score was higher.
    if (silent && game->quitterId == 0) {
      ++silent->quits;
      game->quitterId = silent->id;
    }
    // A reason recorded earlier, such as 10 for a kick, is kept.
    if (silent && game->endReason == 0) game->endReason = silent == game->host ? 5 : 6;
    JudgeGame(*game);
  }
}
