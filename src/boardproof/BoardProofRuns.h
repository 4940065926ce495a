#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include "boardproof/BoardProof.h"

// ProveBoard with a cancel flag (checked every frame) and a call after each seed's run
// with the number of runs it stands for (seeds left out after a failed one are counted
// with the run that failed). False when cancelled: `verdict` is then not filled.
bool ProveBoardRuns(const CVBoardSet& set, uint32_t board, const BoardProofOptions& options,
                    const std::atomic<bool>* cancel, const std::function<void(uint32_t)>& runsDone,
                    BoardVerdict& verdict);
