#pragma once
#include <cstdint>

#include "net/PacketProcessorCallback.h"

class ZGConnectionManager;

// The game-room protocol engine as the rest of the program sees it: the connection
// manager's packet callback, pulsed once every frame and given its two ports at start-up.
// The room protocol itself builds on this.
class ZGLobbyCallback : public ZG2::PacketProcessorCallback {
 public:
  explicit ZGLobbyCallback(ZGConnectionManager* connections = nullptr)
      : connections_(connections) {}

  // Advances timed states and pumps the connection manager; elapsed is the frame time in ms.
  virtual void Pulse(float elapsedMs);
  // The client port and the room port from the settings.
  virtual void SetPorts(uint16_t clientPort, uint16_t lobbyPort);

  void OnConnected(int) override {}
  void OnDisconnected(int, int) override {}
  void ProcessPacket(int, const uint8_t*, int) override {}
  void ProcessOutOfBand(const ZGNetAddress&, const uint8_t*, int) override {}
  void ConnectionTimeoutWarning(int) override {}

  ZGConnectionManager* GetConnections() const { return connections_; }
  uint16_t GetClientPort() const { return clientPort_; }
  uint16_t GetLobbyPort() const { return lobbyPort_; }

 private:
  ZGConnectionManager* connections_;
  uint16_t clientPort_ = 0;
  uint16_t lobbyPort_ = 0;
};
