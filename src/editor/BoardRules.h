#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "editor/BoardSetText.h"

// What makes a board unplayable whatever the play: no brick to clear, a breakable brick no
// ball can ever reach (walled in by indestructible bricks, counting explosions), bricks in
// the upper half of a versus set, a background number outside the shipped list.
struct CVBoardFault {
  size_t board = 0;  // index in the set, from 0
  std::string what;  // "no brick to clear"
};
std::vector<CVBoardFault> BoardFaults(const BoardSetDesign& set, int backgroundCount);

// The same as one message a fault, "<title> board <n> (<name>): <what>"; empty when the set
// is fine.
std::vector<std::string> ValidateBoardSet(const BoardSetDesign& set, int backgroundCount);
