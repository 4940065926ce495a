#include "gameroom/ZGLobbyGame.h"

#include <algorithm>

#include "net/ZGBitStream.h"

bool CVLobbyGame::WriteOptions(ZGBitStream& out) const {
  return out.WriteBits(static_cast<uint32_t>(difficulty), 8) &&
         out.WriteBits(randomBoards ? 1 : 0, 1) &&
         out.WriteBits(static_cast<uint32_t>(timeLimit), 8) &&
         out.WriteBits(static_cast<uint32_t>(boardSet), 32);
}

bool CVLobbyGame::ReadOptions(ZGBitStream& in) {
  uint32_t d = 0, r = 0, t = 0, b = 0;
  if (!in.ReadBits(8, d) || !in.ReadBits(1, r) || !in.ReadBits(8, t) || !in.ReadBits(32, b)) {
    return false;
  }
  difficulty = static_cast<int32_t>(d);
  randomBoards = r != 0;
  timeLimit = static_cast<int32_t>(t);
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
