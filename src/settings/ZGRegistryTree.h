#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Value types as the registry numbers them.
enum : uint32_t { kZGRegString = 1, kZGRegBinary = 3, kZGRegDword = 4 };

struct ZGRegistryValue {
  std::string name;
  uint32_t type = kZGRegBinary;
  std::string data;  // the raw bytes; a string value ends with its NUL
};

// One root of a registry-shaped store: keys named by backslash-separated paths, each with
// named values. Key and value names are matched without regard to case and keep the
// spelling they were created with. A key's parents always exist.
class ZGRegistryTree {
 public:
  bool HasKey(std::string_view path) const;
  // Creates the key and every missing parent.
  void CreateKey(std::string_view path);
  // Removes the key with everything below it; false when it did not exist.
  bool DeleteKey(std::string_view path);
  // The names of the key's direct sub-keys, in the registry's order (without regard to case).
  std::vector<std::string> SubKeyNames(std::string_view path) const;

  const ZGRegistryValue* FindValue(std::string_view path, std::string_view name) const;
  // Creates the key when needed. True when the tree changed: a value of the same type and
  // bytes already there is no change.
  bool SetValue(std::string_view path, std::string_view name, uint32_t type, std::string data);
  bool DeleteValue(std::string_view path, std::string_view name);

  // The text form: a header line, then "[path]" lines each followed by its values as
  // "name"=dword:0000001e, "name"="text" or "name"=hex(type):00,ff. Bytes outside
  // printable ASCII, "%" and the double quote are written as %HH.
  std::string Serialize() const;
  // Reads the text form; lines it does not understand are skipped. `damaged`, when given,
  // tells whether anything was skipped: a missing header, a line not understood, or a last
  // line cut short (every line the store writes ends with a line feed).
  static ZGRegistryTree Parse(std::string_view text, bool* damaged = nullptr);

  // "A\\\\B\\" -> "A\\B": empty parts dropped.
  static std::string NormalizePath(std::string_view path);

 private:
  struct FoldedLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  struct Key {
    std::string path;  // as first spelled
    std::vector<ZGRegistryValue> values;
    // Position in `values` by name, so that a key with many values is read in linear time.
    std::map<std::string, size_t, FoldedLess> index;
  };

  Key* FindKey(std::string_view normalizedPath);
  const Key* FindKey(std::string_view normalizedPath) const;

  std::map<std::string, Key, FoldedLess> keys_;
};
