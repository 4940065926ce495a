// The definition-file reader over arbitrary text: lookups of keys taken from the input
// itself and of fixed names, then every typed reader on what was found, inline
// definitions included (each handed back through the reader recursively).
//
// The work per input is bounded, so a run explores many inputs instead of a few large ones:
// the reader scans the whole text for every lookup, so only the first 4 KB are read (the
// game's definition files are of that order and nothing in the reader depends on a larger
// size), each distinct key is looked up once, and a budget caps how many values are read,
// so nested inline definitions cannot fan out exponentially.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "files/ZGDefinitionBlock.h"

namespace {

constexpr int kMaxDepth = 3;      // inline definitions inside inline definitions
constexpr int kValueBudget = 24;  // values read per input, nested ones included
constexpr size_t kMaxLineKeys = 8;
constexpr size_t kMaxInputBytes = 4096;

struct Budget {
  int values = kValueBudget;
};

void ReadEverything(ZGDefinitionBlock& block, int depth, Budget& budget);

class NestedHandler : public ZGInlineDefinitionHandler {
 public:
  NestedHandler(int depth, Budget& budget) : depth_(depth), budget_(budget) {}
  ZGEntityRef DefineInline(ZGDefinitionBlock& block) override {
    if (depth_ < kMaxDepth) ReadEverything(block, depth_ + 1, budget_);
    return {"Inline", "anon"};
  }

 private:
  int depth_;
  Budget& budget_;
};

void ReadFound(ZGDefinitionBlock& block, int depth, Budget& budget) {
  if (budget.values-- <= 0) return;
  std::string text;
  block.GetString(text);
  int32_t ints[6] = {};
  block.GetInts(ints, 6);
  float floats[4] = {};
  block.GetFloats(floats, 4);
  ZGColor color;
  block.GetColor(color);
  char character = 0;
  int32_t number = 0;
  block.GetCharAndInt(character, number);
  static const ZGEnumEntry table[] = {{"left", 0}, {"center", 1}, {"right", 2}};
  block.GetEnum(number, table, 3);
  NestedHandler handler(depth, budget);
  ZGEntityRef ref;
  block.GetEntityRef(ref, &handler);
}

void ReadEverything(ZGDefinitionBlock& block, int depth, Budget& budget) {
  static const char* const names[] = {"Class", "Image", "ShowFPS", "Elements", "", "x"};
  for (const char* name : names) {
    if (budget.values <= 0) return;
    if (block.FindKey(name)) ReadFound(block, depth, budget);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size = std::min(size, kMaxInputBytes);
  ZGDefinitionBlock block;
  if (!block.LoadFromMemory(data, size)) return 0;
  Budget budget;
  ReadEverything(block, 0, budget);
  // Keys spelled by the input: the first word of each line, each distinct one once.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::set<std::string_view> keys;
  size_t start = 0;
  while (start < text.size() && keys.size() < kMaxLineKeys) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    const size_t wordStart = line.find_first_not_of(" \t");
    if (wordStart != std::string_view::npos) {
      const size_t wordEnd = line.find_first_of(" \t=", wordStart);
      keys.insert(line.substr(wordStart, wordEnd == std::string_view::npos ? std::string_view::npos
                                                                           : wordEnd - wordStart));
    }
    start = end + 1;
  }
  for (const std::string_view key : keys) {
    // The index answers every plain key exactly as the walk over the text does.
    std::string lower(key.substr(0, 254));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    lower += ' ';
    const bool plain = lower.size() > 1 && std::all_of(lower.begin(), lower.end() - 1, [](char c) {
                         return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                       });
    if (plain && block.IndexedKeyEnd(lower) != block.ScanForKey(lower)) __builtin_trap();
    if (budget.values <= 0) break;
    if (block.FindKey(std::string(key))) ReadFound(block, 0, budget);
  }
  return 0;
}
