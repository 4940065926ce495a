#pragma once
#include <cstdint>

// Message types and codes of hosted games: the room messages that set a game up and end it,
// and the in-game messages the room relays between the two players.
namespace lobbymsg {

inline constexpr uint32_t kGameInfo = 0xD8A20050;
inline constexpr uint32_t kCancelGame = 0xD8A20051;
inline constexpr uint32_t kJoinRequest = 0xD8A20052;
inline constexpr uint32_t kJoinAnswer = 0xD8A20053;
inline constexpr uint32_t kGameInfoRequest = 0xD8A20054;
inline constexpr uint32_t kGameGone = 0xD8A20055;
inline constexpr uint32_t kGameList = 0xD8A20056;
inline constexpr uint32_t kGameInit = 0xD8A20064;
inline constexpr uint32_t kStartGame = 0xD8A20065;
inline constexpr uint32_t kEndGame = 0xD8A20066;

// In-game messages; all but END_STATS and VERDICT start with the receiving player's ID.
inline constexpr uint32_t kInGameFamily = 0xD8A10000;
inline constexpr uint32_t kScoreUpdate = 0xD8A10035;
inline constexpr uint32_t kBoardFinished = 0xD8A10036;
inline constexpr uint32_t kBoardAck = 0xD8A10038;
inline constexpr uint32_t kBoardState = 0xD8A1003B;
inline constexpr uint32_t kEndStats = 0xD8A1003C;
inline constexpr uint32_t kVerdict = 0xD8A1003D;

inline bool IsInGame(uint32_t type) {
  return (type & 0xFFFF0000u) == kInGameFamily;
}

// Join answers.
inline constexpr uint32_t kJoinAccepted = 1;
inline constexpr uint32_t kJoinDeclined = 2;
inline constexpr uint32_t kJoinHostError = 3;
inline constexpr uint32_t kJoinServerError = 4;
inline constexpr uint32_t kJoinNoAnswer = 5;
inline constexpr uint32_t kJoinBusy = 6;

// End reasons of END_GAME.
inline constexpr int32_t kEndNormal = 0;
inline constexpr int32_t kEndCancelled = 1;
inline constexpr int32_t kEndDisconnected = 2;
inline constexpr int32_t kEndQuit = 3;
inline constexpr int32_t kEndKicked = 4;

// Verdicts.
inline constexpr uint8_t kVerdictHost = 1;
inline constexpr uint8_t kVerdictOpponent = 2;
inline constexpr uint8_t kVerdictTie = 3;

}  // namespace lobbymsg

// States of a hosted game.
namespace lobbygame {
inline constexpr int32_t kOpen = 0;
inline constexpr int32_t kStarting = 1;
inline constexpr int32_t kStarted = 2;
inline constexpr int32_t kPlaying = 3;
inline constexpr int32_t kStartTimedOut = 4;
inline constexpr int32_t kOver = 5;
inline constexpr int32_t kDisconnectedEnd = 10;
// How long the server waits for the second final score before it judges without it.
inline constexpr float kStatsWaitMs = 15000.0f;
}  // namespace lobbygame
