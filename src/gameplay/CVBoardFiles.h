#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The file access board sets need: whole files by name and a recursive search over every
// folder and archive the game reads from.
class CVBoardFiles {
 public:
  virtual ~CVBoardFiles() = default;
  // The whole content of `name`; false when it cannot be opened.
  virtual bool ReadWhole(const std::string& name, std::vector<uint8_t>& out) = 0;
  // Appends every file whose name matches `pattern` ("*.bds", "Bricks.img"), searching
  // all folders recursively.
  virtual void FindFiles(const std::string& pattern, std::vector<std::string>& out) = 0;
};

// Board files below one disk folder; names are relative to it with "/" separators.
// Patterns match a name's end without regard to case; "*" may only lead the pattern.
class CVFolderBoardFiles final : public CVBoardFiles {
 public:
  explicit CVFolderBoardFiles(std::string root) : root_(std::move(root)) {}
  bool ReadWhole(const std::string& name, std::vector<uint8_t>& out) override;
  void FindFiles(const std::string& pattern, std::vector<std::string>& out) override;

 private:
  std::string root_;
};

// Chooses among search results for a literal file name: a result whose last part is the
// name (any case) first, then one that merely ends with it; empty when none does.
std::string PickLiteralMatch(const std::vector<std::string>& results, const std::string& name);
// Splits a path after its last "/", "\\" or ":".
void SplitPathName(const std::string& path, std::string& folder, std::string& name);
