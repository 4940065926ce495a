#pragma once
#include <cstddef>
#include <string>

class CVGameplay;

// The text a play screen's element shows now, by its place in the game scene's list of
// text keys (score, the two message lines, board, paddles, player, time, the board and
// set bonus lines and their continue prompts).
std::string PlayTextFor(const CVGameplay& game, size_t index);
