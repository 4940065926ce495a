/*
 * Builds the list of playable sets by loading every board file found and filtering by title, then
 * looks sets up in it by title or number. Lookups are linear and return positions, which a later
 * insertion can shift.
 */
#include "gameplay/CVBoardSetList.h"

#include "base/Log.h"
#include "gameplay/BoardSetTitles.h"
#include "gameplay/CVBoardFiles.h"

void InsertBoardSetByPath(CVBoardSetList& list, std::unique_ptr<CVBoardSet> set) {
  // A set with an equal path goes after those already there.
  auto it = list.begin();
  while (it != list.end() && !((*it)->filePath > set->filePath)) ++it;
  list.insert(it, std::move(set));
}

void LoadBoards(CVBoardFiles& files, CVBoardSetList& list) {
  std::vector<std::string> names;
  // Searched first, so a ".bdz" set wins over a ".bds" set with the same title.
  files.FindFiles("*.bdz", names);
  files.FindFiles("*.bds", names);
  for (const std::string& name : names) {
    Trace("LoadBoards - Found Board File (%s)", name.c_str());
    auto set = std::make_unique<CVBoardSet>();
    if (!set->LoadBoardSet(files, name)) {
      Trace("LoadBoards - Unable to load boardset");
      continue;
    }
    // Set before insertion, because FindBoardSetById compares this field.
    set->titleId = BoardSetId(set->title);
    if (set->titleId == 0) continue;
    if (FindBoardSetByTitle(list, set->title) >= 0) continue;
    Trace("LoadBoards - Added Boardset");
    InsertBoardSetByPath(list, std::move(set));
  }
}

int FindBoardSetByTitle(const CVBoardSetList& list, const std::string& title) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i]->title == title) return static_cast<int>(i);
  }
  return -1;
}

int FindBoardSetById(const CVBoardSetList& list, int32_t id) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i]->titleId == id) return static_cast<int>(i);
  }
  return -1;
}
