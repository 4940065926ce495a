/*
 * Turns stored numbers into words by table lookup behind a shared range check.
 */
#include "screens/ScoreWords.h"

#include <array>

namespace {
// The position is the stored number, so 2 reads as Hard; reordering would relabel existing scores.
constexpr std::array<const char*, 4> kDifficulties = {"Easy", "Medium", "Hard", "Impossible"};
constexpr std::array<const char*, 6> kTimeLimits = {"None",    "5 min.",  "10 min.",
                                                    "15 min.", "20 min.", "30 min."};

// N comes from the table, so the check follows its length.
template <size_t N>
std::string Word(const std::array<const char*, N>& words, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= N) return "?";
  return words[static_cast<size_t>(index)];
}
}  // namespace

std::string DifficultyWord(int32_t difficulty) {
  return Word(kDifficulties, difficulty);
}

std::string TimeLimitWord(int32_t timeLimit) {
  return Word(kTimeLimits, timeLimit);
}

std::string OnOffWord(int32_t flag) {
  return flag != 0 ? "On" : "Off";
}
