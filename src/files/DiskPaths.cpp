#include "files/DiskPaths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/FileNames.h"

namespace fs = std::filesystem;

namespace {

// Whether anything is there under that name, a dangling link included.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return (fs::path(folder) / name).string();
}

// The name of every entry of a folder ("" is the current folder), in directory order.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec))
    names.push_back(it->path().filename().string());
  return names;
}

// Every entry name of a folder, sorted, without "." and "..".
std::vector<std::string> ReadFolder(const std::string& folder) {
  std::vector<std::string> names = FolderEntries(folder);
  std::sort(names.begin(), names.end(), ListingLess);
  return names;
}

// The first entry of the folder, in listing order, whose name equals `part` without regard
// to case; empty when there is none.
std::string FindOtherCase(const std::string& folder, const std::string& part) {
  std::string best;
  for (const std::string& name : FolderEntries(folder)) {
    if (name.size() != part.size() || !NamesEqual(name, part)) continue;
    if (best.empty() || ListingLess(name, best)) best = name;
  }
  return best;
}

}  // namespace

std::string ResolveDiskPath(const std::string& rawPath) {
  const std::string path = ToSlashes(rawPath);
  if (path.empty() || Exists(path)) return path;

  std::string resolved = path.front() == '/' ? "/" : "";
  size_t start = 0;
  bool searching = true;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    const bool last = end == path.size();
    start = end + 1;
    if (part.empty()) continue;
    std::string candidate = Join(resolved, part);
    if (searching && part != "." && part != ".." && !Exists(candidate)) {
      const std::string match = FindOtherCase(resolved, part);
      searching = !match.empty();
      if (searching) candidate = Join(resolved, match);
    }
    resolved = candidate;
    if (last) break;
  }
  if (path.back() == '/' && resolved.back() != '/') resolved += '/';
  return resolved;
}

std::vector<ZGDiskEntry> ListMatchingEntries(const std::string& folderAndPattern) {
  const std::string full = ToSlashes(folderAndPattern);
  const size_t split = full.find_last_of('/');
  std::string folder;
  std::string pattern = full;
  if (split != std::string::npos) {
    folder = ResolveDiskPath(full.substr(0, split + 1));
    pattern = full.substr(split + 1);
  }
  std::vector<ZGDiskEntry> entries;
  for (const std::string& name : ReadFolder(folder)) {
    if (!WildcardMatch(pattern, name)) continue;
    entries.push_back({name, IsFolder(Join(folder, name))});
  }
  return entries;
}
