#include "gameroom/ZGLobbyGame.h"

#include <algorithm>

#include "net/ZGBitStream.h"

// Difficulty (3 bits), random boards (flag), time limit (4 bits), board-set number (8 bits).
bool CVLobbyGame::WriteOptions(ZGBitStream& out) const {
  return out.WriteBits(static_cast<uint32_t>(difficulty) & 7u, 3) &&
         out.WriteBits(randomBoards ? 1 : 0, 1) &&
         out.WriteBits(static_cast<uint32_t>(timeLimit) & 15u, 4) &&
         out.WriteBits(static_cast<uint32_t>(boardSet) & 255u, 8);
}

bool CVLobbyGame::ReadOptions(ZGBitStream& in) {
  uint32_t d = 0, r = 0, t = 0, b = 0;
  if (!in.ReadBits(3, d) || !in.ReadBits(1, r) || !in.ReadBits(4, t) || !in.ReadBits(8, b)) {
    return false;
  }
  // Values a copy cannot play are brought into range rather than trusted.
  difficulty = static_cast<int32_t>(d > 3 ? 3 : d);
  randomBoards = r != 0;
  timeLimit = static_cast<int32_t>(t > 5 ? 0 : t);
  boardSet = static_cast<int32_t>(b);
  return true;
}

bool ZGLobbyChatRoom::HasMember(int32_t playerId) const {
  return std::find(members.begin(), members.end(), playerId) != members.end();
}

bool ZGLobbyChatRoom::RemoveMember(int32_t playerId) {
  auto it = std::find(members.begin(), members.end(), playerId);
  if (it == members.end()) return false;
  members.erase(it);
  return true;
}
