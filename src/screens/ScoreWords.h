#pragma once
#include <cstdint>
#include <string>

// The words a high-score row shows for its stored numbers. Stored values come from a file
// on disk, so anything outside a table shows as "?" instead of reading past it.
std::string DifficultyWord(int32_t difficulty);  // "Easy" .. "Impossible"
std::string TimeLimitWord(int32_t timeLimit);    // "None", "5 min." .. "30 min."
std::string OnOffWord(int32_t flag);             // "Off" for 0, else "On"
