#pragma once
#include <cstdint>

class ZGLobbyGame;

// The hosted-game side of the room engine the lobby drives: announcing a hosted game,
// asking to join one, answering a join request and cancelling. The lobby reaches it through
// its services; without it those buttons say so instead of acting.
class CVLobbyGameActions {
 public:
  virtual ~CVLobbyGameActions() = default;
  // A new game record for the local player to host (kept by the lobby until announced).
  virtual void SendGameInfo(int32_t connection, ZGLobbyGame& game) = 0;
  virtual void SendJoinRequest(int32_t joiningId, int32_t hostId, int32_t gameId) = 0;
  // Answer codes: 1 accepted, 2 refused, 5 timed out.
  virtual void SendJoinAnswer(uint32_t code) = 0;
  virtual void RequestCancelGame() = 0;
  // Sends the join request kept in the engine's activity state (a join offer answered yes).
  virtual void SendKeptJoinRequest() = 0;
  // The activity state returns to "in the lobby" without a countdown.
  virtual void ReturnToLobby() = 0;
};
