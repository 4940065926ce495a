#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "gameroom/ZGRoomStates.h"

class ZGLobby;
struct ZGGuid;

// What the lobby asks of the room engine to open, host and close rooms: the mode a room is
// opened in, opening it (as a client of an address, or as its server), connecting, closing,
// telling the master server and a model for a room being made in the editor.
class ZGRoomHosting {
 public:
  virtual ~ZGRoomHosting() = default;
  virtual void SetMode(ZGRoomStates::Mode mode) = 0;
  virtual void OpenRoom(const ZGGuid& room, const std::string& name,
                        const std::string& serverAddress, uint16_t port) = 0;
  // Connects and logs in as a newly opened room does (client mode).
  virtual void StartConnection() = 0;
  // Connects to the open room again at once (client mode).
  virtual void RetryConnection() = 0;
  // Saves and closes the open room.
  virtual void CloseRoom() = 0;
  // Closes the open room without saving it (its file is being deleted); the master server
  // hears that it has gone.
  virtual void DiscardRoom() = 0;
  virtual void UpdateMasterServer(bool active) = 0;
  // A model of the room kind this engine keeps, for a room being made.
  virtual std::unique_ptr<ZGLobby> CreateRoomModel(const ZGGuid& room, const std::string& name) = 0;
};
