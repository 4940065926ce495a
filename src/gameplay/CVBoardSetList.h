#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gameplay/CVBoardSet.h"

class CVBoardFiles;

// The accepted board sets, sorted by file path. Filled once at start-up.
using CVBoardSetList = std::vector<std::unique_ptr<CVBoardSet>>;

// Finds every "*.bdz" then every "*.bds" file, loads each and keeps the sets whose title
// is listed and not already taken, in file-path order.
void LoadBoards(CVBoardFiles& files, CVBoardSetList& list);

// Inserts `set` before the first set whose path compares greater (byte-wise).
void InsertBoardSetByPath(CVBoardSetList& list, std::unique_ptr<CVBoardSet> set);

// Index of the set with exactly this title / identity, -1 when none.
int FindBoardSetByTitle(const CVBoardSetList& list, const std::string& title);
int FindBoardSetById(const CVBoardSetList& list, int32_t id);
