#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/CVBoard.h"

// One player's progress, as it stood when the player's turn last ended.
struct CVPlayerState {
  CVBoard board;
  uint32_t score = 0;
  int32_t paddles = 0;
  uint32_t position = 0;
  std::string name;
  uint32_t boardsPlayed = 0;
  bool perfectBall = true;
  bool perfectSet = true;
  bool perfectBricks = true;
  int32_t timeLeft = 0;
};

// A standard game's result for one player, as a high-score entry holds it.
struct CVGameResult {
  std::string name;
  uint32_t score = 0;
  int32_t boardsReached = 0;
  bool operator==(const CVGameResult&) const = default;
};

constexpr int32_t kMaxPlayers = 4;
constexpr int32_t kTimeLimitCount = 6;  // 0 none, 1..5

// The options of a standard game, set by the menus.
struct CVGameOptions {
  int32_t difficulty = 1;  // 0 Easy .. 3 Impossible
  int32_t timeLimit = 0;   // 0 none, 1..5 for 5, 10, 15, 20, 30 minutes
  bool randomBoards = false;
  bool repeatBoards = false;
  int32_t selectedBoardSet = 0;  // index into the board-set list
};

// Difficulty and time limit as they come from the settings, kept in range.
int32_t ClampDifficulty(int32_t difficulty);
int32_t ClampTimeLimit(int32_t timeLimit);
// The milliseconds of a time-limit code (0 for none).
int32_t TimeLimitMilliseconds(int32_t timeLimit);

// What the menus, the game scene and the saved game share about the game being played.
struct CVGameSession {
  CVGameOptions options;
  std::vector<CVPlayerState> players;
  int32_t currentPlayer = 0;
  // The board order of the last quit or loaded game.
  std::optional<std::vector<uint32_t>> rememberedBoardOrder;
  // Set by the game menu's "Resume": the next game scene resumes instead of starting anew.
  bool resumeRequested = false;
};
