/*
 * Builds the list of playable board sets, kept in path order with one set per title. Both loaders
 * send a file through AcceptableSet, which parses it and checks its title, and pass the result to
 * InsertBoardSetByPath. They differ over a file that is already listed: LoadBoards passes over it,
 * while LoadOneBoardSet swaps the newly loaded set in for the old one.
 */
#include "gameplay/CVBoardSetList.h"

#include <filesystem>

#include "base/Log.h"
#include "gameplay/BoardSetTitles.h"
#include "gameplay/CVBoardFiles.h"

void InsertBoardSetByPath(CVBoardSetList& list, std::unique_ptr<CVBoardSet> set) {
  // The list must already be sorted and `set` must not be null. An equal path does not stop the
  // walk, so the new set lands behind it.
  auto it = list.begin();
  while (it != list.end() && !((*it)->filePath > set->filePath)) ++it;
  list.insert(it, std::move(set));
}

CVUnlistedTitlePolicy OwnFolderPolicy(const std::string& folder) {
  if (folder.empty()) return nullptr;
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  return [prefix](const std::string& filePath) {
    std::error_code ec;
    return std::filesystem::is_regular_file(prefix + filePath, ec);
  };
}

namespace {

// A title of the player's own names files, score tables and replay index lines: it must
// not be empty nor hold control characters.
bool PlainTitle(const std::string& title) {
  if (title.empty()) return false;
  for (unsigned char c : title)
    if (c < 32 || c == 127) return false;
  return true;
}

// The set of file `name` when the list may take it: loaded, its title allowed and free
// (a set of the same file in `list` not counted); null otherwise.
std::unique_ptr<CVBoardSet> AcceptableSet(CVBoardFiles& files, const std::string& name,
                                          const CVBoardSetList& list,
                                          const CVUnlistedTitlePolicy& unlisted) {
  auto set = std::make_unique<CVBoardSet>();
  if (!set->LoadBoardSet(files, name)) {
    Trace("LoadBoards - Unable to load boardset");
    return nullptr;
  }
  set->titleId = BoardSetId(set->title);
  if (set->titleId == 0 && (!PlainTitle(set->title) || !unlisted || !unlisted(name)))
    return nullptr;
  const int taken = FindBoardSetByTitle(list, set->title);
  // A listed set of the same file is no obstacle, which lets LoadOneBoardSet reload a file under
  // its old title.
  if (taken >= 0 && list[static_cast<size_t>(taken)]->filePath != name) return nullptr;
  return set;
}

}  // namespace

void LoadBoards(CVBoardFiles& files, CVBoardSetList& list, const CVUnlistedTitlePolicy& unlisted) {
  std::vector<std::string> names;
  // Of two files with the same title the first accepted one keeps it, so "*.bdz" goes before
  // "*.bds".
  files.FindFiles("*.bdz", names);
  files.FindFiles("*.bds", names);
  for (const std::string& name : names) {
    Trace("LoadBoards - Found Board File (%s)", name.c_str());
    auto set = AcceptableSet(files, name, list, unlisted);
    // AcceptableSet lets a title through when this same file holds it, so it is checked again
    // here.
    if (!set || FindBoardSetByTitle(list, set->title) >= 0) continue;
    Trace("LoadBoards - Added Boardset");
    InsertBoardSetByPath(list, std::move(set));
  }
}

bool LoadOneBoardSet(CVBoardFiles& files, const std::string& name, CVBoardSetList& list,
                     const CVUnlistedTitlePolicy& unlisted) {
  auto set = AcceptableSet(files, name, list, unlisted);
  if (!set) return false;
  // Done after the checks, so a failed load leaves the old set in place. Pointers to the removed
  // set end here.
  std::erase_if(list,
                [&name](const std::unique_ptr<CVBoardSet>& s) { return s->filePath == name; });
  InsertBoardSetByPath(list, std::move(set));
  return true;
}

int FindBoardSetByTitle(const CVBoardSetList& list, const std::string& title) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i]->title == title) return static_cast<int>(i);
  }
  return -1;
}

int FindBoardSetById(const CVBoardSetList& list, int32_t id) {
  for (size_t i = 0; i < list.size(); ++i) {
    // Unlisted titles share identity 0, so asking for 0 gives just the first of them.
    if (list[i]->titleId == id) return static_cast<int>(i);
  }
  return -1;
}
