// Room files (whole and their header alone), ban files and personal news files: every loader over
// arbitrary bytes, in server and client mode. Nothing is written (the room has no folder).
#include <cstddef>
#include <cstdint>
#include <string>

#include "gameroom/RoomFileHeader.h"
#include "gameroom/ZGLobby.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  ZGLobby::Options options;
  options.server = (mode & 1) != 0;
  options.passwordCost = ZGPasswordCost::Minimal();
  options.playerPrototype = std::make_unique<CVLobbyPlayer>();
  CVLobby room(ZGGuid{}, "Fuzz", std::move(options));
  switch ((mode >> 1) % 3) {
    case 0: {
      ZGRoomFileHeader header;
      ReadRoomFileHeader(bytes, header);
      room.LoadRoomBytes(bytes);
      room.RankPlayers();
      break;
    }
    case 1:
      room.ReadBanText(bytes, (mode & 8) != 0);
      break;
    default: {
      auto player = room.MakePlayer();
      room.ReadPlayerNews(bytes, *player);
      break;
    }
  }
  return 0;
}
