/*
 * Clamps option codes into their ranges before use, so time-limit code 9 counts as 5 (1800000 ms)
 * and -1 as 0.
 */
#include "gameplay/CVGameSession.h"

#include <algorithm>

int32_t ClampDifficulty(int32_t difficulty) {
  return std::clamp(difficulty, 0, 3);
}

int32_t ClampTimeLimit(int32_t timeLimit) {
  return std::clamp(timeLimit, 0, kTimeLimitCount - 1);
}

int32_t TimeLimitMilliseconds(int32_t timeLimit) {
  static constexpr int32_t kMs[kTimeLimitCount] = {0, 300000, 600000, 900000, 1200000, 1800000};
  return kMs[ClampTimeLimit(timeLimit)];
}
