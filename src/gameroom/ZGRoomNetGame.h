#pragma once
#include <cstdint>
#include <string>

class CVGameplayNet;
class CVNetGameLink;
class ZGLobby;
class ZGLobbyGame;
class ZGLobbyPlayer;
class ZGNetGameView;
class ZGTimedState;

// What the network game screen asks of the room engine while a versus game runs: the game
// and the two players, the countdown, where the play engine's reports go, and the ways a
// game ends.
class ZGRoomNetGame {
 public:
  virtual ~ZGRoomNetGame() = default;
  // The screen registers itself and its play engine while it exists (nulls when it goes).
  virtual void SetNetGame(ZGNetGameView* view, CVGameplayNet* gameplay) = 0;
  // Where the play engine sends its reports to the other player's copy.
  virtual CVNetGameLink* GameLink() = 0;
  virtual ZGLobby* Room() const = 0;
  virtual ZGLobbyPlayer* LocalPlayer() const = 0;
  // The hosted game this copy's player takes part in (null: none).
  virtual ZGLobbyGame* CurrentGame() const = 0;
  // Its int slot 7 holds the id of the game whose start is awaited.
  virtual const ZGTimedState& ActivityState() const = 0;
  virtual int32_t OpponentId() const = 0;
  virtual const std::string& LocalPlayerName() const = 0;
  virtual const std::string& OpponentName() const = 0;
  // The seconds left before play starts; the screen counts it down.
  virtual float& StartCountdown() = 0;
  virtual void FinishGame(int32_t playerId, int32_t gameId, int32_t reason) = 0;
  // The player saw that the opponent left: back to the lobby with the game over.
  virtual void ContinueAfterOpponentLeft() = 0;
  // The server stopped answering during the game: leave it.
  virtual void LeaveGame() = 0;
};
