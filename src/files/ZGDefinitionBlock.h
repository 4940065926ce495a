#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "util/ZGEntityRef.h"
#include "util/ZGGeometry.h"

class ZGFile;
class ZGDefinitionBlock;

// Defines the anonymous type of an inline "@{...}" definition and names it. The entity
// registry gives itself to the blocks it reads definitions from.
class ZGInlineDefinitionHandler {
 public:
  virtual ~ZGInlineDefinitionHandler() = default;
  // The reference of the new type; both names empty when nothing was defined.
  virtual ZGEntityRef DefineInline(ZGDefinitionBlock& block) = 0;
};

struct ZGEnumEntry {
  const char* name;
  int32_t value;
};

// One definition text ("config.cfg", "*.ent" or an inline block) held whole in memory.
// Every number a definition gives is brought into -kDefinitionNumberLimit ..
// kDefinitionNumberLimit (a float that is not a number reads as 0), so sums of a few values
// never overflow; a type that multiplies values clamps them to their own sensible range.
constexpr int32_t kDefinitionNumberLimit = 10000000;

// A lookup finds the first line at nesting depth 0 whose first word is the key (without
// regard to case) followed directly by a blank; the typed readers then parse the rest of
// that line. Missing keys are normal: readers return 0 and leave the output alone.
class ZGDefinitionBlock {
 public:
  // Reads the whole stream (the caller opens and closes it). 0 when memory is short.
  int LoadFromFile(ZGFile& stream);
  // 0 for no bytes.
  int LoadFromMemory(const void* bytes, size_t count);
  void Clear();

  int FindKey(const std::string& name);

  // Both ways of finding a key, public so that tests and the fuzz target can hold the index
  // to the walk. Where the first line-leading `key` (lower case, its blank included) ends,
  // the way the reader's one pass over the text finds it; 0 when it is not in the text.
  size_t ScanForKey(const std::string& key) const;
  // The same through the index of plain keys (letters, digits and "_"), built on the
  // first look-up: a block is read once and asked for many keys.
  size_t IndexedKeyEnd(const std::string& key);

  int GetString(std::string& out) const;
  int GetInts(int32_t* out, int count) const;
  int GetInt(int32_t& out) const { return GetInts(&out, 1); }
  // Finds the key and reads one integer into out, clamped to lo .. hi; 0 when absent.
  int ReadInt(const std::string& key, int32_t& out, int32_t lo, int32_t hi);
  int GetFloats(float* out, int count) const;
  // Written red, green, blue, alpha; missing numbers are 0.
  int GetColor(ZGColor& out) const;
  int GetCharAndInt(char& character, int32_t& number) const;
  // "Class,Type", or "@{ ... }" for an inline definition handed to `handler`.
  int GetEntityRef(ZGEntityRef& out, ZGInlineDefinitionHandler* handler) const;
  // The same with the block's own handler.
  int GetEntityRef(ZGEntityRef& out) const { return GetEntityRef(out, inlineHandler_); }
  // The handler of this block's inline definitions (not owned; null, the default: inline
  // definitions define nothing).
  void SetInlineHandler(ZGInlineDefinitionHandler* handler) { inlineHandler_ = handler; }
  ZGInlineDefinitionHandler* InlineHandler() const { return inlineHandler_; }
  int GetEnum(int32_t& out, const ZGEnumEntry* table, size_t size) const;

  bool IsLoaded() const { return !text_.empty(); }
  size_t Length() const { return length_; }
  // The found value as it stands in the text.
  std::string FoundValue() const;

 private:
  bool HasValue() const { return !text_.empty() && found_; }
  void BuildKeyIndex();
  // The value split at commas the way every list reader sees it.
  std::vector<std::string> SplitItems(int count) const;

  std::vector<char> text_;  // the bytes and a NUL
  size_t length_ = 0;
  bool found_ = false;
  size_t keyOffset_ = 0;
  size_t valueStart_ = 0;
  size_t valueEnd_ = 0;
  size_t valueLength_ = 0;
  ZGInlineDefinitionHandler* inlineHandler_ = nullptr;
  bool indexed_ = false;
  // Each plain key at the head of a line at depth 0, lower case, to the end of its first
  // appearance (just past its blank).
  std::unordered_map<std::string, size_t> keyEnds_;
};
