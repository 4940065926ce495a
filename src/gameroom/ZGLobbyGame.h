#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZGBitStream;
class ZGLobbyPlayer;

// A game hosted in the room: who hosts it, who plays against the host, and its options.
class ZGLobbyGame {
 public:
  // End reasons the room itself decides.
  static constexpr int32_t kEndDisconnected = 2;
  static constexpr int32_t kEndKicked = 4;

  virtual ~ZGLobbyGame() = default;
  virtual bool WriteOptions(ZGBitStream&) const { return true; }
  virtual bool ReadOptions(ZGBitStream&) { return true; }

  int32_t id = -1;
  int32_t state = 0;
  int32_t reserved1 = -1;
  int32_t reserved2 = -1;
  ZGLobbyPlayer* host = nullptr;
  ZGLobbyPlayer* opponent = nullptr;
  bool hostReady = false;
  bool opponentReady = false;
  std::vector<int32_t> watchers;
  int32_t endReason = 0;
};

// The game's hosted game: its play options and both scores.
class CVLobbyGame : public ZGLobbyGame {
 public:
  bool WriteOptions(ZGBitStream& out) const override;
  bool ReadOptions(ZGBitStream& in) override;

  int32_t difficulty = 1;
  bool randomBoards = false;
  int32_t timeLimit = 0;
  int32_t boardSet = 0;
  int32_t hostScore = 0;
  int32_t opponentScore = 0;
  bool hostScoreArrived = false;
  bool opponentScoreArrived = false;
  // Server only: the player who quit, forfeited or dropped out (loses whatever the scores
  // say; 0 for none), and the time left to wait for the final scores (< 0: not waiting).
  int32_t quitterId = 0;
  float statsWaitMs = -1.0f;
};

// A chat room: its owner, name, flags and members (in joining order).
struct ZGLobbyChatRoom {
  int32_t id = 0;
  int32_t ownerId = 0;
  std::string name;
  bool persistent = false;
  bool secondFlag = false;
  std::vector<int32_t> members;
  // Players the room has invited, or who asked to join, and not yet answered (server only).
  std::vector<int32_t> invited;
  std::vector<int32_t> asking;

  bool HasMember(int32_t playerId) const;
  bool RemoveMember(int32_t playerId);
};
