#include "gameroom/ZGLobbyCallback.h"

// Until the room protocol opens a socket there is nothing to advance or pump.
void ZGLobbyCallback::Pulse(float) {}

void ZGLobbyCallback::SetPorts(uint16_t clientPort, uint16_t lobbyPort) {
  clientPort_ = clientPort;
  lobbyPort_ = lobbyPort;
}
