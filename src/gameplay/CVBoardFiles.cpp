/*
 * Finds and reads board files below one disk folder, and picks one path out of search results. A
 * search walks the whole tree and appends paths relative to the root, which ReadWhole can take as
 * they are because it joins names to the same root.
 */
#include "gameplay/CVBoardFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/FileNames.h"
#include "util/ReadFile.h"

void SplitPathName(const std::string& path, std::string& folder, std::string& name) {
  // The separator stays with the folder, so folder + name gives the path back: "sets/a.bds" splits
  // into "sets/" and "a.bds".
  const size_t cut = path.find_last_of("/\\:");
  if (cut == std::string::npos) {
    folder.clear();
    name = path;
  } else {
    folder = path.substr(0, cut + 1);
    name = path.substr(cut + 1);
  }
}

std::string PickLiteralMatch(const std::vector<std::string>& results, const std::string& name) {
  if (name.empty()) return {};
  for (const std::string& r : results) {
    std::string folder, last;
    SplitPathName(r, folder, last);
    if (NamesEqual(last, name)) return r;
  }
  // Reached only when no result matched by its whole last part, so an exact name wins even if it
  // comes later in the list.
  for (const std::string& r : results) {
    if (NameEndsWith(r, name)) return r;
  }
  return {};
}

bool CVFolderBoardFiles::ReadWhole(const std::string& name, std::vector<uint8_t>& out) {
  if (name.empty()) return false;
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::path(root_) / name;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  // 128 boards of any grid the format allows stay far below this; a bigger file is no set.
  constexpr size_t kMaxBoardFileBytes = size_t{16} << 20;
  return ReadRegularFile(path, out, kMaxBoardFileBytes) == ZGReadStatus::kRead;
}

void CVFolderBoardFiles::FindFiles(const std::string& pattern, std::vector<std::string>& out) {
  std::string folder, namePattern;
  SplitPathName(pattern, folder, namePattern);
  // "*.bds" leaves the suffix ".bds"; any folder in the pattern has been split off and does not
  // narrow the search.
  const std::string suffix =
      namePattern.size() && namePattern[0] == '*' ? namePattern.substr(1) : namePattern;
  const bool whole = namePattern.empty() || namePattern[0] != '*';
  std::error_code ec;
  std::vector<std::string> found;
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string file = it->path().filename().string();
    if (whole ? !NamesEqual(file, namePattern) : !NameEndsWith(file, suffix)) continue;
    found.push_back(std::filesystem::relative(it->path(), root_, ec).generic_string());
  }
  // Directory order differs between machines; sorted names keep every run the same.
  std::sort(found.begin(), found.end());
  // Only the new finds were sorted; entries already in `out` keep their place in front.
  out.insert(out.end(), found.begin(), found.end());
}
