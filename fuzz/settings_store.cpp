// The settings store's text form over arbitrary bytes: parsing, every lookup the game makes,
// and a second round through the written form, which must read back the same and whole.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/ZGRegistryTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ZGRegistryTree tree = ZGRegistryTree::Parse(text);
  for (const char* key : {"Software\\Orvane\\Corvent", "Software\\Orvane\\Corvent\\Logins", ""}) {
    tree.HasKey(key);
    for (const std::string& name : tree.SubKeyNames(key))
      tree.HasKey(std::string(key) + "\\" + name);
    tree.FindValue(key, "Sound Level");
  }
  bool damaged = false;
  ZGRegistryTree::Parse(text, &damaged);
  const std::string written = tree.Serialize();
  // What the store writes is never taken for a damaged file.
  if (ZGRegistryTree::Parse(written, &damaged).Serialize() != written || damaged) std::abort();
  return 0;
}
