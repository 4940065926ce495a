/*
 * Builds a playable set from chosen boards of the editor's set. The version, taken from that set,
 * decides the geometry, while the wide flag picks the brick list; the boards come from the set's
 * file form.
 */
#include "screens/CVEditorPlaySet.h"

#include "editor/EditorFiles.h"
#include "gameplay/BoardSetTitles.h"
#include "gameplay/CVBoardFiles.h"
#include "gameplay/CVBoardSet.h"
#include "gameplay/CVCachePlayMedia.h"

namespace {

// The full path of a shipped image list, as the board-set loader finds it.
std::string FindList(ZGFileSystem* files, const char* name) {
  CVFileSystemBoardFiles boardFiles(files);
  std::vector<std::string> found;
  boardFiles.FindFiles(name, found);
  return PickLiteralMatch(found, name);
}

}  // namespace

std::unique_ptr<CVBoardSet> EditorPlaySet(const CVEditorSet& set, const std::vector<size_t>& boards,
                                          ZGFileSystem* files, CVPlayMedia* media) {
  auto played = std::make_unique<CVBoardSet>();
  played->title = set.title.empty() ? "Test" : set.title;
  played->author = set.author;
  played->version = EditorFileVersion(set);
  played->geometry = GeometryForVersion(played->version);
  played->brickListPath = FindList(files, set.wide ? kEditorBrickList16 : kEditorBrickList30);
  played->backgroundListPath = FindList(files, kEditorBackgroundList);
  played->pack = kOtherPack;
  const CVBoardSetFile file = ToBoardSetFile(set, EditorFileBase(set.title));
  // Boards keep the order of the given indices, and a repeated index adds its board again. Indices
  // past the end are skipped.
  for (size_t b : boards)
    if (b < file.boards.size()) played->boards.push_back(file.boards[b]);
  // This count serves when there is no media or caching fails. Caching can change the brick kinds,
  // so a successful one is followed by a new count.
  for (CVBoard& board : played->boards) played->CountBricks(board);
  if (media && played->Cache(media)) {
    for (CVBoard& board : played->boards) played->CountBricks(board);
    played->Release();
  }
  return played;
}
