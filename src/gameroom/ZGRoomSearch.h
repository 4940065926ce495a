#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct ZGLobbyRoomEntry;
struct ZGNetAddress;

// What the room dialogs ask of the room engine: room queries and their answers, the room
// port the search covers, and the folder of the rooms this copy hosts.
class ZGRoomSearch {
 public:
  virtual ~ZGRoomSearch() = default;
  // Sends ROOM_QUERY to one address; false when nothing could be sent.
  virtual bool SendRoomQuery(const ZGNetAddress& to) = 0;
  // Hears every ROOM_ANSWER carrying our room key; empty to stop.
  virtual void SetRoomSearchListener(std::function<void(const ZGLobbyRoomEntry&)> listener) = 0;
  // The room port: rooms listen there or on one of the 20 ports above it.
  virtual uint16_t RoomPort() const = 0;
  // The "GameRooms" folder of the room files.
  virtual const std::string& RoomFolder() const = 0;
};
