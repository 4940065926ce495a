// The text form of board sets (data/boards/*.set, and the editor's saved sets), which players
// write themselves: parsing, checking and formatting must never crash, and whatever parses
// must format and parse back to the same boards.
#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/BoardRules.h"
#include "editor/BoardSetText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  BoardSetDesign set;
  std::string error;
  if (!ParseBoardSetText(text, set, error)) return 0;
  ValidateBoardSet(set, 10);
  BoardSetDesign again;
  if (!ParseBoardSetText(FormatBoardSetText(set), again, error)) __builtin_trap();
  for (size_t i = 0; i < set.boards.size(); ++i)
    if (again.boards[i].cells != set.boards[i].cells) __builtin_trap();
  return 0;
}
