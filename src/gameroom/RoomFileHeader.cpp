/*
 * Parses the fixed leading part of a room file, either from bytes in memory or from a path whose
 * first bytes are loaded and passed to the same parser.
 */
#include "gameroom/RoomFileHeader.h"

#include <fstream>

#include "gameroom/LobbyTypes.h"
#include "gameroom/RoomFileBytes.h"

namespace {

// Room files before this version did not store the room's identity.
constexpr uint32_t kFirstVersionWithIdentity = 8;
// Two versions, the GUID, four texts at their longest and the flag.
constexpr size_t kMaxHeaderBytes = 8 + 16 + 4 * (4 + lobby::kMaxFileText) + 1;

}  // namespace

bool ReadRoomFileHeader(const std::string& bytes, ZGRoomFileHeader& header) {
  RoomFileReader in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // Fields go into a local copy, so the caller's header stays untouched when any read fails.
  ZGRoomFileHeader read;
  if (!in.U32(read.version) || !in.U32(read.gameVersion)) return false;
  // Versions 8 to 15 pass. The game version is read but not checked here.
  if (read.version < kFirstVersionWithIdentity || read.version > lobby::kBaseVersion) return false;
  ZGGuid& g = read.guid;
  uint8_t flag = 0;
  if (!(in.U32(g.data1) && in.U16(g.data2) && in.U16(g.data3) && in.Bytes(g.data4, 8) &&
        in.Text(read.name) && in.Text(read.hostKey) && in.Text(read.location) &&
        in.Text(read.notes) && in.U8(flag))) {
    return false;
  }
  read.isPublic = flag != 0;
  header = std::move(read);
  return true;
}

bool ReadRoomFileHeaderAt(const std::string& path, ZGRoomFileHeader& header) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string bytes(kMaxHeaderBytes, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the 1061-byte maximum is cut to what was read, so the zero padding is
  // never parsed as data.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return ReadRoomFileHeader(bytes, header);
}
