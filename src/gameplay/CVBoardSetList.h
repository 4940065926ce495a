#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/CVBoardSet.h"

class CVBoardFiles;

// The accepted board sets, sorted by file path. Filled once at start-up.
using CVBoardSetList = std::vector<std::unique_ptr<CVBoardSet>>;

// Says whether a set file found under this name may keep a title the built-in table does
// not list (a set the player made or was given, in the player's own board folder).
using CVUnlistedTitlePolicy = std::function<bool(const std::string& filePath)>;

// Allows unlisted titles to the set files that lie in `folder` under the name they were
// found by (nothing for an empty folder).
CVUnlistedTitlePolicy OwnFolderPolicy(const std::string& folder);

// Finds every "*.bdz" then every "*.bds" file, loads each and keeps the sets whose title
// is listed (or, where `unlisted` allows it, any title without control characters) and not already
// taken, in file-path order. Sets of unlisted titles have identity 0 and no pack (7).
void LoadBoards(CVBoardFiles& files, CVBoardSetList& list,
                const CVUnlistedTitlePolicy& unlisted = nullptr);
// Loads one set file the same way and puts it into `list`, first taking out a set of
// `list` loaded from the same file. False (the list unchanged) when it cannot be loaded or
// its title is not allowed or taken by another file.
bool LoadOneBoardSet(CVBoardFiles& files, const std::string& name, CVBoardSetList& list,
                     const CVUnlistedTitlePolicy& unlisted);

// Inserts `set` before the first set whose path compares greater (byte-wise).
void InsertBoardSetByPath(CVBoardSetList& list, std::unique_ptr<CVBoardSet> set);

// Index of the set with exactly this title / identity, -1 when none.
int FindBoardSetByTitle(const CVBoardSetList& list, const std::string& title);
int FindBoardSetById(const CVBoardSetList& list, int32_t id);
