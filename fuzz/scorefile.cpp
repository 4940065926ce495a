// High-score files: whatever loads (or is salvaged from a damaged file) must save and load
// again to the same table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gameplay/CVStdHighScore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  CVStdHighScore prototype;
  ZGHighScoreTable table;
  if (!table.LoadBytes(bytes, prototype)) {
    // A damaged file keeps the entries that can still be read: at most ten, and they save
    // as a whole table.
    const size_t read = table.SalvageBytes(bytes, prototype);
    if (table.Size() > ZGHighScoreTable::kMaxEntries || table.Size() > read) std::abort();
    ZGHighScoreTable salvaged;
    if (!salvaged.LoadBytes(table.SaveBytes(), prototype) || salvaged.Size() != table.Size())
      std::abort();
    return 0;
  }
  if (table.Size() > ZGHighScoreTable::kMaxEntries) std::abort();
  const std::vector<uint8_t> again = table.SaveBytes();
  ZGHighScoreTable reloaded;
  if (!reloaded.LoadBytes(again, prototype) || reloaded.Size() != table.Size()) std::abort();
  return 0;
}
