#pragma once
#include <array>
#include <cstdint>

// Power-up numbers (also the index of their weight and duration in a profile).
enum CVPowerUp : int32_t {
  kMultiPowerup = 0,
  kExtraLife,
  kBlitzBall,
  kIceBall,
  kExplode,
  kNormalize,
  kFireBall,
  kSlowDown,
  kLaser,
  kMultExplosives,
  kCatch,
  kGrowPaddle,
  kShrinkPaddle,
  kMultiBall,
  kDeath,
  kShrinkBall,
  kSpeedUp,
  kMegaShrink,
  kDropBricks,
  kEightBall,
  kGrowBall,
  kChainLightning,
  kSkipBoard,
  kPowerUpCount
};

// The sound a caught capsule plays, by power-up; -1 for none.
int32_t PowerUpCatchSound(int32_t powerUp);

struct CVPowerUpEntry {
  int32_t weight = 0;
  int32_t duration = 0;  // seconds, -1 unlimited
};

// Everything one difficulty level tunes.
struct CVDifficultyProfile {
  std::array<CVPowerUpEntry, kPowerUpCount> powerUps{};
  int32_t initialPaddleSize = 0, maxPaddleSize = 0, minPaddleSize = 0;
  int32_t initialBallSize = 0, minBallSize = 0, maxBallSize = 0;
  float maxBallSpeed = 0, minBallSpeed = 0, normalBallSpeed = 0, speedIncrease = 0;
  int32_t lightningTime = 0, normalizeTime = 0, normalizeCount = 0;
  int32_t powerupSpawnFreq = 0;  // out of 1024
  int32_t initialPaddles = 0;
  // Weights turned into parts of 65535; built by SetDefaultProfiles.
  std::array<int32_t, kPowerUpCount> pickTable{};
};

constexpr int32_t kDifficultyCount = 4;

// Fills the four built-in profiles (Easy, Medium, Hard, Impossible) and their pick tables,
// once; later calls (from any thread) leave them as they are.
void SetDefaultProfiles();
// The profile of a difficulty, clamped into 0..3; built on first use.
const CVDifficultyProfile& DifficultyProfile(int32_t difficulty);
// Builds the pick table of one profile from its weights.
void BuildPickTable(CVDifficultyProfile& profile);
// Walks the pick table for a draw u in 0..65534.
int32_t PickFromTable(const CVDifficultyProfile& profile, uint32_t u);
