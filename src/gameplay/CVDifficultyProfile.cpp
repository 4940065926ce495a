/*
 * Holds the tuning of the four difficulty levels and turns power-up weights into a table that a
 * random draw can walk. The first call of DifficultyProfile or SetDefaultProfiles runs
 * BuildProfiles, which copies the weight columns, fills in sizes, speeds and timings, and then has
 * BuildPickTable scale the weights. From then on the profiles are shared between threads and read
 * without a lock, so they must not be written again.
 */
#include "gameplay/CVDifficultyProfile.h"

#include <algorithm>
#include <mutex>

namespace {

// Built once, then only read: engines on other threads (a background proof of a board set)
// read them while the game plays.
std::array<CVDifficultyProfile, kDifficultyCount> gProfiles;
std::once_flag gProfilesBuilt;

struct Column {
  int32_t weight[kDifficultyCount];
  int32_t duration[kDifficultyCount];
};

// Weights (and durations in seconds) per power-up, Easy / Medium / Hard / Impossible.
constexpr Column kPowerUpTable[kPowerUpCount] = {
    {{512, 10, 10, 0}, {0, 0, 0, 0}},        // MultiPowerup
    {{512, 10, 10, 0}, {0, 0, 0, 0}},        // ExtraLife
    {{2048, 50, 50, 0}, {-1, -1, 5, 0}},     // BlitzBall
    {{4096, 50, 50, 0}, {-1, -1, 5, 0}},     // IceBall
    {{2048, 100, 100, 0}, {0, 0, 0, 0}},     // Explode
    {{4096, 50, 25, 0}, {0, 0, 0, 0}},       // Normalize
    {{4096, 50, 50, 0}, {-1, -1, 5, 0}},     // FireBall
    {{4096, 50, 50, 0}, {0, 0, 0, 0}},       // SlowDown
    {{4096, 50, 50, 0}, {-1, -1, 5, 0}},     // Laser
    {{4096, 100, 100, 0}, {0, 0, 0, 0}},     // MultExplosives
    {{4096, 100, 100, 0}, {-1, -1, 30, 0}},  // Catch
    {{4096, 100, 100, 0}, {0, 0, 0, 0}},     // GrowPaddle
    {{2048, 100, 100, 0}, {0, 0, 0, 0}},     // ShrinkPaddle
    {{2048, 100, 100, 0}, {0, 0, 0, 0}},     // MultiBall
    {{0, 50, 100, 0}, {0, 0, 0, 0}},         // Death
    {{0, 100, 100, 0}, {0, 0, 0, 0}},        // ShrinkBall
    {{4096, 50, 100, 0}, {0, 0, 0, 0}},      // SpeedUp
    {{0, 0, 100, 0}, {0, 0, 0, 0}},          // MegaShrink
    {{0, 0, 0, 0}, {0, 0, 0, 0}},            // DropBricks
    {{1024, 50, 50, 0}, {0, 0, 0, 0}},       // EightBall
    {{0, 100, 100, 0}, {0, 0, 0, 0}},        // GrowBall
    {{4096, 50, 50, 0}, {0, 0, 0, 0}},       // ChainLightning
    {{0, 0, 0, 0}, {0, 0, 0, 0}},            // SkipBoard
};

// Indexed by CVPowerUp, so a new power-up needs its entry at the same place here and in
// kPowerUpTable.
constexpr int32_t kCatchSounds[kPowerUpCount] = {-1, 12, 7, 7, 7, 7,  7, 7,  7, 7, 7, 9,
                                                 10, 11, 8, 8, 8, 10, 7, 11, 9, 8, 11};

}  // namespace

int32_t PowerUpCatchSound(int32_t powerUp) {
  if (powerUp < 0 || powerUp >= kPowerUpCount) return -1;
  return kCatchSounds[powerUp];
}

// Each weight becomes its share of 65535, rounded down. The Medium weights add up to 1320, so a
// weight of 10 gets 10 * 65535 / 1320 = 496, 50 gets 2482 and 100 gets 4964.
void BuildPickTable(CVDifficultyProfile& p) {
  float sum = 0;
  for (const CVPowerUpEntry& e : p.powerUps) sum += static_cast<float>(e.weight);
  int32_t total = 0;
  for (int i = 0; i < kPowerUpCount; ++i) {
    int32_t w = 0;
    if (sum > 0) {
      w = static_cast<int32_t>(static_cast<float>(p.powerUps[i].weight) * 65535.0f / sum);
      w &= 0xFFFF;
    }
    p.pickTable[i] = w;
    total += w;
  }
  // What rounding leaves over goes to kSkipBoard, so the parts add up to exactly 65535. On Medium
  // they come to 65524, which gives that power-up 11 although its weight is 0. Where all weights
  // are 0, as on Impossible, it takes the whole 65535.
  p.pickTable[kSkipBoard] += 65535 - total;
}

int32_t PickFromTable(const CVDifficultyProfile& p, uint32_t u) {
  int32_t i = 0;
  int64_t sum = p.pickTable[0];
  // A draw equal to the running sum moves on, so entries of 0 are passed over. On Medium, 0 to 495
  // gives kMultiPowerup, 496 gives kExtraLife and 65524 gives kSkipBoard.
  while (sum <= static_cast<int64_t>(u)) {
    ++i;
    if (i >= kPowerUpCount) return kSkipBoard;
    sum += p.pickTable[i];
  }
  return i;
}

namespace {

void BuildProfiles() {
  for (int d = 0; d < kDifficultyCount; ++d) {
    CVDifficultyProfile& p = gProfiles[d];
    p = CVDifficultyProfile{};
    for (int i = 0; i < kPowerUpCount; ++i) {
      p.powerUps[i].weight = kPowerUpTable[i].weight[d];
      p.powerUps[i].duration = kPowerUpTable[i].duration[d];
    }
  }
  // Mind the order: the paddle takes initial, max, min, but the ball takes initial, min, max.
  auto sizes = [](CVDifficultyProfile& p, int ip, int maxp, int minp, int ib, int minb, int maxb) {
    p.initialPaddleSize = ip;
    p.maxPaddleSize = maxp;
    p.minPaddleSize = minp;
    p.initialBallSize = ib;
    p.minBallSize = minb;
    p.maxBallSize = maxb;
  };
  sizes(gProfiles[0], 2, 4, 2, 2, 2, 2);
  sizes(gProfiles[1], 1, 4, 0, 1, 0, 2);
  sizes(gProfiles[2], 1, 1, 0, 0, 0, 1);
  sizes(gProfiles[3], 0, 0, 0, 0, 0, 0);
  auto speeds = [](CVDifficultyProfile& p, float maxs, float mins, float normal, float inc) {
    p.maxBallSpeed = maxs;
    p.minBallSpeed = mins;
    p.normalBallSpeed = normal;
    p.speedIncrease = inc;
  };
  speeds(gProfiles[0], 325, 175, 200, 0.75f);
  speeds(gProfiles[1], 400, 200, 250, 1.5f);
  speeds(gProfiles[2], 400, 200, 250, 1.5f);
  speeds(gProfiles[3], 400, 400, 400, 2.0f);
  auto rest = [](CVDifficultyProfile& p, int lightning, int ntime, int ncount, int freq,
                 int paddles) {
    p.lightningTime = lightning;
    p.normalizeTime = ntime;
    p.normalizeCount = ncount;
    p.powerupSpawnFreq = freq;
    p.initialPaddles = paddles;
  };
  rest(gProfiles[0], 30, 30, 50, 512, 4);
  rest(gProfiles[1], 30, 60, 100, 256, 3);
  rest(gProfiles[2], 30, 60, 100, 128, 3);
  rest(gProfiles[3], 60, 90, 200, 0, 3);
  for (CVDifficultyProfile& p : gProfiles) BuildPickTable(p);
}

}  // namespace

void SetDefaultProfiles() {
  // A thread that arrives while another is building waits here until the profiles are complete.
  std::call_once(gProfilesBuilt, BuildProfiles);
}

const CVDifficultyProfile& DifficultyProfile(int32_t difficulty) {
  SetDefaultProfiles();
  return gProfiles[static_cast<size_t>(std::clamp(difficulty, 0, kDifficultyCount - 1))];
}
