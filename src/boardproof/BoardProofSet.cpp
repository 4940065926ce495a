/*
 * Makes copies of a board set for the proof to play, whole or cut down to one board.
 * CopyWithBoards carries the listed fields over and rebuilds the brick kinds by naming each image
 * after its kind and having the copy classify those names, so the original image names are not
 * needed.
 */
#include "boardproof/BoardProofSet.h"

#include <string>
#include <vector>

#include "gameplay/CVBoardSet.h"

namespace {

// A brick image name of each kind, as BrickKindForName reads it back.
const char* NameOfKind(int32_t kind) {
  switch (kind) {
    case kBrickExplosive:
      return "explo";
    case kBrickIndestructible:
      return "invin";
    case kBrickAlmostIndestructible:
      return "almostinvin";
    case kBrickMulti:
      return "multi";
    case kBrickHidden:
      return "hidden";
    case kBrickZapped:
      return "zapped";
    default:
      // A kind without a case above is named as an ordinary brick.
      return "brick";
  }
}

std::unique_ptr<CVBoardSet> CopyWithBoards(const CVBoardSet& set, std::vector<CVBoard> boards) {
  auto copy = std::make_unique<CVBoardSet>();
  copy->filePath = set.filePath;
  copy->brickListPath = set.brickListPath;
  copy->backgroundListPath = set.backgroundListPath;
  copy->author = set.author;
  copy->title = set.title;
  copy->version = set.version;
  copy->geometry = set.geometry;
  copy->extraA = set.extraA;
  copy->extraB = set.extraB;
  copy->pack = set.pack;
  copy->titleId = set.titleId;
  copy->boards = std::move(boards);
  std::vector<std::string> names;
  // Images are numbered from 1, so the first name stands for image 1 and the order must be kept.
  for (int32_t image = 1; image <= set.BrickImageCount(); ++image)
    names.emplace_back(NameOfKind(set.Kind(image)));
  copy->ClassifyBrickImages(names);
  return copy;
}

}  // namespace

std::unique_ptr<CVBoardSet> HeadlessCopy(const CVBoardSet& set) {
  return CopyWithBoards(set, set.boards);
}

std::unique_ptr<CVBoardSet> OneBoardCopy(const CVBoardSet& set, uint32_t board) {
  // ProveBoardRuns refuses such an index before calling; another caller has to expect null.
  if (board >= set.boards.size()) return nullptr;
  return CopyWithBoards(set, {set.boards[board]});
}
