#pragma once
#include <cstdint>
#include <string>

#include "util/Guid.h"

// The room part at the start of a room file: what a room list needs without reading the
// player records (whose layout depends on the game and on the side that wrote them).
struct ZGRoomFileHeader {
  uint32_t version = 0;
  uint32_t gameVersion = 0;
  ZGGuid guid;
  std::string name;
  std::string hostKey;
  std::string location;
  std::string notes;
  bool isPublic = false;
};

// Reads the header from the first bytes of a room file. False when the bytes end early, the
// version is unknown or the file is older than the one that stored the room's identity.
bool ReadRoomFileHeader(const std::string& bytes, ZGRoomFileHeader& header);
// The same from a file on disk; false when it cannot be read too. Only the header's bytes
// are read, however large the file.
bool ReadRoomFileHeaderAt(const std::string& path, ZGRoomFileHeader& header);
