// The definition-file reader over arbitrary text: lookups of keys taken from the input
// itself and of fixed names, then every typed reader on what was found, inline
// definitions included (each handed back through the reader recursively).
#include <cstdint>
#include <string>
#include <vector>

#include "files/ZGDefinitionBlock.h"

namespace {

void ReadEverything(ZGDefinitionBlock& block, int depth);

class NestedHandler : public ZGInlineDefinitionHandler {
 public:
  explicit NestedHandler(int depth) : depth_(depth) {}
  ZGEntityRef DefineInline(ZGDefinitionBlock& block) override {
    if (depth_ < 4) ReadEverything(block, depth_ + 1);
    return {"Inline", "anon"};
  }

 private:
  int depth_;
};

void ReadFound(ZGDefinitionBlock& block, int depth) {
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
  NestedHandler handler(depth);
  ZGEntityRef ref;
  block.GetEntityRef(ref, &handler);
}

void ReadEverything(ZGDefinitionBlock& block, int depth) {
  static const char* const names[] = {"Class", "Image", "ShowFPS", "Elements", "", " ", "x"};
  for (const char* name : names) {
    if (block.FindKey(name)) ReadFound(block, depth);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZGDefinitionBlock block;
  if (!block.LoadFromMemory(data, size)) return 0;
  ReadEverything(block, 0);
  // Keys spelled by the input: every first word of a line.
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  for (int lines = 0; start < text.size() && lines < 64; ++lines) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const size_t wordStart = line.find_first_not_of(" \t");
    if (wordStart != std::string::npos) {
      const size_t wordEnd = line.find_first_of(" \t=", wordStart);
      if (block.FindKey(line.substr(wordStart, wordEnd - wordStart))) ReadFound(block, 0);
    }
    start = end + 1;
  }
  return 0;
}
