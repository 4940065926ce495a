#pragma once
#include <string>
#include <vector>

#include "editor/BoardSetText.h"

// Checks a parsed set for what makes a board unplayable: no brick to clear, a breakable
// brick no ball can ever reach, bricks in the upper half of a versus set, a background
// number outside the shipped list. Returns one message a fault; empty when the set is fine.
std::vector<std::string> ValidateBoardSet(const BoardSetDesign& set, int backgroundCount);
