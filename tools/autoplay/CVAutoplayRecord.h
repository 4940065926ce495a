#pragma once
#include "CVAutoplay.h"
#include "gameplay/ReplayFormat.h"

// Plays set `index` with the autoplay paddle, as RunAutoplay does, and records the game as
// the game scene records one (pointer confined as in the window). With `jitter` the frame
// times wander like a real frame loop's: options.frameMs plus 0 to 0.6 ms in tenths.
// `timeLimit` (0 to 5) and `repeatBoards` are the game options of those names.
CVReplay RecordAutoplayGame(CVBoardSetList& sets, int32_t index, const CVAutoplayOptions& options,
                            bool jitter = false, int32_t timeLimit = 0, bool repeatBoards = false);
