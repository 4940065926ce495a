#pragma once
// The text form of board sets and the rules every shipped board keeps live in the core, where
// the game's editor uses them too.
#include "editor/BoardRules.h"
#include "editor/BoardSetText.h"
