#pragma once
#include <cstdint>

class ZGLobbyGame;

// What the lobby asks of the room engine about hosted games: hosting one, cancelling it,
// asking to join another's and answering a player who asks to join ours.
class ZGRoomGames {
 public:
  virtual ~ZGRoomGames() = default;
  // Hosts a game with these options (a game already hosted and not started is cancelled).
  virtual ZGLobbyGame* HostGame(int32_t difficulty, bool randomBoards, int32_t timeLimit,
                                int32_t boardSetNumber) = 0;
  virtual void RequestCancelGame() = 0;
  virtual void SendJoinRequest(int32_t ownId, int32_t hostId, int32_t gameId) = 0;
  // The host's answer to the join request being asked.
  virtual void SendJoinAnswer(uint32_t answer) = 0;
};
