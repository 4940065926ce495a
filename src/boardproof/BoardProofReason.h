#pragma once
#include <string>
#include <vector>

#include "boardproof/BoardPlay.h"

// The sentence a player reads for a board that failed, from what its games showed: the
// first game that ran out of time tells whether a ball was trapped, bricks were never
// reached (the play had stalled with bricks nothing touched) or the board was still being
// worn down; when every game was lost, no seed clears it. `boardMinutes` is the limit the
// games had.
std::string FailureReason(const std::vector<BoardRun>& runs, float boardMinutes);

// "row 3" or "rows 3-5", "column 2" or "columns 2-9" (numbered from 1).
std::string AreaText(const BoardArea& area);
