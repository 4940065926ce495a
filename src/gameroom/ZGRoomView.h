#pragma once
#include "gameroom/ZGLobbyUi.h"
#include "gameroom/ZGRoomStates.h"

class ZGLobby;
class ZGLobbyGame;
class ZGLobbyPlayer;
class ZGTimedState;

// What the lobby shows of the open room: the room model with its players, the local player,
// the engine's states and the game this copy takes part in. The lobby is also where the
// engine shows what it has to say, and the yes/no boxes it raised come back answered here.
class ZGRoomView : public ZGRoomStates {
 public:
  virtual ~ZGRoomView() = default;
  // The open room (null: none); the screens may mark players (muted) and count the change.
  virtual ZGLobby* Room() const = 0;
  virtual ZGLobbyPlayer* LocalPlayer() const = 0;
  virtual Mode GetMode() const = 0;
  virtual const ZGTimedState& ConnectionState() const = 0;
  virtual const ZGTimedState& ActivityState() const = 0;
  // Its int slot 1 holds the open chat room's id, 3 the inviter's, 4 the asking player's.
  virtual const ZGTimedState& ChatRoomState() const = 0;
  // The hosted game this copy's player takes part in (null: none).
  virtual ZGLobbyGame* CurrentGame() const = 0;
  // Where the engine shows what it has to say; null goes back to its default sink.
  virtual void SetUi(ZGLobbyUi* ui) = 0;
  virtual ZGLobbyUi* Ui() const = 0;
  // The answer to a yes/no box the engine raised.
  virtual void AnswerQuestion(ZGLobbyUi::Question question, bool yes) = 0;
};
