// Board-set files: the scrambled form, the parser of every version and the board counts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/EditorFiles.h"
#include "gameplay/CVBoardFiles.h"
#include "gameplay/CVBoardSet.h"

namespace {

// Every image list name resolves, so the fuzzer reaches the boards.
class AnyFiles final : public CVBoardFiles {
 public:
  bool ReadWhole(const std::string&, std::vector<uint8_t>&) override { return false; }
  void FindFiles(const std::string& pattern, std::vector<std::string>& out) override {
    out.push_back("lists/" + pattern);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  AnyFiles files;
  CVBoardSet set;
  set.ClassifyBrickImages({"explo", "invin", "multi", "multi", "hidden", "zapped"});
  if (set.LoadFromBytes(files, "boards/fuzz.bds", bytes)) {
    for (CVBoard& board : set.boards) {
      set.CountBricks(board);
      for (int32_t v : board.cells) {
        set.Kind(v);
        set.AnimationStep(v);
        set.NextImageOfKind(kBrickZapped, v);
      }
    }
    // The editor opens any set as a copy: the copy must write a file that loads again.
    for (bool versus : {false, true}) {
      const CVEditorSet copy = EditorSetFromBoardSet(set, versus);
      const std::vector<uint8_t> written = WriteBoardSetFile(ToBoardSetFile(copy, "Copy"));
      CVBoardSetFile again;
      std::string error;
      if (!copy.boards.empty() && !ParseBoardSetFile(written, again, error)) __builtin_trap();
    }
  }
  return 0;
}
